// orv-cli report: the survey report written as a PDF, its options, its errors, and a
// disk that fills up while it writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orv/survey/survey_file.h"
#include "orv/test/cli_runner.h"
#include "orv/test/pdf_words.h"

namespace fs = std::filesystem;

namespace orv {
namespace {

using print::testing::FindWord;
using print::testing::ReadPdfWords;

using CliRun = cli::testing::CliResult;

// Each test gets its own temporary directory holding in.DVM, a 43-record survey, and runs orv-cli
// against files in it.
class ReportCommandTest : public ::testing::Test
{
protected:
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array; a
    // null result stops the test before anything is saved. Record i gets md = i, and only record 5
    // is selected, which the single-record report later looks for.
    void SetUp() override
    {
        char pattern[] = "/tmp/orv_report_cli.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        Survey s;
        s.rigNo = u"Rig 7";
        s.wellNo = u"W-1";
        s.sampleInterval = 10;
        s.records.resize(43);
        for (std::size_t i = 0; i < s.records.size(); ++i) s.records[i].md = static_cast<float>(i);
        s.records[5].selected = 1;
        // SaveSurveyFile yields an error value on failure, so an empty optional means the survey
        // was written.
        ASSERT_FALSE(SaveSurveyFile(Path("in.DVM"), s).has_value());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Joins a name onto the per-test directory and returns it as a string for the command line.
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Runs orv-cli; `fileSizeLimit` above 0 caps the size of any file it writes.
    CliRun Cli(const std::vector<std::string>& args, long fileSizeLimit = 0) const
    {
        // The temporary directory is passed to the runner; the working directory is left at its
        // default.
        return cli::testing::RunOrvCli(args, m_dir, {.workingDir = {}, .fileSizeLimit = fileSizeLimit});
    }

    fs::path m_dir;
};

TEST_F(ReportCommandTest, OptionsGiveTheDisplayStateMethodAndNumbers)
{
    const std::string pdf = Path("multi.pdf");
    // With 43 records in reverse order and page 2 holding only record 0, page 1 carries records 42
    // down to 1.
    CliRun r = Cli({"report", Path("in.DVM"), "-o", pdf, "--reverse", "--rig", "ZJ-70", "--dpi", "300"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A successful report writes the PDF and prints nothing to standard output.
    EXPECT_EQ(r.out, "");
    auto pages = ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(FindWord(pages[0], "ZJ-70"), nullptr);
    EXPECT_NE(FindWord(pages[0], "W-1"), nullptr);  // the file's own well number
    EXPECT_NE(FindWord(pages[1], "0"), nullptr);
    EXPECT_EQ(FindWord(pages[1], "1"), nullptr);  // page 2 holds record 0 alone, last first

    // Single: the one selected record, the list counting as clicked.
    r = Cli({"report", Path("in.DVM"), "-o", pdf, "--method", "single", "--selected", "--well", "\u4e95-2"});
    ASSERT_EQ(r.status, 0) << r.err;
    pages = ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(FindWord(pages[0], "Single"), nullptr);
    // Record 5 at a sample interval of 10 s shows its time as 00:00:50 and its md of 5 as 5.00.
    EXPECT_NE(FindWord(pages[0], "00:00:50"), nullptr);
    EXPECT_NE(FindWord(pages[0], "5.00"), nullptr);
    EXPECT_NE(FindWord(pages[0], "\u4e95-2"), nullptr);
}

TEST_F(ReportCommandTest, BadUsageAndBadFilesFailOnOneLineAndWriteNothing)
{
    const std::string pdf = Path("out.pdf");
    std::ofstream(Path("bad.DVM")) << "not a survey";
    // Status 2 marks usage errors (no -o, a dpi that is too small or not a plain number, an
    // unknown method); status 1 marks input that cannot be read and output that cannot be written.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"report", Path("in.DVM")}, 2},
        {{"report", Path("in.DVM"), "-o", pdf, "--dpi", "30"}, 2},
        {{"report", Path("in.DVM"), "-o", pdf, "--dpi", "600x"}, 2},
        {{"report", Path("in.DVM"), "-o", pdf, "--method", "double"}, 2},
        {{"report", Path("missing.DVM"), "-o", pdf}, 1},
        {{"report", Path("bad.DVM"), "-o", pdf}, 1},
        {{"report", Path("in.DVM"), "-o", Path("no/dir/out.pdf")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // rfind from position 0 is true only when the error text starts with the program prefix.
        EXPECT_EQ(r.err.rfind("orv-cli: ", 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(pdf));
    }
}

// A disk that fills up part-way: a failure, and no file (not even a truncated one).
TEST_F(ReportCommandTest, FullDiskIsAFailureAndLeavesNoFile)
{
    const std::string pdf = Path("full.pdf");
    // The 20000-byte cap makes the PDF write fail part-way through.
    const CliRun r = Cli({"report", Path("in.DVM"), "-o", pdf}, 20000);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("full.pdf"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(pdf));
    // Scans the whole directory so that no partial or temporary file carrying the name is left
    // behind either.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find("full.pdf"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace orv
