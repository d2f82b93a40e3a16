#pragma once
// The main window: menu bar, tool bars, status bar with the progress bar, the survey
// list in the middle, the dialogs it owns for the whole run, and the device link.

#include <QMainWindow>
#include <QMessageBox>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "orv/device/link_driver.h"

class QActionGroup;
class QPrinter;
class QMenu;
class QToolBar;
class CComSetDlg;
class CDelaySetDlg;
class CInforDlg;
class CRealDisDlg;
class CRtcProbeDlg;

namespace orv::view {
class CORVView;
}

namespace orv::app {

class CDataModifyDlg;
class CDepthCalcDlg;
class CORVDoc;
class CWellInputDlg;
class PrintCommands;
class ExportTxtCommand;
class MessageQueue;
class RecentFileList;
class ExportExcelCommand;
class StatusPanes;
class UndoCommands;

class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    enum class FileDialogKind { Open, Save };
    // Asks for a file name; empty when the operator cancels.
    using FileChooser = std::function<QString(FileDialogKind)>;

    struct Options {
        bool highColourImages = true;  // false: the reduced tool bar with 16 x 15 images
        int themeId = 215;
    };

    CMainFrame(CORVDoc& doc, RecentFileList& recentFiles, Options options, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CORVDoc& document() { return m_doc; }
    orv::view::CORVView* view() const { return m_view; }
    orv::device::LinkDriver& link() { return *m_link; }
    StatusPanes& statusPanes() { return *m_panes; }
    MessageQueue& messages() { return *m_messages; }
    QToolBar* toolBar() const { return m_toolBar; }

    // The action of a command id (nullptr for an unknown id).
    QAction* action(int id) const;
    int themeId() const { return m_themeId; }

    CWellInputDlg& wellInputDlg() { return *m_wellDlg; }
    CDepthCalcDlg& depthCalcDlg() { return *m_depthDlg; }
    CDataModifyDlg& dataModifyDlg() { return *m_modifyDlg; }
    CComSetDlg& comSetDlg() { return *m_comDlg; }
    CDelaySetDlg& delaySetDlg() { return *m_delayDlg; }
    CInforDlg& inforDlg() { return *m_inforDlg; }
    CRealDisDlg& realDisDlg() { return *m_realDlg; }
    CRtcProbeDlg& rtcProbeDlg() { return *m_rtcDlg; }
    PrintCommands& printCommands() { return *m_print; }
    ExportExcelCommand& exportExcel() { return *m_exportExcel; }

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // Opens a survey file as the Open command does after its dialog: the extension is
    // checked, the file loaded, the list rebuilt. True when the survey was replaced.
    bool OpenSurveyFile(const QString& path);
    // Saves as the Save command does after its dialog.
    bool SaveSurveyFile(const QString& path);

    // The search for a port, as at start-up (runs once the event loop starts).
    void OnFindComPort();

    // The status text (pane 1) and the progress bar.
    void SetStatusText(const QString& text);
    void SetProgress(int percent);

    // The question asked before unsaved survey data would be lost (worded for closing the
    // program when `closing`): false when the operator cancels (or saving failed).
    bool SaveModified(bool closing = false);

    // The name FILE > SAVE proposes: the survey's own file, if it has one.
    QString proposedSaveName() const;

    // A probe or Synchronizer read is running: the commands that would change the survey
    // or talk to the devices are disabled until it ends.
    bool readRunning() const { return m_readRunning; }

signals:
    // A message was given to the operator (text and caption): its box shows now, or when
    // the boxes before it have closed. A repeat of a box showing or waiting is not given.
    void messageShown(const QString& text, const QString& caption);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The bars' context menu, with the tool bar customisation.
    QMenu* createPopupMenu() override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void connectLink();
    QAction* addCommand(int id, void (CMainFrame::*handler)());
    void tell(const QString& text, const QString& caption, int icon);
    void post(const QString& text, const QString& caption, QMessageBox::Icon icon,
              QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    void startRead();
    void onReadEnded(const orv::device::ReadOutcome& outcome);
    void updateReadState();
    QString keptByRead(const orv::device::ReadOutcome& outcome) const;
    void tellIfSpoiled(std::optional<std::size_t> spoiledRecord);
    void updateRecentFileMenu();

    // File
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFilePrintSetup();
    void OnOpenRecentFile(const QString& path);
    // Port and devices
    void OnComPort();
    void OnProbeTest();
    void OnProbeInfo();
    void OnProbeRealData();
    void OnProbeReadProbe();
    void OnProbeSetting();
    void OnRtcCalib();
    void OnSyncTest();
    void OnSyncRead();
    void OnSyncClear();
    // Data
    void OnDrillingParam();
    void OnAutoDepth();
    void OnDataModify();
    // View and help
    void OnApplicationLook(int id);
    void OnCustomize();
    void OnAppAbout();
    void OnHelp();
    void OnContextHelp();
    void OnNextPane();
    void OnPrevPane();
    void OnEditCommand(int id);

    CORVDoc& m_doc;
    RecentFileList& m_recentFiles;
    Options m_options;
    int m_themeId;

    // Owned for the whole run, in this order.
    CInforDlg* m_inforDlg;
    CWellInputDlg* m_wellDlg;
    CDelaySetDlg* m_delayDlg;
    StatusPanes* m_panes = nullptr;
    std::unique_ptr<orv::device::LinkDriver> m_link;
    CRealDisDlg* m_realDlg;
    CComSetDlg* m_comDlg;
    CDataModifyDlg* m_modifyDlg;
    CDepthCalcDlg* m_depthDlg;
    CRtcProbeDlg* m_rtcDlg;
    ExportExcelCommand* m_exportExcel = nullptr;
    UndoCommands* m_undo = nullptr;

    orv::view::CORVView* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_dataMenu = nullptr;
    QAction* m_recentAnchor = nullptr;
    QList<QAction*> m_recentActions;
    QActionGroup* m_themeGroup = nullptr;
    std::map<int, QAction*> m_actions;
    FileChooser m_chooseFile;
    std::unique_ptr<PrintCommands> m_print;  // printing, preview and the PDF report
    ExportTxtCommand* m_exportTxt = nullptr;
    MessageQueue* m_messages;
    bool m_readRunning = false;
    // A read that ended part-way, until the message that tells it has been given.
    std::optional<orv::device::ReadOutcome> m_endingRead;
    bool m_readReplacedList = false;  // the running (or last) read emptied the list for its records
};

}  // namespace orv::app
