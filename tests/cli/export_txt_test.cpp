// orv-cli export-txt as a program: the bytes it writes, where its settings come from, and
// what it refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orv/export/text_export.h"
#include "orv/survey/survey_file.h"
#include "orv/test/cli_runner.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

using CliRun = cli::testing::CliResult;
using cli::testing::SlurpFile;

// Every test gets a fresh folder from mkdtemp that holds only in.DVM, the four-record survey kept
// in `survey`; the folder is removed after the test.
class ExportTxtCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the template must be a writable array and not a
        // string literal.
        char name[] = "/tmp/orv-export-txt-cli-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        Survey s;
        s.sampleDelay = 5;
        s.sampleInterval = 30;
        for (int i = 0; i < 4; ++i) {
            SurveyRecord r;
            // Record 1 is unticked, and the first test's expected text leaves it out.
            r.selected = i != 1;
            r.md = 1234.5f + static_cast<float>(i);
            r.inc = 12.34f;
            // 359.96 shows as 0.0 at one decimal, and with a declination of -3.5 it gives a true
            // azimuth of 356.50.
            r.magAzi = i == 3 ? 359.96f : 123.4f;
            r.time = MakeDateTime(2024, 3, 1, 10, 20, 30 + i);
            s.records.push_back(r);
        }
        survey = s;
        ASSERT_FALSE(SaveSurveyFile(dir / "in.DVM", survey));
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs orv-cli in the scratch folder; stdout must stay empty.
    CliRun Cli(const std::vector<std::string>& args) const
    {
        // The working folder is the scratch folder, so the relative names in the arguments point
        // into it.
        CliRun run = cli::testing::RunOrvCli(args, dir, {.workingDir = dir});
        EXPECT_EQ(run.out, "");
        return run;
    }

    static exports::ExportFormat Format(std::initializer_list<int> ids, bool title = true, bool space = true)
    {
        exports::ExportFormat f;
        f.exportTitle = title;
        f.spaceSeparator = space;
        // Quantity ids are kept in the order given, and chosenCount counts them.
        for (int id : ids) f.chosenIds[f.chosenCount++] = id;
        return f;
    }

    std::string Expected(const exports::ExportFormat& f, view::DisplayState state, float declination) const
    {
        // The expected bytes come from the same library functions, so a test compares the program
        // with the library and not with a hand-written text.
        return exports::ExportText(exports::RebuiltListRows(survey, state), f, declination);
    }

    fs::path dir;
    Survey survey;
};

TEST_F(ExportTxtCli, FieldsDisplayStatesAndDeclinationGiveTheCoreBytes)
{
    // " Rel Time " has spaces around it, which the program trims before matching the name.
    CliRun r = Cli({"export-txt", "in.DVM", "-o", "Out.TXT", "--fields", "No., Rel Time ,MD,INC,MagAzi,Std Time"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SlurpFile(dir / "Out.TXT"),  // the exact path, not lower-cased
              "No.  Rel Time  MD     INC    MagAzi  Std Time  \r\n"
              "   1  00:05:00  1234.50  12.34   123.4   2024-03-01 10:20:30   \r\n"
              "   2  00:06:00  1236.50  12.34   123.4   2024-03-01 10:20:32   \r\n"
              "   3  00:06:30  1237.50  12.34   0.0     2024-03-01 10:20:33   \r\n");
    EXPECT_NE(r.err.find("3 rows exported"), std::string::npos) << r.err;

    const auto all =
        Format({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, false, false);
    r = Cli({"export-txt", "in.DVM", "-o", "all.txt", "--comma", "--no-title", "--selected", "--reverse",
             "--declination", "-3.5", "--fields",
             "No.,Rel Time,MD,INC,MagAzi,GTF,MTF,DIP,GT,MT,TEMP,Voltage,Std Time,TrueAzi,Declination,Mag Field,"
             "Gx,Gy,Gz,Mx,My,Mz"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = SlurpFile(dir / "all.txt");
    // {false, true} is the display state that --selected --reverse is expected to produce.
    EXPECT_EQ(text, Expected(all, {false, true}, -3.5f));
    // Reversed, record 3 comes first: 00:06:30, MD 1237.50, MagAzi 0.0.
    EXPECT_EQ(text.substr(0, 41), "   1 ,00:06:30 ,1237.50 ,12.34  ,0.0    ,");
    EXPECT_NE(text.find(",356.50 ,-3.5  ,"), std::string::npos) << text;  // 0.0 - 3.5, normalised
}

TEST_F(ExportTxtCli, SettingsFromTheFileHereOrNamedOrDamaged)
{
    // Saved with MD before No., the title on and commas between fields.
    const auto saved = Format({exports::kQtyMd, exports::kQtyNo}, true, false);
    ASSERT_FALSE(exports::SaveExportFormat(dir / exports::kExportFormatFileName, saved));
    CliRun r = Cli({"export-txt", "in.DVM", "-o", "a.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With no options, the settings file in the working folder gives the format.
    EXPECT_EQ(SlurpFile(dir / "a.txt"), Expected(saved, {}, 0.0f));

    // --comma and --no-title override the settings; --settings names another file.
    const auto other = Format({exports::kQtyInc});
    ASSERT_FALSE(exports::SaveExportFormat(dir / "other.bin", other));
    r = Cli({"export-txt", "in.DVM", "-o", "b.txt", "--settings", "other.bin", "--no-title", "--comma"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SlurpFile(dir / "b.txt"), Expected(Format({exports::kQtyInc}, false, false), {}, 0.0f));

    // A damaged file here gives the defaults (title on, nothing chosen) with a warning.
    std::ofstream(dir / exports::kExportFormatFileName, std::ios::binary | std::ios::trunc) << "short";
    r = Cli({"export-txt", "in.DVM", "-o", "c.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no quantity is chosen"), std::string::npos) << r.err;
    // A title line and three rows, all empty because no quantity is chosen.
    EXPECT_EQ(SlurpFile(dir / "c.txt"), "\r\n\r\n\r\n\r\n");

    // A damaged or missing file named with --settings writes nothing.
    for (const char* named : {"ExpFmt.ini", "missing.ini"}) {
        r = Cli({"export-txt", "in.DVM", "-o", "d.txt", "--settings", named});
        // Status 1 is a file failure, and the message names the file.
        EXPECT_EQ(r.status, 1) << named;
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "d.txt"));
    }
}

TEST_F(ExportTxtCli, RefusalsWriteNothing)
{
    // Status 2 marks bad arguments and status 1 marks files that cannot be read or written;
    // quantity names must match in case, and ".Txt" is refused while .txt and .TXT are taken.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"export-txt", "in.DVM", "-o", "x.txt", "--fields", "No.,Azimuth"}, 2, "unknown quantity \"Azimuth\""},
        {{"export-txt", "in.DVM", "-o", "x.txt", "--fields", "md"}, 2, "unknown quantity \"md\""},
        {{"export-txt", "in.DVM", "-o", "x.txt", "--fields", "MagAZI"},
         2,
         "unknown quantity \"MagAZI\" (the names: No., Rel Time, MD, INC, MagAzi, GTF,"},
        {{"export-txt", "in.DVM", "-o", "x.txt", "--fields", " "}, 2, "--fields names no quantity"},
        {{"export-txt", "in.DVM", "-o", "x.txt", "--fields", "MD,MD"}, 2, "given twice"},
        {{"export-txt", "in.DVM", "-o", "x.Txt"}, 2, "x.Txt: the export file name must end in .txt or .TXT"},
        {{"export-txt", "in.DVM", "-o", "x.txt", "--declination", "nan"}, 2, "--declination"},
        {{"export-txt", "in.DVM"}, 2, "needs an output file"},
        {{"export-txt", "missing.DVM", "-o", "x.txt"}, 1, "missing.DVM"},
        {{"export-txt", "in.DVM", "-o", "no-folder/x.txt"},
         1,
         "Cannot save no-folder/x.txt: No such file or directory"},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.message << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    // After every refusal only the input survey remains, so no case left an output file behind.
    EXPECT_EQ(left, std::vector<std::string>{"in.DVM"});
}

}  // namespace
}  // namespace orv
