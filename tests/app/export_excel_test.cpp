// EXPORT EXCEL from the menu: the workbook the list gives, read back by an independent
// reader, and what the operator is told when nothing can be written.

#include <QFile>

#include "app_fixture.h"
#include "command_ids.h"
#include "dialogs/well_input_dlg.h"
#include "export_excel_commands.h"
#include "orv/survey/survey_file.h"
#include "orv/test/workbook_test_support.h"

namespace orv::app::test {
namespace {

// Runs EXPORT EXCEL on a four-record survey opened from a saved file, with a file-name chooser
// that returns whatever the test sets. The workbook written is read back by an independent reader,
// and only the ticked rows, in the order shown, may appear in it. Cancelled, wrong-extension and
// non-workbook targets are checked for their messages and for the files they leave behind.
class ExportExcelTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        orv::Survey s;
        s.sampleDelay = 5;
        s.sampleInterval = 10;
        for (int i = 0; i < 4; ++i) {
            orv::SurveyRecord r;
            // The magnetic azimuths are 2, 3, 4 and 350; with the 15 degree declination set below,
            // the true azimuths are 17, 18, 19 and 365, which wraps to 5.
            r.magAzi = i == 3 ? 350.0f : 2.0f + float(i);
            r.md = 100.5f + float(i);
            r.time = orv::MakeDateTime(2024, 3, 15, 10, 20, 30 + i);
            // Record 1 is unticked, so every export skips MD 101.5.
            r.selected = i != 1;
            s.records.push_back(r);
        }
        const QString path = dir.filePath(QStringLiteral("well.DVM"));
        // SaveSurveyFile returns an error only on failure, so an empty result means the file was
        // written.
        ASSERT_FALSE(orv::SaveSurveyFile(path.toStdString(), s).has_value());
        ASSERT_TRUE(frame->OpenSurveyFile(path));
        frame->wellInputDlg().setDeclination(15.0f);
        // The chooser counts its calls and returns chosenWorkbook, with an empty string standing
        // for a cancelled dialog.
        frame->exportExcel().setNameChooser([this] {
            ++chooserCalls;
            return chosenWorkbook;
        });
    }

    // Column `column` of the data rows, as the reader shows them.
    std::vector<nlohmann::json> columnOf(const QString& path, int column)
    {
        // Cells come back as arrays whose element 0 is the row, element 1 the column and element 3
        // the value; rows other than 0 are kept, and a missing Sheet1 gives an empty vector.
        const auto book = orv::workbook::testing::ReadWithIndependentReader(path.toStdString());
        std::vector<nlohmann::json> values;
        const auto* sheet = orv::workbook::testing::FindSheet(book, "Sheet1");
        if (!sheet) return values;
        for (const auto& cell : (*sheet)["cells"])
            if (cell[1] == column && cell[0] != 0) values.push_back(cell[3]);
        return values;
    }

    QString chosenWorkbook;
    int chooserCalls = 0;
};

TEST_F(ExportExcelTest, TickedRowsInDisplayOrderThenSuccess)
{
    ASSERT_TRUE(frame->action(ID_EXPORT_EXCEL)->isEnabled());
    chosenWorkbook = dir.filePath(QStringLiteral("report.XLS"));
    trigger(ID_EXPORT_EXCEL);
    EXPECT_EQ(lastMessage(), QStringLiteral("Successfully Exported"));
    EXPECT_EQ(lastCaption(), QString());
    // The ticked records 0, 2 and 3 give MD 100.5, 102.5 and 103.5, and their true azimuths
    // 2+15=17, 4+15=19 and 350+15=365, wrapped to 5.
    EXPECT_EQ(columnOf(chosenWorkbook, 2), (std::vector<nlohmann::json>{100.5, 102.5, 103.5}));  // MD
    EXPECT_EQ(columnOf(chosenWorkbook, 13), (std::vector<nlohmann::json>{17.0, 19.0, 5.0}));     // TrueAzi

    // Reversed, into .xlsx.
    view().OnDispReverse();
    chosenWorkbook = dir.filePath(QStringLiteral("report.xlsx"));
    trigger(ID_EXPORT_EXCEL);
    EXPECT_EQ(lastMessage(), QStringLiteral("Successfully Exported"));
    EXPECT_EQ(columnOf(chosenWorkbook, 2), (std::vector<nlohmann::json>{103.5, 102.5, 100.5}));
    // Each successful export shows exactly one message and nothing else.
    EXPECT_EQ(messages->count(), 2);
}

TEST_F(ExportExcelTest, NothingWrittenIsToldAndNeverCalledSuccess)
{
    // Cancelled: no message.
    chosenWorkbook.clear();
    trigger(ID_EXPORT_EXCEL);
    // The chooser was asked once, and its empty answer ends the command without a message.
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(messages->count(), 0);

    // Another extension: told, nothing made.
    chosenWorkbook = dir.filePath(QStringLiteral("report.txt"));
    trigger(ID_EXPORT_EXCEL);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral(".xls or .xlsx")));
    EXPECT_FALSE(QFile::exists(chosenWorkbook));

    // A file that is not a workbook: told, left as it was.
    chosenWorkbook = dir.filePath(QStringLiteral("notes.xls"));
    {
        QFile file(chosenWorkbook);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when this block ends, before the export tries to write to it.
        file.write("my notes");
    }
    trigger(ID_EXPORT_EXCEL);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("not an Excel 97-2003 workbook"))) << lastMessage().toStdString();
    EXPECT_EQ(lastCaption(), QStringLiteral("Warning"));
    QFile file(chosenWorkbook);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("my notes"));

    // None of the three failed attempts may have reported success.
    for (const auto& args : *messages) EXPECT_NE(args.at(0).toString(), QStringLiteral("Successfully Exported"));
}

}  // namespace
}  // namespace orv::app::test
