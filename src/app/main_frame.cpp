/*
 * The main window. It creates every command as a QAction keyed by its id, lays the actions into
 * menus and the toolbar, and routes them to the document, the view, the device link and the helper
 * command objects. Link signals feed the document's survey, the status panes and a message queue.
 * While a device read runs, the commands that would change the survey or use the port are
 * disabled, and opening or saving a survey file is refused. All file commands ask for names
 * through one chooser.
 */
#include "main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QWhatsThis>

#include "orv/device_dialogs/com_set_dlg.h"
#include "orv/device_dialogs/delay_set_dlg.h"
#include "orv/device_dialogs/infor_dlg.h"
#include "orv/device_dialogs/real_dis_dlg.h"
#include "orv/device_dialogs/rtc_probe_dlg.h"
#include "orv/survey/survey_file.h"
#include "orv/view/corv_view.h"

#include "command_ids.h"
#include "command_table.h"
#include "corv_app.h"
#include "corv_doc.h"
#include "customize_dlg.h"
#include "dialogs/about_dlg.h"
#include "dialogs/data_modify_dlg.h"
#include "dialogs/depth_calc_dlg.h"
#include "dialogs/well_input_dlg.h"
#include "export_excel_commands.h"
#include "export_txt_commands.h"
#include "geomag_commands.h"
#include "message_box.h"
#include "message_queue.h"
#include "orv/qt/utf8_text.h"
#include "print_commands.h"
#include "recent_files.h"
#include "status_panes.h"
#include "themes.h"
#include "tool_icons.h"
#include "translation.h"
#include "undo_commands.h"
#include "well_commands.h"

namespace orv::app {
namespace {

const QString kCaption = QStringLiteral("ORV Software");
constexpr const char* kMismatchMessage = "Data format mismatch, Please reselect\n数据格式不匹配，请重新选择";
const QString kWrongExtensionOpen =
    QStringLiteral("Only survey files ending in .DVM can be opened.\n%1 was not opened.");
const QString kWrongExtensionSave =
    QStringLiteral("A survey file name must end in .DVM.\nThe survey was not saved to %1.");
const QString kSaveModifiedQuestion =
    QStringLiteral("The survey data have not been saved.\nSave them before they are replaced?");
const QString kSaveModifiedOnCloseQuestion =
    QStringLiteral("The survey data have not been saved.\nSave them before the program closes?");
const QString kSaveDuringRead =
    QStringLiteral("The survey is still being read from the device.\nIt can be saved once the read has ended.");
const QString kEditTooLarge =
    QStringLiteral("The values give numbers too large to keep (record %1).\nThe survey was not changed.");

// The commands that would change the survey or talk to the devices while a read fills it.
constexpr int kCommandsHeldDuringRead[] = {
    ID_FILE_NEW,       ID_FILE_OPEN,       ID_FILE_SAVE,       ID_FILE_SAVE_AS,   ID_COM_PORT,      ID_PROBE_TEST,
    ID_PROBE_INFO,     ID_PROBE_RTC_CALIB, ID_PROBE_REAL_DATA, ID_PROBE_READ,     ID_PROBE_SETTING, ID_SYNC_TEST,
    ID_SYNC_RTC_CALIB, ID_SYNC_READ,       ID_SYNC_CLEAR,      ID_DRILLING_PARAM, ID_AUTO_DEPTH,    ID_DATA_MODIFY,
    ID_SEL_ALL,        ID_SEL_NONE,        ID_REVERSE_SEL,     ID_DISP_AUTO_SEL,
};

// Error becomes Critical; None, and any value outside the enum, become NoIcon.
QMessageBox::Icon ToBoxIcon(orv::device::MessageIcon icon)
{
    using orv::device::MessageIcon;
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any value not listed, give a single Ok button.
QMessageBox::StandardButtons ToBoxButtons(orv::device::MessageButtons buttons)
{
    using orv::device::MessageButtons;
    switch (buttons) {
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// One of the link's questions, in the words of its notice table.
QMessageBox::StandardButton AskLinkQuestion(QWidget* owner, orv::device::LinkNotice question,
                                            QMessageBox::StandardButton defaultButton)
{
    // Unlike the link's notices, this question is asked at once through AskMessage rather than
    // queued, so the answer comes back to the caller.
    const auto message = orv::device::NoticeText(orv::device::Notice(question));
    return AskMessage(owner, orv::QStringFromUtf8(message.text), orv::QStringFromUtf8(message.caption),
                      ToBoxIcon(message.icon), ToBoxButtons(message.buttons), defaultButton);
}

QString DefaultFileChooser(QWidget* parent, CMainFrame::FileDialogKind kind, const QString& proposed)
{
    QFileDialog dialog(parent);
    // The Qt dialog is used instead of the native one so that its detail view and header can be
    // reached below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    // Wide enough for the name, size, type and date columns, each shown whole.
    dialog.resize(std::max(dialog.sizeHint().width(), dialog.fontMetrics().averageCharWidth() * 130),
                  std::max(dialog.sizeHint().height(), dialog.fontMetrics().height() * 26));
    // The child is looked up by object name; if it is not found, the columns keep their default
    // sizing.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    dialog.setNameFilters({QStringLiteral("DVM (*.DVM)"), QStringLiteral("ALL (*.*)")});
    // A name typed without an extension gets .DVM appended.
    dialog.setDefaultSuffix(QStringLiteral("DVM"));
    if (kind == CMainFrame::FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The document's full path is preselected; when that path is empty, nothing is.
        if (!proposed.isEmpty()) dialog.selectFile(proposed);
    }
    // Cancel, or no selection, yields an empty string, which the callers take as the operator
    // giving up.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

// Marks the recent-file entries, which are no commands of their own.
constexpr int kRecentFileEntry = -1;

// Records or Synchronizer stations count as data; a survey with neither is never offered for
// saving.
bool SurveyHoldsData(const orv::Survey& s)
{
    return !s.records.empty() || !s.syncRecords.empty();
}

}  // namespace

CMainFrame::CMainFrame(CORVDoc& doc, RecentFileList& recentFiles, Options options, QWidget* parent)
    : QMainWindow(parent),
      m_doc(doc),
      m_recentFiles(recentFiles),
      m_options(options),
      m_themeId(options.themeId),
      m_inforDlg(new CInforDlg(this)),
      m_wellDlg(new CWellInputDlg(this)),
      m_delayDlg(new CDelaySetDlg(this)),
      m_link(std::make_unique<orv::device::LinkDriver>(doc.deviceSurvey())),
      m_realDlg(new CRealDisDlg(this)),
      m_comDlg(new CComSetDlg(this)),
      m_modifyDlg(new CDataModifyDlg(this)),
      m_depthDlg(new CDepthCalcDlg(this)),
      m_rtcDlg(new CRtcProbeDlg(this)),
      m_messages(new MessageQueue(this))
{
    setWindowTitle(kCaption);
    setWindowIcon(ApplicationIcon());
    // The lambda calls proposedSaveName each time it runs, so it always proposes the document's
    // current path.
    m_chooseFile = [this](FileDialogKind kind) { return DefaultFileChooser(this, kind, proposedSaveName()); };

    ApplyTheme(m_themeId);
    m_view = new orv::view::CORVView(m_doc, this);
    setCentralWidget(m_view);
    // Rig Information shows the survey's numbers.
    connect(&m_doc, &CORVDoc::surveyFieldsChanged, this, [this] {
        const orv::Survey& survey = m_doc.survey();
        // The survey stores rig and well numbers as UTF-16, and they are converted here.
        m_wellDlg->setRigAndWell(QString::fromStdU16String(survey.rigNo), QString::fromStdU16String(survey.wellNo));
    });

    // The order matters. The view exists before createActions connects list commands to it. The
    // actions exist before the toolbar and menus look them up by id. createToolBar comes before
    // createMenus, which uses the toolbar's toggle action. The panes exist before connectLink
    // routes status text to them.
    createActions();
    createToolBar();
    createMenus();
    m_print = std::make_unique<PrintCommands>(*this);
    m_panes = new StatusPanes(statusBar());
    connectLink();
    m_view->OnInitialUpdate();
    // The file's name and size first; what else is opened with the survey adds to it.
    connect(&m_doc, &CORVDoc::documentOpened, this, [this](const QString& path) {
        SetStatusText(
            QStringLiteral("%1: %2 records").arg(QFileInfo(path).fileName()).arg(m_doc.survey().records.size()));
        SetProgress(0);
    });
    new WellCommands(*this);  // owned by the frame
    // Must come after createMenus, since it adds its item to the DATA menu when constructed.
    new GeomagCommands(*this);
    // UndoCommands receives the undo and redo actions, which were created without handlers,
    // together with the DATA menu.
    m_undo = new UndoCommands(m_doc, *action(ID_DATA_UNDO), *action(ID_DATA_REDO), *m_dataMenu, this);
    // The whole window on a small screen too, status bar included.
    const QRect available = screen()->availableGeometry();
    // For example, a 1366×728 available area gives 1100×700, and a 1024×600 area gives 1024×600.
    resize(std::min(1100, available.width()), std::min(700, available.height()));
}

CMainFrame::~CMainFrame()
{
    // closeEvent also closes the port; closing it here covers a frame destroyed without a close
    // event.
    m_link->closePort();
}

// Returns null for an id that was never added, so callers that dereference the result need the id
// to be registered.
QAction* CMainFrame::action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Creates and registers the action for a command id, taking its text, shortcuts, prompt and icon
// from the command tables. Adding the same id twice replaces the map entry, while the earlier
// action stays alive as a child of the frame.
QAction* CMainFrame::addCommand(int id, void (CMainFrame::*handler)())
{
    const CommandText* text = FindCommandText(id);
    // An id with no table text shows its number as its label.
    auto* act = new QAction(text ? Tr(text->menuText) : QString::number(id), this);
    act->setData(id);
    const QList<QKeySequence> keys = ShortcutsOf(id);
    if (!keys.isEmpty()) act->setShortcuts(keys);
    const QString prompt = StatusPromptOf(id);
    if (!prompt.isEmpty()) {
        act->setStatusTip(prompt);
        act->setWhatsThis(prompt);
    }
    const QString tip = ToolTipOf(id);
    // Without a tool tip of its own, the tip is the menu text with its & markers removed and
    // anything after a tab dropped; for example, "&Open\tCtrl+O" gives "Open".
    act->setToolTip(tip.isEmpty() ? act->text().remove(u'&').section(u'\t', 0, 0) : tip);
    // The icon size follows the option, 32×32 for high-colour images and 16×15 otherwise, the same
    // sizes the toolbar uses.
    const QIcon icon = CommandIcon(id, m_options.highColourImages ? QSize(32, 32) : QSize(16, 15));
    if (!icon.isNull()) act->setIcon(icon);
    act->setIconVisibleInMenu(false);
    if (handler) connect(act, &QAction::triggered, this, handler);
    // Reachable by its keys wherever the focus is in the window, menu or not.
    addAction(act);
    m_actions[id] = act;
    return act;
}

void CMainFrame::createActions()
{
    addCommand(ID_FILE_NEW, &CMainFrame::OnFileNew);
    addCommand(ID_FILE_OPEN, &CMainFrame::OnFileOpen);
    addCommand(ID_FILE_SAVE, &CMainFrame::OnFileSave);
    // Save and Save As share one handler, which always asks for a name.
    addCommand(ID_FILE_SAVE_AS, &CMainFrame::OnFileSave);
    addCommand(ID_FILE_PRINT_SETUP, &CMainFrame::OnFilePrintSetup);
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) addCommand(id, nullptr);  // wired by PrintCommands
    // The export command connects itself to the action it is given, so the action is created here
    // with no handler.
    m_exportTxt = new ExportTxtCommand(*this, *addCommand(ID_EXPORT_TXT, nullptr));
    m_exportExcel = new ExportExcelCommand(*this);
    connect(addCommand(ID_EXPORT_EXCEL, nullptr), &QAction::triggered, m_exportExcel, &ExportExcelCommand::run);
    addCommand(ID_APP_EXIT, nullptr);
    // Exit closes the window, so it passes through closeEvent and its unsaved-data question.
    connect(action(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
    // The id is captured by value, so each action passes its own id to OnEditCommand.
    for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO})
        connect(addCommand(id, nullptr), &QAction::triggered, this, [this, id] { OnEditCommand(id); });

    addCommand(ID_COM_PORT, &CMainFrame::OnComPort);
    addCommand(ID_PROBE_TEST, &CMainFrame::OnProbeTest);
    addCommand(ID_PROBE_INFO, &CMainFrame::OnProbeInfo);
    addCommand(ID_PROBE_RTC_CALIB, &CMainFrame::OnRtcCalib);
    addCommand(ID_PROBE_REAL_DATA, &CMainFrame::OnProbeRealData);
    addCommand(ID_PROBE_READ, &CMainFrame::OnProbeReadProbe);
    addCommand(ID_PROBE_SETTING, &CMainFrame::OnProbeSetting);
    addCommand(ID_SYNC_TEST, &CMainFrame::OnSyncTest);
    addCommand(ID_SYNC_RTC_CALIB, &CMainFrame::OnRtcCalib);
    addCommand(ID_SYNC_READ, &CMainFrame::OnSyncRead);
    addCommand(ID_SYNC_CLEAR, &CMainFrame::OnSyncClear);

    addCommand(ID_DRILLING_PARAM, &CMainFrame::OnDrillingParam);
    addCommand(ID_AUTO_DEPTH, &CMainFrame::OnAutoDepth);
    addCommand(ID_DATA_MODIFY, &CMainFrame::OnDataModify);
    for (int id : {ID_DATA_UNDO, ID_DATA_REDO}) addCommand(id, nullptr);  // wired by UndoCommands
    using orv::view::CORVView;
    // The selection and display commands go straight to the view's slots, with the view as
    // receiver.
    const std::pair<int, void (CORVView::*)()> listCommands[] = {
        {ID_SEL_ALL, &CORVView::OnSelAll},           {ID_SEL_NONE, &CORVView::OnSelNone},
        {ID_REVERSE_SEL, &CORVView::OnReverseSel},   {ID_DISP_ALL, &CORVView::OnDispAll},
        {ID_DISP_SEL, &CORVView::OnDispSel},         {ID_DISP_AUTO_SEL, &CORVView::OnDispAutoSel},
        {ID_DISP_REVERSE, &CORVView::OnDispReverse},
    };
    for (const auto& [id, slot] : listCommands) connect(addCommand(id, nullptr), &QAction::triggered, m_view, slot);

    addCommand(ID_VIEW_CUSTOMIZE, &CMainFrame::OnCustomize);
    // The exclusive group keeps exactly one theme checked; the one that matches the starting theme
    // id is checked first.
    m_themeGroup = new QActionGroup(this);
    m_themeGroup->setExclusive(true);
    // A theme's id is also the command id of its action.
    for (const Theme& theme : Themes()) {
        QAction* act = addCommand(theme.id, nullptr);
        act->setCheckable(true);
        act->setChecked(theme.id == m_themeId);
        m_themeGroup->addAction(act);
        const int id = theme.id;
        connect(act, &QAction::triggered, this, [this, id] { OnApplicationLook(id); });
    }

    addCommand(ID_HELP_FINDER, &CMainFrame::OnHelp);
    addCommand(ID_HELP, &CMainFrame::OnHelp);
    addCommand(ID_APP_ABOUT, &CMainFrame::OnAppAbout);
    addCommand(ID_CONTEXT_HELP, &CMainFrame::OnContextHelp);
    addCommand(ID_NEXT_PANE, &CMainFrame::OnNextPane);
    addCommand(ID_PREV_PANE, &CMainFrame::OnPrevPane);
}

void CMainFrame::createMenus()
{
    QMenuBar* bar = menuBar();
    QFont menuFont = bar->font();
    menuFont.setPixelSize(16);
    bar->setFont(menuFont);

    auto addMenu = [&](QMenu* parentMenu, const QString& title) {
        QMenu* menu = parentMenu ? parentMenu->addMenu(title) : bar->addMenu(title);
        menu->setFont(menuFont);
        menu->setToolTipsVisible(false);
        return menu;
    };
    auto addItems = [&](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == kSeparator)
                menu->addSeparator();
            else
                menu->addAction(action(id));
        }
        // Room for the Chinese items, whose fallback glyphs are wider than measured.
        menu->setMinimumWidth(menu->sizeHint().width() + menuFont.pixelSize() * 2);
    };

    m_fileMenu = addMenu(nullptr, QStringLiteral("FILE(&F)"));
    addItems(m_fileMenu, {ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, kSeparator, ID_EXPORT_TXT, ID_EXPORT_EXCEL,
                          kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, kSeparator});
    // A disabled placeholder that marks where recent files are inserted; it is shown only when
    // there are none.
    m_recentAnchor = addCommand(ID_FILE_MRU_FILE1, nullptr);
    m_recentAnchor->setEnabled(false);
    m_fileMenu->addAction(m_recentAnchor);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(action(ID_APP_EXIT));
    // Must come after the anchor is in the menu, because recent entries are inserted before it.
    updateRecentFileMenu();

    addItems(addMenu(nullptr, QStringLiteral("COM")), {ID_COM_PORT});
    addItems(addMenu(nullptr, QStringLiteral("PROBE")),
             {ID_PROBE_TEST, ID_PROBE_INFO, ID_PROBE_RTC_CALIB, ID_PROBE_REAL_DATA, ID_PROBE_READ, ID_PROBE_SETTING});
    addItems(addMenu(nullptr, QStringLiteral("SYNCHRONIZER")),
             {ID_SYNC_TEST, ID_SYNC_RTC_CALIB, ID_SYNC_READ, ID_SYNC_CLEAR});
    m_dataMenu = addMenu(nullptr, QStringLiteral("DATA"));
    // Titled exactly "DATA", which GeomagCommands looks for by its text.
    addItems(m_dataMenu, {ID_DRILLING_PARAM, ID_AUTO_DEPTH, ID_SEL_ALL, ID_SEL_NONE, ID_REVERSE_SEL, ID_DISP_ALL,
                          ID_DISP_SEL, ID_DISP_AUTO_SEL, ID_DISP_REVERSE});

    QMenu* viewMenu = addMenu(nullptr, QStringLiteral("VIEW(&V)"));
    // The title comes from the command table, so FindCommandText must have an entry for
    // ID_VIEW_TOOLBAR.
    QMenu* toolBarsMenu = addMenu(viewMenu, Tr(FindCommandText(ID_VIEW_TOOLBAR)->menuText));
    // Needs m_toolBar, so createToolBar has to run first.
    toolBarsMenu->addAction(m_toolBar->toggleViewAction());
    toolBarsMenu->addSeparator();
    toolBarsMenu->addAction(action(ID_VIEW_CUSTOMIZE));
    QAction* statusBarAction = addCommand(ID_VIEW_STATUS_BAR, nullptr);
    statusBarAction->setCheckable(true);
    statusBarAction->setChecked(true);
    connect(statusBarAction, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    viewMenu->addAction(statusBarAction);
    QMenu* themeMenu = addMenu(viewMenu, QStringLiteral("THEME(&A)"));
    addItems(themeMenu, {ID_VIEW_APPLOOK_WIN_2000, ID_VIEW_APPLOOK_OFF_XP, ID_VIEW_APPLOOK_WIN_XP,
                         ID_VIEW_APPLOOK_OFF_2003, ID_VIEW_APPLOOK_VS_2005, ID_VIEW_APPLOOK_VS_2008});
    addItems(addMenu(themeMenu, QStringLiteral("Office 2007(&7)")),
             {ID_VIEW_APPLOOK_OFF_2007_BLUE, ID_VIEW_APPLOOK_OFF_2007_BLACK, ID_VIEW_APPLOOK_OFF_2007_SILVER,
              ID_VIEW_APPLOOK_OFF_2007_AQUA});
    addItems(themeMenu, {ID_VIEW_APPLOOK_WINDOWS_7});

    addItems(addMenu(nullptr, QStringLiteral("HELP(&H)")), {ID_HELP_FINDER, kSeparator, ID_APP_ABOUT});
}

void CMainFrame::createToolBar()
{
    m_toolBar = addToolBar(Tr("标准"));
    m_toolBar->setObjectName(QStringLiteral("standardToolBar"));
    const bool large = m_options.highColourImages;
    m_toolBar->setIconSize(large ? QSize(32, 32) : QSize(16, 15));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The large and small layouts each list their own button order, with kSeparator between
    // groups.
    for (int id : large ? LargeToolBarIds() : SmallToolBarIds()) {
        if (id == kSeparator)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(action(id));
    }
}

// Routes the link driver's signals. Status and progress go to the panes, notices to the message
// queue, and device data to the dialogs. Record changes go to the document, and dialog requests go
// back to the engine.
void CMainFrame::connectLink()
{
    using orv::device::LinkDriver;
    LinkDriver* link = m_link.get();
    connect(link, &LinkDriver::statusText, this, &CMainFrame::SetStatusText);
    connect(link, &LinkDriver::progress, this, &CMainFrame::SetProgress);
    connect(link, &LinkDriver::notice, this, [this](const orv::device::Notice& notice) {
        const auto message = orv::device::NoticeText(notice);
        // The message that ends a read part-way (the engine's, or the lost line's) also
        // says what the list kept, unless it says so itself.
        QString shown = orv::QStringFromUtf8(message.text);
        // The exchange clears the pending ending, so only the first notice after a stopped read
        // gets the extra line. For example, a probe read stopped after 12 of 40 announced records
        // adds "12 of 40 records were kept.".
        if (const auto ending = std::exchange(m_endingRead, std::nullopt)) {
            const bool saysWhatArrived = ending->end == orv::device::ReadEnd::RecordsMissing ||
                                         ending->end == orv::device::ReadEnd::StationsMissing;
            if (!saysWhatArrived) shown += u'\n' + keptByRead(*ending);
        }
        post(shown, orv::QStringFromUtf8(message.caption), ToBoxIcon(message.icon), ToBoxButtons(message.buttons));
    });
    connect(link, &LinkDriver::readEnded, this, &CMainFrame::onReadEnded);
    // Either reset means the read has started filling the list, which keptByRead uses to tell
    // whether the list is untouched.
    connect(link, &LinkDriver::recordsReset, this, [this] { m_readReplacedList = true; });
    connect(link, &LinkDriver::syncRecordsReset, this, [this] { m_readReplacedList = true; });
    connect(link, &LinkDriver::probeInfo, this, [this](const orv::device::ProbeInfo& info) {
        m_inforDlg->setInfo(info);
        // open shows the box and returns at once, without the nested loop that exec would run.
        m_inforDlg->open();
    });
    connect(link, &LinkDriver::liveSample, m_realDlg, &CRealDisDlg::ShowSample);
    connect(link, &LinkDriver::deviceTime, this,
            [this](const orv::CivilTime& time, orv::device::ClockSource) { m_rtcDlg->ShowDeviceTime(time); });
    connect(link, &LinkDriver::delaySettingChanged, m_delayDlg, &CDelaySetDlg::setValues);

    // What the engine writes into the survey it is lent reaches the views through the document.
    connect(link, &LinkDriver::recordsReset, &m_doc, [this](qsizetype) { m_doc.DeviceRecordsReset(); });
    connect(link, &LinkDriver::recordAppended, &m_doc, &CORVDoc::DeviceRecordAppended);
    connect(link, &LinkDriver::syncRecordsReset, &m_doc, &CORVDoc::DeviceSyncRecordsReset);
    connect(link, &LinkDriver::syncRecordAppended, &m_doc, &CORVDoc::DeviceSyncRecordAppended);
    connect(link, &LinkDriver::syncRecordRemovedLast, &m_doc, &CORVDoc::DeviceSyncRecordRemovedLast);
    connect(link, &LinkDriver::rebuildList, &m_doc, &CORVDoc::DeviceRecordsRewritten);
    connect(link, &LinkDriver::probeNumberChanged, &m_doc, &CORVDoc::DeviceFieldsChanged);

    // Closing the live-data box stops the streaming that OnProbeRealData started.
    connect(m_realDlg, &CRealDisDlg::closed, this, [this] { m_link->engine().probeRealDataStop(); });
    connect(m_rtcDlg, &CRtcProbeDlg::probeTimeRequested, this, [this] { m_link->engine().requestProbeTime(); });
    connect(m_rtcDlg, &CRtcProbeDlg::syncTimeRequested, this, [this] { m_link->engine().requestSyncTime(); });
    connect(m_rtcDlg, &CRtcProbeDlg::probeClockSetRequested, this,
            [this](const orv::CivilTime& now) { m_link->engine().setProbeTime(now); });
    connect(m_rtcDlg, &CRtcProbeDlg::syncClockSetRequested, this,
            [this](const orv::CivilTime& now) { m_link->engine().setSyncTime(now); });
}

// The int icon is cast back to a QMessageBox::Icon, and the message goes through the queue like
// the link's notices.
void CMainFrame::tell(const QString& text, const QString& caption, int icon)
{
    post(text, caption, static_cast<QMessageBox::Icon>(icon));
}

void CMainFrame::post(const QString& text, const QString& caption, QMessageBox::Icon icon,
                      QMessageBox::StandardButtons buttons)
{
    // messageShown is emitted only when the queue's post returns true.
    if (m_messages->post(text, caption, icon, buttons)) emit messageShown(text, caption);
}

// ---- reads ----

void CMainFrame::startRead()
{
    // Clears the previous read's pending ending and its list-replaced flag, then disables the held
    // commands.
    m_endingRead.reset();
    m_readReplacedList = false;
    updateReadState();
}

void CMainFrame::onReadEnded(const orv::device::ReadOutcome& outcome)
{
    // Runs first, so the commands come back even when the read stopped part-way.
    updateReadState();
    // A complete read, or one with no data, leaves nothing pending and leaves the status as it is.
    if (outcome.complete() || outcome.end == orv::device::ReadEnd::NoData) return;
    // Its message comes next; a lost line's comes from the driver.
    m_endingRead = outcome;
    // The status says what the list holds, and the progress bar no longer suggests work
    // going on.
    SetStatusText(QStringLiteral("Reading stopped: %1").arg(keptByRead(outcome)));
    SetProgress(0);
}

void CMainFrame::updateReadState()
{
    // The engine decides whether a read is running; the stored flag only skips the work when
    // nothing has changed.
    const bool running = m_link->engine().readInProgress();
    if (running == m_readRunning) return;
    m_readRunning = running;
    // Every listed id must be registered, because action(id) is dereferenced directly.
    for (int id : kCommandsHeldDuringRead) action(id)->setEnabled(!running);
    // updateRecentFileMenu rebuilds these entries and reads m_readRunning for the new ones.
    for (QAction* act : m_recentActions) act->setEnabled(!running);
    // The check covers calls made before UndoCommands exists.
    if (m_undo) m_undo->setHeld(running);
}

QString CMainFrame::keptByRead(const orv::device::ReadOutcome& outcome) const
{
    // With no reset signal since startRead, the list was never touched.
    if (!m_readReplacedList) return QStringLiteral("nothing was read, the list is unchanged.");
    // The list holds what arrived since the last count the device announced (a request sent
    // again that went unanswered leaves it as it was).
    const auto& engine = m_link->engine();
    const orv::Survey& survey = m_doc.survey();
    const bool probe = outcome.kind == orv::device::ReadKind::Probe;
    const std::int32_t lastCount = probe ? engine.probeRecordCount() : engine.syncCount();
    // The count in the outcome is used when the device sent one; otherwise the engine's last count
    // is used, with a negative count taken as 0. For example, lastCount −1 gives "12 of 0 records
    // were kept.".
    const std::size_t announced = outcome.countReceived ? outcome.announced : std::size_t(std::max(lastCount, 0));
    if (probe) return QStringLiteral("%1 of %2 records were kept.").arg(survey.records.size()).arg(announced);
    return QStringLiteral("%1 of %2 Synchronizer stations were kept, not matched.")
        .arg(survey.syncRecords.size())
        .arg(announced);
}

void CMainFrame::SetStatusText(const QString& text)
{
    m_panes->SetStatusText(text);
}

void CMainFrame::SetProgress(int percent)
{
    m_panes->SetProgress(percent);
}

// ---- files ----

void CMainFrame::updateRecentFileMenu()
{
    // The old entries are deleted later rather than at once, since this can run from inside one of
    // their own triggered handlers when a recent file is opened.
    for (QAction* act : m_recentActions) {
        m_fileMenu->removeAction(act);
        act->deleteLater();
    }
    m_recentActions.clear();
    const QStringList& files = m_recentFiles.files();
    // The placeholder is visible only when the list is empty.
    m_recentAnchor->setVisible(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // Entries are numbered from 1 with an & for the keyboard, for example "&1 well.DVM", and
        // show the full path as their status tip.
        auto* act = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this);
        act->setStatusTip(path);
        act->setData(kRecentFileEntry);
        act->setEnabled(!m_readRunning);
        connect(act, &QAction::triggered, this, [this, path] { OnOpenRecentFile(path); });
        m_fileMenu->insertAction(m_recentAnchor, act);
        m_recentActions.append(act);
    }
}

// Returns whether the caller may go on. It returns true when nothing needs saving, on No, or after
// a successful save. It returns false on Cancel, a cancelled name dialog or a failed save.
bool CMainFrame::SaveModified(bool closing)
{
    // A depth still being typed is an edit of the survey too.
    m_doc.FinishOpenEdits();
    // An empty survey is never asked about, even when it is marked modified.
    if (!m_doc.isModified() || !SurveyHoldsData(m_doc.survey())) return true;
    const auto answer =
        AskMessage(this, closing ? kSaveModifiedOnCloseQuestion : kSaveModifiedQuestion, kCaption,
                   QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::No) return true;
    // Always asks for a name through the chooser instead of writing to the current path.
    const QString path = m_chooseFile(FileDialogKind::Save);
    return !path.isEmpty() && SaveSurveyFile(path);
}

QString CMainFrame::proposedSaveName() const
{
    return m_doc.fullPath();
}

bool CMainFrame::OpenSurveyFile(const QString& path)
{
    // The records of a running read must never land in another survey.
    if (m_readRunning) return false;
    bool replaced = false;
    // The extension is checked before the document is touched, so a wrong name leaves the current
    // survey in place.
    if (!orv::HasSurveyFileExtension(std::filesystem::path(path.toStdU16String()))) {
        tell(kWrongExtensionOpen.arg(QFileInfo(path).fileName()), QStringLiteral("Warning"), QMessageBox::Warning);
    } else if (const auto error = m_doc.OnOpenDocument(path)) {
        // A format mismatch gets its own message; any other error shows the file name with the
        // error text.
        if (error->kind() == orv::ErrorKind::BadFormat) {
            tell(Tr(kMismatchMessage), QStringLiteral("Warning"), QMessageBox::Warning);
        } else {
            tell(QStringLiteral("%1\n%2").arg(QFileInfo(path).fileName(), QStringFromUtf8(error->message())),
                 QString::fromLatin1(kAppTitle), QMessageBox::Warning);
            // Only an I/O error removes the file from the recent list; other errors keep it
            // listed.
            if (error->kind() == orv::ErrorKind::Io) {
                m_recentFiles.remove(QFileInfo(path).absoluteFilePath());
                updateRecentFileMenu();
            }
        }
    } else {
        replaced = true;
        m_recentFiles.add(path);
        updateRecentFileMenu();
    }
    // The list shows all records in stored order whatever the outcome (an opened survey's
    // list follows the document).
    if (!replaced) m_view->OnUpdate();
    return replaced;
}

bool CMainFrame::SaveSurveyFile(const QString& path)
{
    // Half a read is no survey to keep (closing the window asks while a read may run).
    if (m_readRunning) {
        tell(kSaveDuringRead, QStringLiteral("Warning"), QMessageBox::Warning);
        return false;
    }
    if (!orv::HasSurveyFileExtension(std::filesystem::path(path.toStdU16String()))) {
        tell(kWrongExtensionSave.arg(QFileInfo(path).fileName()), QStringLiteral("Warning"), QMessageBox::Warning);
        return false;
    }
    // On any failure, the recent list and the status are left as they were.
    if (const auto error = m_doc.OnSaveDocument(path)) {
        tell(QStringLiteral("%1\n%2").arg(QFileInfo(path).fileName(), QStringFromUtf8(error->message())),
             QString::fromLatin1(kAppTitle), QMessageBox::Warning);
        return false;
    }
    m_recentFiles.add(path);
    updateRecentFileMenu();
    SetStatusText(QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    return true;
}

void CMainFrame::OnFileNew()
{
    // A new document keeps no file name; the survey itself has no emptying step.
    if (!SaveModified()) return;
    m_doc.OnNewDocument();
    m_view->OnInitialUpdate();
}

void CMainFrame::OnFileOpen()
{
    if (!SaveModified()) return;
    const QString path = m_chooseFile(FileDialogKind::Open);
    if (!path.isEmpty()) OpenSurveyFile(path);
}

void CMainFrame::OnOpenRecentFile(const QString& path)
{
    if (!SaveModified()) return;
    // The question comes before the open, so cancelling it keeps the current survey.
    OpenSurveyFile(path);
}

void CMainFrame::OnFileSave()
{
    const QString path = m_chooseFile(FileDialogKind::Save);
    if (!path.isEmpty()) SaveSurveyFile(path);
}

void CMainFrame::OnFilePrintSetup()
{
    m_print->OnFilePrintSetup();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A cancelled save question keeps the window open and the port as it is.
    if (!SaveModified(true)) {
        event->ignore();
        return;
    }
    // The port is closed only once the close is certain.
    m_link->closePort();
    event->accept();
}

// ---- port and devices ----

void CMainFrame::OnFindComPort()
{
    // The port findComPort returns becomes the port dialog's preset; main schedules this as the
    // event loop's first task.
    m_comDlg->setPortNumber(m_link->findComPort());
}

void CMainFrame::OnComPort()
{
    QStringList names;
    // The dialog lists the link's port paths as they stand each time it opens.
    for (const std::string& path : m_link->portList().paths()) names.append(QStringFromUtf8(path));
    m_comDlg->setPortNames(names);
    if (m_comDlg->exec() != QDialog::Accepted) return;
    m_link->switchPort(m_comDlg->portNumber());
}

void CMainFrame::OnProbeTest()
{
    m_link->engine().probeTest();
}

void CMainFrame::OnProbeInfo()
{
    m_link->engine().probeInfo();
}

void CMainFrame::OnProbeRealData()
{
    // Streaming starts before the modal box opens; closing the box stops it through the closed
    // signal wired in connectLink.
    m_link->engine().probeRealDataStart();
    m_realDlg->exec();
}

// Asks about unsaved data only when probe records exist; cancelling, or a failed save, keeps the
// read from starting. The view and document are readied before the engine starts, then the held
// commands are disabled.
void CMainFrame::OnProbeReadProbe()
{
    // A new read replaces the survey records.
    if (!m_doc.survey().records.empty() && !SaveModified()) return;
    m_view->OnUpdate();
    m_doc.DeviceReadStarting();
    m_link->engine().probeReadProbe();
    startRead();
}

void CMainFrame::OnProbeSetting()
{
    m_link->engine().probeSettingBegin();
    // Enter keeps the memory.
    if (AskLinkQuestion(this, orv::device::LinkNotice::ConfirmSetting, QMessageBox::No) != QMessageBox::Yes) return;
    // Both the question and the delay dialog must be accepted before anything is written to the
    // probe.
    if (m_delayDlg->exec() != QDialog::Accepted) return;
    m_link->engine().probeSettingWrite(m_delayDlg->delay(), m_delayDlg->interval());
}

void CMainFrame::OnRtcCalib()
{
    // The probe and Synchronizer calibration commands share this one dialog.
    m_rtcDlg->exec();
}

void CMainFrame::OnSyncTest()
{
    m_link->engine().syncTest();
}

void CMainFrame::OnSyncRead()
{
    // Unlike the probe read, no save question is asked here.
    m_doc.DeviceReadStarting();
    m_link->engine().syncRead();
    startRead();
}

void CMainFrame::OnSyncClear()
{
    // Enter keeps the data.
    if (AskLinkQuestion(this, orv::device::LinkNotice::ConfirmClear, QMessageBox::Cancel) != QMessageBox::Ok) return;
    m_link->engine().syncClear();
}

// ---- data ----

void CMainFrame::OnDrillingParam()
{
    // Only an accepted dialog reaches the document, which then stores the rig and well numbers as
    // UTF-16.
    if (m_wellDlg->exec() != QDialog::Accepted) return;
    m_doc.SetRigInformation(m_wellDlg->rig().toStdU16String(), m_wellDlg->well().toStdU16String());
}

void CMainFrame::OnAutoDepth()
{
    if (m_depthDlg->exec() != QDialog::Accepted) return;
    // The first record that could not be kept, if any, is reported; the message counts from 1, so
    // index 4 shows as record 5.
    tellIfSpoiled(m_doc.AssignDepths(m_depthDlg->initialDepth(), m_depthDlg->segmentLength()));
}

void CMainFrame::OnDataModify()
{
    if (m_modifyDlg->exec() != QDialog::Accepted) return;
    tellIfSpoiled(m_doc.ApplyCompensation(m_modifyDlg->compensation()));
}

void CMainFrame::tellIfSpoiled(std::optional<std::size_t> spoiledRecord)
{
    if (spoiledRecord) tell(kEditTooLarge.arg(*spoiledRecord + 1), QStringLiteral("Warning"), QMessageBox::Warning);
}

// ---- view and help ----

void CMainFrame::OnApplicationLook(int id)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_themeId = id;
    ApplyTheme(id);
    // Checking the action here also covers calls that do not come from the theme menu.
    if (QAction* act = action(id)) act->setChecked(true);
    // The choice is handed to the application only when it is a CORVApp.
    if (auto* app = qobject_cast<CORVApp*>(QCoreApplication::instance())) app->setApplicationLook(id);
    update();
    QApplication::restoreOverrideCursor();
}

void CMainFrame::OnCustomize()
{
    QList<QAction*> buttons;
    for (int id : m_options.highColourImages ? LargeToolBarIds() : SmallToolBarIds())
        if (id != kSeparator) buttons.append(action(id));
    CustomizeDlg dialog(buttons, m_toolBar->actions(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The buttons keep their places and separators; hidden ones are left out.
    const QList<QAction*> shown = dialog.shownButtons();
    // The toolbar is rebuilt from the full id list, so the button order never changes; only which
    // buttons are shown does.
    m_toolBar->clear();
    bool pendingSeparator = false;
    for (int id : m_options.highColourImages ? LargeToolBarIds() : SmallToolBarIds()) {
        if (id == kSeparator) {
            // A separator is held until a visible button follows it, and it is never placed first.
            // For example, with every button of the first group hidden, no separator leads the
            // toolbar, and a trailing one is never added.
            pendingSeparator = !m_toolBar->actions().isEmpty();
            continue;
        }
        if (!shown.contains(action(id))) continue;
        if (pendingSeparator) m_toolBar->addSeparator();
        pendingSeparator = false;
        m_toolBar->addAction(action(id));
    }
}

QMenu* CMainFrame::createPopupMenu()
{
    // The base class returns null when there are no toolbar or dock entries to list, so a fresh
    // menu is made instead.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu) menu = new QMenu(this);
    menu->addSeparator();
    menu->addAction(action(ID_VIEW_CUSTOMIZE));
    return menu;
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg dialog(this);
    dialog.exec();
}

void CMainFrame::OnHelp()
{
    tell(QStringLiteral("ORV Software\n\n"
                        "COM: choose the serial port of the probe and the Synchronizer.\n"
                        "PROBE / SYNCHRONIZER: test, read and set up the devices.\n"
                        "DATA: well parameters, depths, selection and display of the stations.\n"
                        "Alt+Shift+S: compensations of the selected records.\n"
                        "Shift+F1: point at a button or menu item to see what it does."),
         QStringLiteral("HELP"), QMessageBox::Information);
}

void CMainFrame::OnContextHelp()
{
    QWhatsThis::enterWhatsThisMode();
}

void CMainFrame::OnNextPane()
{
    focusNextChild();
}

void CMainFrame::OnPrevPane()
{
    focusPreviousChild();
}

void CMainFrame::OnEditCommand(int id)
{
    // A focused line edit handles copy, cut, paste and undo itself.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit) {
        // Without a focused line edit, cut and paste do nothing and copy goes to the list.
        if (id == ID_EDIT_COPY) m_view->OnEditCopy();
        if (id == ID_EDIT_UNDO) m_undo->OnUndo();  // no field to undo in: the survey's last change
        return;
    }
    switch (id) {
    case ID_EDIT_COPY: edit->copy(); break;
    case ID_EDIT_CUT: edit->cut(); break;
    case ID_EDIT_PASTE: edit->paste(); break;
    case ID_EDIT_UNDO: edit->undo(); break;
    default: break;
    }
}

}  // namespace orv::app
