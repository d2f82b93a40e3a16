// The main window's vocabulary: menus, accelerators, tool bars, status panes, themes.

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "app_fixture.h"
#include "command_ids.h"
#include "command_line.h"
#include "dialogs/about_dlg.h"
#include "dialogs/data_modify_dlg.h"
#include "orv/device_dialogs/rtc_probe_dlg.h"
#include "status_panes.h"
#include "translation.h"

namespace orv::app::test {
namespace {

// The texts of a menu's commands ("-" for a separator, "title>" for a submenu, followed
// by its items and "<"). The recent-file entries (data -1) are left out.
QStringList MenuTexts(const QMenu* menu)
{
    // An action with no data gives toInt() 0, so only actions whose data is exactly -1 are
    // dropped. The separator test comes first, then the submenu test, and only then the data test,
    // so a submenu entry is always listed whatever its data.
    QStringList texts;
    for (QAction* act : menu->actions()) {
        if (act->isSeparator())
            texts << QStringLiteral("-");
        else if (act->menu())
            texts << act->text() + u'>' << MenuTexts(act->menu()) << QStringLiteral("<");
        else if (act->data().toInt() != -1)
            texts << act->text();
    }
    return texts;
}

// The top-level titles are compared in order, and then each popup's MenuTexts encoding against its
// expected list.
TEST_F(FrameTest, MenusHoldEveryCommandWithItsTextAndAccessKey)
{
    // "\t" separates an item's text from the shortcut shown beside it. The VIEW list nests two
    // levels deep: "Office 2007(&7)>" opens inside THEME, its first "<" closes it, "Windows 7(&D)"
    // belongs to THEME again, and the last "<" closes THEME. The recent files themselves carry
    // data -1, so this list holds however many files are remembered.
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"FILE(&F)",
         {"OPEN(&O)...\tCtrl+O", "SAVE(&S)\tCtrl+S", "SAVE AS(&A)...", "-", "EXPORT TXT", "EXPORT EXCEL", "-",
          "PRINT(&P)...\tCtrl+P", "PRINT PREVIEW(&V)", "Export PDF...", "PRINT SETTING(&R)...", "-", "RECENT", "-",
          "EXIT(&X)"}},
        {"COM", {"PORT"}},
        {"PROBE", {"TEST", "INFO", "RTC CALIB", "REAL DATA", "READ PROBE", "SETTING"}},
        {"SYNCHRONIZER", {"TEST", "RTC CALIB", "READ", "CLEAR"}},
        {"DATA",
         {"DRILLING PARAM", "AUTO DEPTH", "SEL ALL", "SEL NONE", "REVERSE SEL", "DISP ALL", "DISP SEL", "DISP AUTO SEL",
          "DISP REVERSE", "-", "WELL PATH", "WELL PATH PARAM", "WELL PATH IN REPORT", "-", "GEOMAG REFERENCE...", "-",
          "UNDO\tCtrl+Z", "REDO\tCtrl+Y"}},
        {"VIEW(&V)",
         {"TOOLBAR(&T)>",
          "标准",
          "-",
          "自定义...",
          "<",
          "STATUS BAR(&S)",
          "THEME(&A)>",
          "Windows 2000(&2)",
          "Office XP(&X)",
          "Windows XP(&W)",
          "Office 2003(&3)",
          "Visual Studio 200&5",
          "Visual Studio 200&8",
          "Office 2007(&7)>",
          "蓝色样式(&B)",
          "黑色样式(&L)",
          "银色样式(&S)",
          "水绿色样式(&A)",
          "<",
          "Windows 7(&D)",
          "<"}},
        {"HELP(&H)", {"HELP(&H)", "-", "ABOUT TARN(&A)..."}},
    };
    const QList<QAction*> popups = frame->menuBar()->actions();
    // ASSERT rather than EXPECT, so a wrong count ends the test before the loop indexes popups
    // with the expected list's indices.
    ASSERT_EQ(popups.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(popups[qsizetype(i)]->text(), expected[i].first);
        // Streaming the title names which menu differed when the comparison fails.
        EXPECT_EQ(MenuTexts(popups[qsizetype(i)]->menu()), expected[i].second) << expected[i].first.toStdString();
    }
}

TEST_F(FrameTest, KeysReachTheirCommandsWithoutAMenuItem)
{
    // Alt+Shift+S opens Data Modify, which has no menu item or button.
    auto seen = HandleNextModal<CDataModifyDlg>([](CDataModifyDlg* d) { d->reject(); });
    // HandleNextModal sets *seen when the next CDataModifyDlg appears. Rejecting it closes the
    // dialog so pressKeys can return.
    pressKeys(Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(*seen);

    // fileDialogs is cumulative over the test: Ctrl+O makes it 1 and Ctrl+S makes it 2.
    // lastFileDialog records the kind asked for each time.
    pressKeys(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_EQ(lastFileDialog, CMainFrame::FileDialogKind::Open);
    pressKeys(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fileDialogs, 2);
    EXPECT_EQ(lastFileDialog, CMainFrame::FileDialogKind::Save);
}

TEST_F(FrameTest, BothClockCommandsOpenTheSameDialog)
{
    std::vector<QWidget*> opened;
    // A fresh handler is registered for each command, so each trigger must raise its own modal.
    for (int id : {ID_PROBE_RTC_CALIB, ID_SYNC_RTC_CALIB}) {
        auto seen = HandleNextModal<CRtcProbeDlg>([&](CRtcProbeDlg* d) {
            opened.push_back(d);
            d->reject();
        });
        trigger(id);
        EXPECT_TRUE(*seen);
    }
    ASSERT_EQ(opened.size(), 2u);
    // Equal pointers show that both commands reach one dialog object, the one that rtcProbeDlg()
    // returns.
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_EQ(opened[0], &frame->rtcProbeDlg());
}

TEST_F(FrameTest, ToolBarButtonsInOrderWithPromptsAndTips)
{
    QList<int> ids;
    // Separators are recorded as 0, so their positions are part of the compared sequence. Every
    // other button is recorded by the command id held in its data.
    for (QAction* act : frame->toolBar()->actions()) ids << (act->isSeparator() ? 0 : act->data().toInt());
    EXPECT_EQ(ids, (QList<int>{57601, 57603, 0, 32781, 32783, 32819, 32784, 32786, 0, 32797, 32798, 32811, 32813, 0,
                               57607, 57664, 57669}));
    // The default options give 32x32 icons. The low-colour test below expects 16x15.
    EXPECT_EQ(frame->toolBar()->iconSize(), QSize(32, 32));
    EXPECT_EQ(frame->toolBar()->windowTitle(), QStringLiteral("标准"));
    for (QAction* act : frame->toolBar()->actions())
        if (!act->isSeparator()) {
            // The streamed id names the button that lacks an icon.
            EXPECT_FALSE(act->icon().isNull()) << act->data().toInt();
        }

    QAction* read = frame->action(ID_PROBE_READ);
    EXPECT_EQ(read->statusTip(), QStringLiteral("Read Probe History Data"));
    EXPECT_EQ(read->toolTip(), QStringLiteral("Read Data"));
    EXPECT_EQ(frame->action(ID_FILE_SAVE_AS)->statusTip(), QStringLiteral("Save As"));
    // Not every command has a status tip; ID_SYNC_READ is expected to have an empty one.
    EXPECT_TRUE(frame->action(ID_SYNC_READ)->statusTip().isEmpty());
}

TEST(FrameOptions, LowColourImagesGiveTheReducedToolBar)
{
    // This test builds its own document and frame rather than using the fixture, so the option can
    // be set before construction.
    CORVDoc doc;
    CMainFrame::Options options;
    options.highColourImages = false;
    CMainFrame frame(doc, App().recentFiles(), options);
    QList<int> ids;
    for (QAction* act : frame.toolBar()->actions()) ids << (act->isSeparator() ? 0 : act->data().toInt());
    // The reduced bar keeps six entries: the first two buttons, one separator and the last three
    // buttons of the full bar.
    EXPECT_EQ(ids, (QList<int>{57601, 57603, 0, 57607, 57664, 57669}));
    EXPECT_EQ(frame.toolBar()->iconSize(), QSize(16, 15));
}

TEST_F(FrameTest, ProgressBarStaysOverItsPaneOnResize)
{
    StatusPanes& panes = frame->statusPanes();
    // A long status text, as after a read that stopped part-way.
    frame->SetStatusText(QStringLiteral("Reading stopped: 85 of 316 records were kept."));
    // The width grows and then shrinks back to 1100, so the layout is checked after both widening
    // and narrowing.
    for (int width : {640, 800, 1000, 1400, 1100}) {
        frame->resize(width, 600);
        QApplication::processEvents();
        EXPECT_EQ(frame->width(), width);
        const int progressWidth = panes.progressPane()->width();
        // The full progress width is required only from 1100 upward. Narrower frames need only the
        // minimum width.
        if (width >= 1100) {
            EXPECT_EQ(progressWidth, StatusPanes::kProgressPaneWidth) << width;
        }
        EXPECT_GE(progressWidth, StatusPanes::kProgressPaneMinWidth) << width;
        // The bar's geometry in its parent equals the pane's own rect, which starts at (0,0). So
        // after each resize the bar sits at the origin with the pane's size.
        EXPECT_EQ(panes.progressBar()->geometry(), panes.progressPane()->rect()) << width;
        EXPECT_TRUE(panes.progressBar()->isVisible());
        // Pane 0, left of the permanent panes, stays wide enough for a prompt.
        EXPECT_GE(panes.pane(1)->x(), StatusPanes::kPromptPaneMinWidth) << width;
        // statusText() keeps the full string even when pane 1 shows it shortened. At 640 the shown
        // text ends in U+2026, the ellipsis.
        EXPECT_EQ(panes.statusText(), QStringLiteral("Reading stopped: 85 of 316 records were kept."));
        if (width <= 640) {
            EXPECT_TRUE(panes.pane(1)->text().endsWith(QChar(0x2026))) << width;
        }
    }
    frame->SetStatusText(QStringLiteral("Ready"));
    // 42 is set on a bar whose range is checked below as 0 to 100.
    frame->SetProgress(42);
    EXPECT_EQ(panes.progressBar()->value(), 42);
    EXPECT_EQ(panes.progressBar()->minimum(), 0);
    EXPECT_EQ(panes.progressBar()->maximum(), 100);
    EXPECT_EQ(panes.statusText(), QStringLiteral("Ready"));
    frame->SetStatusText(QStringLiteral("Reading Param...."));
    // After a new status text, pane 1 shows it in full, while panes 3 and 5 keep their
    // key-indicator texts.
    EXPECT_EQ(panes.pane(1)->text(), QStringLiteral("Reading Param...."));
    EXPECT_EQ(panes.pane(3)->text(), QStringLiteral("CAP"));
    EXPECT_EQ(panes.pane(5)->text(), QStringLiteral("SCRL"));
}

TEST_F(FrameTest, ThemeIsCheckedAppliedAndKeptForOneRunOnly)
{
    // The test starts with OFF_2007_BLUE checked.
    EXPECT_TRUE(frame->action(ID_VIEW_APPLOOK_OFF_2007_BLUE)->isChecked());
    trigger(ID_VIEW_APPLOOK_OFF_2003);
    EXPECT_EQ(frame->themeId(), ID_VIEW_APPLOOK_OFF_2003);
    EXPECT_TRUE(frame->action(ID_VIEW_APPLOOK_OFF_2003)->isChecked());
    EXPECT_FALSE(frame->action(ID_VIEW_APPLOOK_OFF_2007_BLUE)->isChecked());
    // The palette colour is compared exactly, channel by channel.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xC3, 0xDA, 0xF9));
    // The style name is captured so the switch to WIN_2000 can be shown to change the style and
    // not only the palette.
    const QString office2003Style = QApplication::style()->name();
    // The look chosen in the frame is also recorded on the application object.
    EXPECT_EQ(App().applicationLook(), ID_VIEW_APPLOOK_OFF_2003);

    trigger(ID_VIEW_APPLOOK_WIN_2000);
    EXPECT_NE(QApplication::style()->name(), office2003Style);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xD4, 0xD0, 0xC8));

    // Exit removes the workspace group: the next run starts with the default theme,
    // while the recent files stay.
    App().recentFiles().add(dir.filePath(QStringLiteral("kept.DVM")));
    CORVApp::CleanState();
    // After CleanState the look reads back as 215, while the recent-file list still starts with
    // the file just added.
    EXPECT_EQ(App().applicationLook(), 215);
    EXPECT_EQ(RecentFileList().files().front(), dir.filePath(QStringLiteral("kept.DVM")));
    // This restores the look that was checked when the test began.
    trigger(ID_VIEW_APPLOOK_OFF_2007_BLUE);
}

TEST_F(FrameTest, AboutBoxShowsNameAndVersion)
{
    QString title, text;
    auto seen = HandleNextModal<CAboutDlg>([&](CAboutDlg* d) {
        title = d->windowTitle();
        // text ends up as the last non-empty label in findChildren order.
        for (QLabel* label : d->findChildren<QLabel*>())
            if (!label->text().isEmpty()) text = label->text();
        d->accept();
    });
    trigger(ID_APP_ABOUT);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(title, QStringLiteral("关于TARN"));
    EXPECT_EQ(text, QStringLiteral("TARN，B4.3"));
}

TEST(CommandLine, FileDemoAndPorts)
{
    CommandLine line;
    QString error;
    // Both --port forms accumulate in the order given. The one positional argument becomes the
    // file, and the port paths are not mistaken for files.
    ASSERT_TRUE(
        ParseCommandLine({"orv", "--port", "/dev/ttyUSB1", "--demo", "--port=/tmp/pty", "well.DVM"}, line, error));
    EXPECT_TRUE(line.demo);
    EXPECT_EQ(line.ports, (std::vector<std::string>{"/dev/ttyUSB1", "/tmp/pty"}));
    EXPECT_EQ(line.file, QStringLiteral("well.DVM"));
    // Without --lang the language is left as an empty string.
    EXPECT_EQ(line.language, QString());
    // The same CommandLine is parsed into again, and the new --lang value is expected to replace
    // the old one.
    ASSERT_TRUE(ParseCommandLine({"orv", "--lang", "en"}, line, error));
    EXPECT_EQ(line.language, QStringLiteral("en"));
    ASSERT_TRUE(ParseCommandLine({"orv", "--lang=zh"}, line, error));
    EXPECT_EQ(line.language, QStringLiteral("zh"));
    EXPECT_EQ(line.action, CommandLine::Action::Run);

    const QStringList wrong[] = {
        {"orv", "--port"}, {"orv", "--colour"}, {"orv", "a.DVM", "b.DVM"}, {"orv", "--lang"}, {"orv", "--lang", "de"}};
    for (const QStringList& args : wrong) {
        // A fresh CommandLine per case keeps earlier results from leaking into the next parse.
        CommandLine ignored;
        EXPECT_FALSE(ParseCommandLine(args, ignored, error)) << args.join(u' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(CommandLine, HelpAndVersionAreAnswered)
{
    const std::pair<QStringList, CommandLine::Action> cases[] = {
        {{"orv", "--help"}, CommandLine::Action::ShowHelp},
        {{"orv", "-h", "--demo", "well.DVM"}, CommandLine::Action::ShowHelp},
        {{"orv", "--version"}, CommandLine::Action::ShowVersion},
    };
    for (const auto& [args, action] : cases) {
        CommandLine line;
        QString error;
        ASSERT_TRUE(ParseCommandLine(args, line, error)) << error.toStdString();
        EXPECT_EQ(line.action, action) << args.join(u' ').toStdString();
    }
    const QString help = CommandLineHelp();
    EXPECT_TRUE(help.startsWith(QLatin1String("Usage: orv [options] [FILE.DVM]\n"))) << help.toStdString();
    // Each option must appear somewhere in the help text; the failure output shows the missing
    // option and the whole help.
    for (const char* option : {"--demo", "--port <PATH>", "--lang <en|zh>", "--help", "--version", "[FILE.DVM]"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option << '\n' << help.toStdString();
}

// The Chinese texts in English once chosen, kept for later runs; without a choice every
// text stays as written.
TEST(Language, EnglishIsChosenKeptAndUndone)
{
    CORVApp& app = App();
    CORVDoc doc;
    // Each call builds a new frame, so the texts read are the ones set at construction under the
    // language current at that moment.
    const auto texts = [&] {
        CMainFrame frame(doc, app.recentFiles(), CMainFrame::Options{});
        return QStringList{frame.action(ID_VIEW_CUSTOMIZE)->text(), frame.action(ID_VIEW_APPLOOK_OFF_2007_AQUA)->text(),
                           frame.view()->contextMenu()->title()};
    };
    const QStringList original{QStringLiteral("自定义..."), QStringLiteral("水绿色样式(&A)"), QStringLiteral("编辑")};
    // Removing the stored choice means that useLanguage({}) has no kept language to apply, so the
    // texts stay as written.
    QSettings().remove(QStringLiteral("Settings/Language"));
    ASSERT_TRUE(app.useLanguage({}));
    EXPECT_EQ(texts(), original);

    ASSERT_TRUE(app.useLanguage(QStringLiteral("en")));
    EXPECT_EQ(texts(), (QStringList{"Customize...", "Aqua Style(&A)", "Edit"}));
    // Tr translates strings at run time as well as the texts built into the frame.
    EXPECT_EQ(Tr("请输入一个 1 至 29 之间的整数。"), QStringLiteral("Please enter an integer between 1 and 29."));
    // A later run without --lang keeps English.
    ASSERT_TRUE(app.useLanguage({}));
    // useLanguage({}) falls back to the stored choice, which keptLanguage() reads back as "en".
    EXPECT_EQ(CORVApp::keptLanguage(), QStringLiteral("en"));
    EXPECT_EQ(texts()[0], QStringLiteral("Customize..."));

    ASSERT_TRUE(app.useLanguage(QStringLiteral("zh")));
    EXPECT_EQ(texts(), original);
    // The stored setting is removed again so that later tests start with no kept language.
    QSettings().remove(QStringLiteral("Settings/Language"));
}

}  // namespace
}  // namespace orv::app::test
