// orv-cli export-xls as a program: the workbooks it writes, read back by independent
// readers, and what it refuses.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>

#include "orv/survey/survey_file.h"
#include "orv/test/workbook_test_support.h"

namespace orv {
namespace {

using namespace workbook::testing;

// Each test gets a fresh ScratchDir holding in.DVM: four records with MD 1000 to 1003, record 1
// unticked, and record 3 at magnetic azimuth 350 so that declination has to wrap past 360 or below
// 0.
class ExportXlsCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Survey s;
        s.sampleDelay = 5;
        s.sampleInterval = 30;
        for (int i = 0; i < 4; ++i) {
            SurveyRecord r;
            r.selected = i != 1;
            r.md = 1000.0f + static_cast<float>(i);
            r.magAzi = i == 3 ? 350.0f : 2.0f;
            s.records.push_back(r);
        }
        ASSERT_FALSE(SaveSurveyFile(dir / "in.DVM", s));
    }

    int Cli(const std::string& args)
    {
        int status = 0;
        // The redirections run in order: stderr first joins the stream that RunProgram hands back
        // into `error`, then stdout goes to a file named stdout, which the tests expect to stay
        // empty. The method returns -1 when the program did not exit normally.
        error = RunProgram("cd '" + dir.path().string() + "' && " ORV_CLI_PATH " " + args + " 2>&1 >stdout", status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<nlohmann::json> Column(const std::string& file, int column)
    {
        std::vector<nlohmann::json> values;
        const auto book = ReadWithIndependentReader(dir / file);
        // Cells are arrays read as [row, column, …, value]. Row 0 is skipped, so only data rows
        // are collected. A missing Sheet1 gives an empty vector.
        if (const auto* sheet = FindSheet(book, "Sheet1"))
            for (const auto& cell : (*sheet)["cells"])
                if (cell[1] == column && cell[0] != 0) values.push_back(cell[3]);
        return values;
    }

    ScratchDir dir;
    std::string error;
};

TEST_F(ExportXlsCli, TickedRowsInDisplayOrderIntoBothFormats)
{
    ASSERT_EQ(Cli("export-xls in.DVM -o out.xls --declination 15"), 0) << error;
    // Only the ticked records 0, 2 and 3 are exported, so MD 1001 is absent.
    EXPECT_EQ(Column("out.xls", 2), (std::vector<nlohmann::json>{1000.0, 1002.0, 1003.0}));
    // Declination 15: 2 + 15 = 17, and 350 + 15 = 365, which wraps to 5.
    EXPECT_EQ(Column("out.xls", 13), (std::vector<nlohmann::json>{17.0, 17.0, 5.0}));
    ASSERT_EQ(Cli("export-xls in.DVM -o OUT.XLSX --selected --reverse --declination -5"), 0) << error;
    EXPECT_EQ(Column("OUT.XLSX", 2), (std::vector<nlohmann::json>{1003.0, 1002.0, 1000.0}));
    // Reversed with declination -5: 350 - 5 = 345 first, then 2 - 5 = -3, which wraps to 357,
    // twice.
    EXPECT_EQ(Column("OUT.XLSX", 13), (std::vector<nlohmann::json>{345.0, 357.0, 357.0}));
    EXPECT_EQ(ReadBytes(dir / "stdout"), std::vector<std::uint8_t>{});
}

TEST_F(ExportXlsCli, RefusalsWriteNothing)
{
    // A wrong extension, or no -o at all, is a usage error with status 2 and creates no file.
    EXPECT_EQ(Cli("export-xls in.DVM -o out.txt"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    EXPECT_EQ(Cli("export-xls in.DVM"), 2);

    WriteBytes(dir / "notes.xlsx", {'n', 'o', 't', 'e', 's'});
    // An existing file with an Excel extension but other contents is refused with status 1. The
    // message is one line, and the file's five bytes are left as they were.
    EXPECT_EQ(Cli("export-xls in.DVM -o notes.xlsx"), 1);
    EXPECT_NE(error.find("not an Excel workbook"), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(ReadBytes(dir / "notes.xlsx"), (std::vector<std::uint8_t>{'n', 'o', 't', 'e', 's'}));

    EXPECT_EQ(Cli("export-xls missing.DVM -o out.xls"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.xls"));
}

}  // namespace
}  // namespace orv
