// The report commands from the menu: "Printing Method", Export PDF, direct print, PRINT
// with its dialog and PRINT PREVIEW, with the survey and the list as the operator left them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>

#include "app_fixture.h"
#include "command_ids.h"
#include "dialogs/print_set_dlg.h"
#include "orv/test/pdf_words.h"
#include "print_commands.h"

namespace orv::app::test {
namespace {

using orv::print::testing::LineAt;
using orv::print::testing::ReadPdfWords;

// Accepts the next "Printing Method" with the given choice (0 Multi, 1 Single), or
// cancels it; tells which method it opened with.
std::shared_ptr<bool> ChooseMethod(int method, bool yes = true, int* openedWith = nullptr)
{
    return HandleNextModal<CPrintSetDlg>([=](CPrintSetDlg* dialog) {
        if (openedWith) *openedWith = dialog->singleButton()->isChecked() ? 1 : 0;
        (method == 1 ? dialog->singleButton() : dialog->multiButton())->setChecked(true);
        if (yes)
            dialog->accept();
        else
            dialog->reject();
    });
}

class PrintCommandsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        commands().setPdfPathChooser([this] {
            ++pdfDialogs;
            return pdfPath;
        });
    }

    PrintCommands& commands() { return frame->printCommands(); }

    void loadStations(int n, std::initializer_list<int> selected = {})
    {
        orv::Survey s;
        s.rigNo = u"R-7";
        s.sampleInterval = 10;
        s.records.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) s.records[static_cast<std::size_t>(i)].selected = selected.size() == 0;
        for (int i : selected) s.records[static_cast<std::size_t>(i)].selected = 1;
        doc.ReplaceSurvey(s);
        view().OnUpdate();
    }

    // A click in a row beside its check box, as the operator points at a record.
    void clickRow(int row)
    {
        const QRect cell = view().visualRect(view().model()->index(row, orv::view::kColInc));
        QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(view().lastClickedRow(), row);
    }

    // The first words of the table lines and the footer of each page of a PDF.
    static std::vector<std::vector<std::string>> Pages(const QString& path)
    {
        std::vector<std::vector<std::string>> pages;
        const auto g = orv::print::PageGeometry::ForResolution(600, 600);
        for (const auto& words : ReadPdfWords(path.toStdString())) {
            std::vector<std::string> page;
            for (int r = 0; r < orv::print::kRowsPerPage; ++r) {
                const auto line = LineAt(words, std::trunc(g.top + 480 + 120.0 * r) * 72 / 600);
                if (line.empty()) break;
                page.push_back(line[0]);
            }
            const auto footer = LineAt(words, std::trunc(g.bottom + 40) * 72 / 600);
            if (footer.size() == 4) page.push_back(footer[1] + " " + footer[2]);
            pages.push_back(page);
        }
        return pages;
    }

    QString pdfPath;
    int pdfDialogs = 0;
};

TEST_F(PrintCommandsTest, PrintingCommandsAreLiveAndExportPdfFollowsPreview)
{
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP})
        EXPECT_TRUE(frame->action(id)->isEnabled()) << id;
    QMenu* file = frame->menuBar()->actions().front()->menu();
    const QList<QAction*> items = file->actions();
    const qsizetype preview = items.indexOf(frame->action(ID_FILE_PRINT_PREVIEW));
    ASSERT_GE(preview, 0);
    EXPECT_EQ(items.value(preview + 1), commands().exportPdfAction());
    EXPECT_EQ(commands().exportPdfAction()->text(), QStringLiteral("Export PDF..."));
    EXPECT_EQ(commands().directPrintAction()->data().toInt(), 57608);
}

// The PDF holds the list's rows in the list's order, with ".pdf" added to the name; the
// operator is told where it went. The method chosen is kept for the next job.
TEST_F(PrintCommandsTest, ExportPdfWritesWhatTheListShows)
{
    loadStations(85);
    view().OnDispReverse();
    pdfPath = dir.filePath(QStringLiteral("report"));
    int openedWith = -1;
    auto seen = ChooseMethod(0, true, &openedWith);
    commands().exportPdfAction()->trigger();
    ASSERT_TRUE(*seen);
    EXPECT_EQ(openedWith, 0);
    EXPECT_EQ(pdfDialogs, 1);
    const QString written = pdfPath + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(lastCaption(), QStringLiteral("Export PDF"));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Successfully Exported\n"))) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().endsWith(QFileInfo(written).fileName()));

    const auto pages = Pages(written);
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pages[0].size(), 43u);
    EXPECT_EQ(pages[0].front(), "84");
    EXPECT_EQ(pages[0].back(), "1/Total 3");
    EXPECT_EQ(pages[2], (std::vector<std::string>{"0", "3/Total 3"}));
}

TEST_F(PrintCommandsTest, CancelInPrintingMethodEndsTheJobAndKeepsTheMethod)
{
    loadStations(3, {1});
    pdfPath = dir.filePath(QStringLiteral("single.pdf"));
    auto chosen = ChooseMethod(1);
    commands().exportPdfAction()->trigger();
    ASSERT_TRUE(*chosen);
    EXPECT_EQ(commands().printSetDlg().printMethod(), 1);

    QFile::remove(pdfPath);
    int openedWith = -1;
    auto cancelled = ChooseMethod(0, false, &openedWith);
    commands().exportPdfAction()->trigger();
    ASSERT_TRUE(*cancelled);
    EXPECT_EQ(openedWith, 1);  // opens with the last confirmed choice
    EXPECT_EQ(commands().printSetDlg().printMethod(), 1);
    EXPECT_EQ(pdfDialogs, 1);  // no file asked for, nothing written
    EXPECT_FALSE(QFileInfo::exists(pdfPath));
}

// Single with two selected records: the warning, then a page with the labels alone.
TEST_F(PrintCommandsTest, SingleWithSeveralSelectedWarnsAndPrintsLabelsOnly)
{
    loadStations(10, {2, 5});
    clickRow(2);
    pdfPath = dir.filePath(QStringLiteral("single.pdf"));
    auto chosen = ChooseMethod(1);
    QString warning;
    auto answered = AnswerNextQuestion(QMessageBox::Ok, &warning);
    commands().exportPdfAction()->trigger();
    ASSERT_TRUE(*chosen && *answered);
    EXPECT_EQ(warning, QStringLiteral("只能选择一组数据！"));
    EXPECT_TRUE(messages->contains(QVariantList{QStringLiteral("只能选择一组数据！"), QStringLiteral("警告")}));
    const auto words = ReadPdfWords(pdfPath.toStdString());
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NE(orv::print::testing::FindWord(words[0], "Voltage:"), nullptr);
    EXPECT_EQ(orv::print::testing::FindWord(words[0], "00:00:20"), nullptr);
    EXPECT_EQ(orv::print::testing::FindWord(words[0], "00:00:50"), nullptr);

    // One selected record after a click: its values, no warning.
    loadStations(10, {5});
    clickRow(0);
    const auto before = messages->count();
    auto again = ChooseMethod(1);
    commands().exportPdfAction()->trigger();
    ASSERT_TRUE(*again);
    EXPECT_EQ(messages->count(), before + 1);  // the success message only
    EXPECT_NE(orv::print::testing::FindWord(ReadPdfWords(pdfPath.toStdString())[0], "00:00:50"), nullptr);
}

// A long job shows its progress; Cancel ends it and no file is left behind.
TEST_F(PrintCommandsTest, CancelledExportWritesNoFile)
{
    loadStations(42 * 400);
    commands().setProgressDelay(0);
    pdfPath = dir.filePath(QStringLiteral("long.pdf"));
    auto chosen = ChooseMethod(0);
    auto cancelled = HandleNextModal<QProgressDialog>([](QProgressDialog* progress) { progress->cancel(); });
    commands().exportPdfAction()->trigger();
    ASSERT_TRUE(*chosen && *cancelled);
    EXPECT_FALSE(QFileInfo::exists(pdfPath));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    EXPECT_FALSE(lastMessage().startsWith(QStringLiteral("Successfully Exported")));
}

TEST_F(PrintCommandsTest, UnwritablePdfIsReportedNotCalledSuccess)
{
    loadStations(3);
    pdfPath = dir.filePath(QStringLiteral("missing/folder/report.pdf"));
    auto seen = ChooseMethod(0);
    commands().exportPdfAction()->trigger();
    ASSERT_TRUE(*seen);
    EXPECT_EQ(lastCaption(), QStringLiteral("Export PDF"));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("The report was not exported.")))
        << lastMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdfPath));
}

// PRINT: the print dialog offers the job's pages; a chosen range prints those pages only,
// and a cancelled dialog prints nothing. Direct print needs no dialog.
TEST_F(PrintCommandsTest, PrintHonoursThePrintDialogAndDirectPrintSkipsIt)
{
    loadStations(85);
    const QString out = dir.filePath(QStringLiteral("printed.pdf"));
    commands().printer().setOutputFileName(out);
    // Printers draw from the corner of their printable area; this one has no margins so
    // that the page reads as the PDF export does.
    commands().printer().setPageMargins(QMarginsF(0, 0, 0, 0));
    int offered = 0;
    bool accept = false;
    commands().setPrintDialogRunner([&](QPrinter& printer, int pageCount) {
        offered = pageCount;
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
        return accept;
    });

    auto cancelled = ChooseMethod(0);
    pressKeys(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(*cancelled);
    EXPECT_EQ(offered, 3);
    EXPECT_FALSE(QFileInfo::exists(out));

    accept = true;
    auto printed = ChooseMethod(0);
    frame->action(ID_FILE_PRINT)->trigger();
    ASSERT_TRUE(*printed);
    const auto pages = Pages(out);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 43u);
    EXPECT_EQ(pages[0].front(), "42");
    EXPECT_EQ(pages[0].back(), "2/Total 3");

    QFile::remove(out);
    commands().printer().setPrintRange(QPrinter::AllPages);
    offered = 0;
    auto direct = ChooseMethod(0);
    commands().directPrintAction()->trigger();
    ASSERT_TRUE(*direct);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(Pages(out).size(), 3u);
}

TEST_F(PrintCommandsTest, PreviewShowsEveryPageAfterThePrintingMethod)
{
    loadStations(85);
    int previewed = -1;
    auto chosen = ChooseMethod(0);
    auto shown = HandleNextModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        previewed = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        preview->reject();
    });
    frame->action(ID_FILE_PRINT_PREVIEW)->trigger();
    ASSERT_TRUE(*chosen && *shown);
    EXPECT_EQ(previewed, 3);
}

}  // namespace
}  // namespace orv::app::test
