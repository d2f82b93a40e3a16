/*
 * These tests run the orv-cli program end to end. Each test makes its own temporary directory,
 * saves survey files into it with SaveSurveyFile, runs the program there through RunOrvCli, and
 * checks the exit status, stdout and stderr. Expected output is either exact text or text rebuilt
 * from the library itself (BuildRowMap, RecordCellText, CalibrationSet). The covered commands are
 * info, list, compute, edit, path, qc, geomag and report. The tests hold the program to status 1
 * with a one-line message for failures, and status 2 for usage mistakes, many of which also print
 * the usage text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orv/survey/calibration.h"
#include "orv/survey/survey_file.h"
#include "orv/test/cli_runner.h"
#include "orv/view/survey_list.h"

namespace fs = std::filesystem;

namespace orv {
namespace {

using Result = cli::testing::CliResult;

class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place, so after the call the pattern names the directory
        // it created. On failure it returns null and the test stops.
        char pattern[] = "/tmp/orv_cli_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    // Removes the directory with every input and output the test left in it.
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path Path(const std::string& name) const { return m_dir / name; }

    // Passes m_dir to the runner along with the arguments, so each run is tied to this test's
    // directory.
    Result Run(const std::vector<std::string>& args) const { return cli::testing::RunOrvCli(args, m_dir); }

    // Four records at delay 5 min, interval 10 s; records 1 and 3 selected, 1 matched.
    static Survey Fixture()
    {
        Survey s;
        s.rigNo = u"Rig 7";
        s.wellNo = u"\u4e95-1";  // a Chinese well name
        // The embedded quotes check JSON escaping in info --json.
        s.probeNo = u"P\"42\"";
        s.sampleDelay = 5;
        s.sampleInterval = 10;
        for (int i = 0; i < 4; ++i) {
            SurveyRecord r;
            r.selected = i % 2;
            r.matched = i == 1;
            r.inc = 10.0f + i;
            // Record 3's azimuth is shown as 0.0 in the list, and 100.25 is shown as 100.2.
            r.magAzi = i == 3 ? 359.96f : 100.25f;
            r.gtf = 20.0f;
            r.mtf = 30.0f;
            r.dip = 300.0f;
            r.gt = 1.0f;
            r.mt = 1.0f;
            r.temp = 25.5f;
            r.voltage = 3.6f;
            r.md = 100.0f * i;
            r.gz = 1.0f;
            // Timestamps are 10 s apart, matching the sample interval: 07:08:09, :19, :29 and :39.
            r.time = MakeDateTime(2024, 5, 6, 7, 8, 9 + 10 * i);
            s.records.push_back(r);
        }
        // Gives the list an "Invalid DateTime" cell for record 2.
        s.records[2].time.status = kDateTimeInvalid;
        s.syncRecords.resize(2);
        return s;
    }

    fs::path Save(const Survey& s, const std::string& name = "in.DVM") const
    {
        const fs::path p = Path(name);
        // EXPECT rather than ASSERT, so the path is still returned and the test carries on after a
        // failed save.
        EXPECT_FALSE(SaveSurveyFile(p, s).has_value());
        return p;
    }

    static Survey Load(const fs::path& p)
    {
        Survey s;
        const auto error = LoadSurveyFile(p, s);
        // gtest evaluates the streamed message only when the check fails, so `error` is
        // dereferenced only when it holds a value.
        EXPECT_FALSE(error.has_value()) << error->message();
        return s;
    }

    fs::path m_dir;
};

// Splits the text on `end` and requires the text to finish with it. For example, "a\nb\n" gives
// {"a","b"}, while "a\nb" gives {"a"} and a failure, because a trailing piece without a separator
// is dropped.
std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n")
{
    std::vector<std::string> lines;
    std::size_t start = 0, pos;
    while ((pos = text.find(end, start)) != std::string::npos) {
        lines.push_back(text.substr(start, pos - start));
        start = pos + end.size();
    }
    EXPECT_EQ(start, text.size()) << "output does not end with a line break";
    return lines;
}

TEST_F(CliTest, InfoPlainAndJson)
{
    const std::string file = Save(Fixture()).string();
    Result r = Run({"info", file});
    EXPECT_EQ(r.status, 0) << r.err;
    // The Chinese well name is printed as UTF-8. Selected counts records 1 and 3.
    EXPECT_EQ(r.out,
              "Rig No.: Rig 7\nWell No.: \xe4\xba\x95-1\nProbe No.: P\"42\"\nSample Delay: 5\nSample Interval: 10\n"
              "Records: 4\nSelected: 2\nMatched: 1\nSynchronizer Records: 2\n");
    EXPECT_EQ(r.err, "");

    r = Run({"info", "--json", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"rigNo\":\"Rig 7\",\"wellNo\":\"\xe4\xba\x95-1\",\"probeNo\":\"P\\\"42\\\"\",\"sampleDelay\":5,"
                     "\"sampleInterval\":10,\"records\":4,\"selected\":2,\"matched\":1,\"syncRecords\":2}\n");
}

TEST_F(CliTest, ListShowsTheListTextsInEachDisplayState)
{
    const Survey survey = Fixture();
    const std::string file = Save(survey).string();

    Result r = Run({"list", file});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = Lines(r.out);
    // One header line plus all four records.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "\tNo.\tRel Time\tMD\tINC\tMagAZI\tGTF\tMTF\tDIP\tGT\tMT\tTEMP\tVoltage\tStd Time\tMag Field\t"
                        "gx\tgy\tgz\tmx\tmy\tmz");
    // Record 0 is unselected, so its first field is 0. Its relative time is the 5-minute delay
    // plus 0 × 10 s. Its MD cell is empty.
    EXPECT_EQ(lines[1], "0\t0\t00:05:00\t\t10.00\t100.2\t20.0\t30.0\t300.0\t1.0000\t1.0000\t25.5\t3.6\t"
                        "2024-05-06 07:08:09\t52326\t0.0000\t0.0000\t1.0000\t0.0000\t0.0000\t0.0000");
    // Record 2 is unselected: its relative time is 5 min + 2 × 10 s, and its MD cell is empty
    // although the fixture gave it MD 200.
    EXPECT_TRUE(lines[3].starts_with("0\t2\t00:05:20\t\t12.00\t")) << lines[3];
    EXPECT_NE(lines[3].find("\tInvalid DateTime\t"), std::string::npos);

    // Selected records only, last first: rows 0 and 1 show records 3 and 1.
    r = Run({"list", "--reverse", file, "--selected"});
    ASSERT_EQ(r.status, 0) << r.err;
    lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].starts_with("1\t0\t00:05:30\t300.00\t13.00\t0.0\t20.0\t")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("1\t1\t00:05:10\t100.00\t11.00\t100.2\t20.0\t")) << lines[2];

    // Every row and cell is what the list functions give, in all four states.
    for (const bool showAll : {true, false}) {
        for (const bool reverse : {false, true}) {
            std::vector<std::string> args{"list", file, "--csv"};
            if (!showAll) args.push_back("--selected");
            if (reverse) args.push_back("--reverse");
            r = Run(args);
            ASSERT_EQ(r.status, 0) << r.err;
            lines = Lines(r.out, "\r\n");
            // Row r of the map names the record shown on row r. The expected CSV line is built
            // from the library's own cell texts, with delay 5 and interval 10 taken from the
            // fixture, so the CLI must match them cell for cell. CSV lines end in CRLF.
            const auto rows = view::BuildRowMap(survey.records, {showAll, reverse});
            ASSERT_EQ(lines.size(), rows.size() + 1);
            EXPECT_EQ(lines[0], ",No.,Rel Time,MD,INC,MagAZI,GTF,MTF,DIP,GT,MT,TEMP,Voltage,Std Time,Mag Field,"
                                "gx,gy,gz,mx,my,mz");
            for (std::size_t row = 0; row < rows.size(); ++row) {
                const auto& rec = survey.records[rows[row]];
                std::string expected = rec.selected ? "1" : "0";
                for (int c = 1; c < view::kColumnCount; ++c)
                    expected += "," + view::RecordCellText(rec, c, row, rows[row], 5, 10);
                EXPECT_EQ(lines[row + 1], expected) << showAll << reverse << row;
            }
        }
    }
}

TEST_F(CliTest, ListOfAnEmptySurveyIsTheHeaderAlone)
{
    const std::string file = Save(Survey{}).string();
    const Result r = Run({"list", "--selected", file});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the header line is printed, even with --selected.
    EXPECT_EQ(Lines(r.out).size(), 1u);
}

// Reads "name = value" triples separated by whitespace and stops at the first triple that cannot
// be read. A value that is not a number makes std::stod throw.
std::map<std::string, double> Fields(const std::string& out)
{
    std::map<std::string, double> fields;
    std::istringstream in(out);
    std::string name, eq, value;
    while (in >> name >> eq >> value) {
        EXPECT_EQ(eq, "=");
        fields[name] = std::stod(value);
    }
    return fields;
}

TEST_F(CliTest, ComputeWorkedExampleAndCalibrationImage)
{
    // The six numbers are the raw counts GX GY GZ MX MY MZ, following the usage line checked
    // below, taken at temperature 25.
    const std::vector<std::string> reading{"compute", "--temp", "25", "1000", "-2000", "3500", "2000", "1500", "-3000"};
    Result r = Run(reading);
    ASSERT_EQ(r.status, 0) << r.err;
    auto f = Fields(r.out);
    ASSERT_EQ(f.size(), 20u);
    EXPECT_NEAR(f["inc"], 29.80, 0.005);
    EXPECT_NEAR(f["magAzi"], 116.72, 0.005);
    EXPECT_NEAR(f["gtf"], 63.43, 0.005);
    EXPECT_NEAR(f["mtf"], 143.13, 0.005);
    EXPECT_NEAR(f["dip"], 314.84, 0.005);
    EXPECT_NEAR(f["gt"], 0.9230, 0.00005);
    EXPECT_NEAR(f["mt"], 0.8678, 0.00005);
    EXPECT_NEAR(f["gx"], 0.2222, 0.00005);
    EXPECT_EQ(f["temp"], 25);
    EXPECT_EQ(f["rawMz"], -3000);
    const std::string defaultOut = r.out;

    // The same reading with the default set given as a file, then with doubled matrices.
    CalibrationSet cal = CalibrationSet::Defaults();
    std::array<std::uint8_t, CalibrationSet::kImageSize> image{};
    // Writing the default set out as an image and passing it with --calibration must give
    // byte-identical output.
    cal.encode(image);
    const fs::path calFile = Path("cal.bin");
    std::ofstream(calFile, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    auto withCal = reading;
    withCal.insert(withCal.end(), {"--calibration", calFile.string()});
    r = Run(withCal);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, defaultOut);

    // Setting these six coefficients to 2 doubles gx from 0.2222 to 0.4444, and doubles gt with
    // it.
    for (int i : {0, 4, 8, 15, 19, 23}) cal.c[i] = 2.0;
    cal.encode(image);
    std::ofstream(calFile, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    r = Run(withCal);
    ASSERT_EQ(r.status, 0) << r.err;
    f = Fields(r.out);
    EXPECT_NEAR(f["gx"], 0.4444, 0.00005);
    EXPECT_NEAR(f["gt"], 2 * 0.9230, 0.0001);

    // The tool-face offset comes off GTF and MTF.
    auto withOffset = reading;
    withOffset.insert(withOffset.end(), {"--tf-offset", "70"});
    r = Run(withOffset);
    ASSERT_EQ(r.status, 0) << r.err;
    f = Fields(r.out);
    // 63.43 - 70 = -6.57, which wraps to 353.43. MTF simply drops to 73.13.
    EXPECT_NEAR(f["gtf"], 63.43 - 70 + 360, 0.005);
    EXPECT_NEAR(f["mtf"], 143.13 - 70, 0.005);
}

TEST_F(CliTest, EditAppliesOperationsInCommandLineOrder)
{
    const std::string in = Save(Fixture()).string();
    const std::string out = Path("out.dvm").string();

    // Depths first, then all selected: only the two stations selected before got depths.
    Result r = Run({"edit", in, "-o", out, "--depth", "1000", "9.5", "--select", "all"});
    ASSERT_EQ(r.status, 0) << r.err;
    Survey s = Load(out);
    EXPECT_EQ(s.records[0].selected, 1);
    EXPECT_EQ(s.records[1].md, 1000.0f);
    EXPECT_EQ(s.records[2].md, 0.0f);
    EXPECT_EQ(s.records[3].md, 990.5f);

    // The other way round every record is a station.
    r = Run({"edit", in, "--select", "all", "--depth", "1000xyz", "9.5", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    s = Load(out);
    EXPECT_EQ(s.records[0].md, 1000.0f);
    EXPECT_EQ(s.records[3].md, 971.5f);

    // reverse flips the selection to records 0 and 2. Both --compensate options are applied.
    // Record 0 goes from inc 10 to 11, from azimuth 100.25 - 200.5 = -100.25 to 259.75 after
    // wrapping, and from gt 1 + 0.5 to 1.5. UTF-8 --rig and --well texts are stored as UTF-16.
    r = Run({"edit", in, "-o", out, "--select", "reverse", "--compensate", "inc=1,azi=-200.5", "--compensate", "gt=0.5",
             "--rig", "\xe9\x92\xbb\xe6\x9c\xba 3", "--well", "W\xf0\x9f\x98\x80"});
    ASSERT_EQ(r.status, 0) << r.err;
    s = Load(out);
    EXPECT_EQ(s.records[0].selected, 1);
    EXPECT_EQ(s.records[1].selected, 0);
    EXPECT_EQ(s.records[0].inc, 11.0f);
    EXPECT_EQ(s.records[0].magAzi, 259.75f);
    EXPECT_EQ(s.records[0].gt, 1.5f);
    EXPECT_EQ(s.records[1].inc, 11.0f);  // not selected: unchanged
    EXPECT_EQ(s.records[1].gt, 1.0f);
    EXPECT_EQ(s.rigNo, u"\u94bb\u673a 3");
    EXPECT_EQ(s.wellNo, u"W\xd83d\xde00");  // two code units outside the basic plane
    EXPECT_EQ(s.probeNo, u"P\"42\"");

    // The automatic selection: exactly the matched record.
    r = Run({"edit", in, "-o", out, "--select", "auto"});
    ASSERT_EQ(r.status, 0) << r.err;
    s = Load(out);
    for (std::size_t i = 0; i < s.records.size(); ++i) EXPECT_EQ(s.records[i].selected, i == 1 ? 1 : 0) << i;
}

TEST_F(CliTest, EditRefusesNumbersASurveyCannotKeepAndLeavesTheOutputAlone)
{
    const std::string in = Save(Fixture()).string();
    const fs::path out = Path("kept.DVM");
    // Every refusal below must leave this earlier content untouched.
    std::ofstream(out, std::ios::binary) << "an earlier output";

    struct Case {
        std::vector<std::string> operation;
        int status;
        std::string named;  // the option the message names
    } cases[] = {
        {{"--depth", "inf", "10"}, 2, "--depth INITIAL"},
        {{"--depth", "1000", "nan"}, 2, "--depth SEGMENT"},
        {{"--depth", "1e39", "10"}, 2, "--depth INITIAL"},
        {{"--depth", "1e300", "10"}, 2, "--depth INITIAL"},
        {{"--depth", "", "10"}, 2, "--depth INITIAL"},
        {{"--depth", "deep", "10"}, 2, "--depth INITIAL"},
        {{"--compensate", "gt=1e999"}, 2, "--compensate gt"},
        {{"--compensate", "inc=-1e39"}, 2, "--compensate inc"},
        // Each value fits, the depths they give do not: the second station would be 6e38.
        {{"--depth", "3e38", "-3e38"}, 1, "--depth"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"edit", in, "-o", out.string()};
        args.insert(args.end(), c.operation.begin(), c.operation.end());
        const Result r = Run(args);
        EXPECT_EQ(r.status, c.status) << c.operation[1];
        // rfind from position 0 works as a starts-with test on the message.
        EXPECT_EQ(r.err.rfind("orv-cli: " + c.named, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(orv::cli::testing::SlurpFile(out), "an earlier output") << c.operation[1];
    }
    // The largest float is still a depth.
    const Result r = Run({"edit", in, "-o", out.string(), "--depth", "3.4e38", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    // 3.4e38 is just under the largest float, so it is kept, while 1e39 above is refused.
    EXPECT_EQ(Load(out).records[1].md, 3.4e38f);
}

TEST_F(CliTest, ErrorsAreOneLineWithNonZeroStatus)
{
    const std::string in = Save(Fixture()).string();
    // A file that opens but is not a valid survey, which gives "Data format mismatch".
    std::ofstream(Path("bad.DVM"), std::ios::binary) << "DVORX and more";

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errStart;
    } cases[] = {
        {{"info", Path("missing.DVM").string()}, 1, "orv-cli: Cannot open "},
        {{"list", Path("bad.DVM").string()}, 1, "orv-cli: " + Path("bad.DVM").string() + ": Data format mismatch"},
        {{"edit", in, "-o", Path("out.txt").string()}, 1, "orv-cli: " + Path("out.txt").string() + ": a survey file"},
        {{"compute", "--temp", "25", "1", "2", "3", "4", "5", "6", "--calibration", in},
         1,
         "orv-cli: " + in + ": a calibration image holds exactly 912 bytes"},
        {{}, 2, "orv-cli: no command given\nusage:\n"},
        {{"frobnicate"}, 2, "orv-cli: unknown command frobnicate\nusage:\n"},
        {{"list", in, "--sideways"}, 2, "orv-cli: unknown option --sideways\n"},
        {{"info"}, 2, "orv-cli: info needs a survey file\n"},
        {{"edit", in}, 2, "orv-cli: edit needs an output file"},
        {{"edit", in, "-o", Path("o.DVM").string(), "--select", "some"}, 2, "orv-cli: --select takes all,"},
        {{"edit", in, "-o", Path("o.DVM").string(), "--depth", "10"}, 2, "orv-cli: --depth needs a value\n"},
        {{"edit", in, "-o", Path("o.DVM").string(), "--depth", "abc", "1"},
         2,
         "orv-cli: --depth INITIAL: \"abc\" is not a number\n"},
        {{"edit", in, "-o", Path("o.DVM").string(), "--compensate", "inc=1,tilt=2"},
         2,
         "orv-cli: --compensate: unknown key \"tilt\""},
        {{"edit", in, "-o", Path("o.DVM").string(), "--rig", "\xff"},
         2,
         "orv-cli: --rig: the text is not valid UTF-8\n"},
        {{"compute", "1", "2", "3", "4", "5", "6"}, 2, "orv-cli: compute needs --temp T\n"},
        {{"compute", "--temp", "1", "1", "2", "3", "4", "5"}, 2, "orv-cli: compute needs six raw counts"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.status, c.status) << joined;
        EXPECT_EQ(r.out, "") << joined;
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << joined;
        // Status-1 messages are exactly one line: the first newline is the last character.
        // Status-2 messages go on to print the usage text.
        if (c.status == 1) {
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << joined;
        } else {
            EXPECT_NE(r.err.find("usage:\n  orv-cli info FILE.DVM"), std::string::npos) << joined;
        }
    }
    // Nothing was written by the failed edits.
    EXPECT_FALSE(fs::exists(Path("out.txt")));
    EXPECT_FALSE(fs::exists(Path("o.DVM")));

    // --help is not an error: status 0, usage on stdout and nothing on stderr.
    const Result help = Run({"list", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, 7), "usage:\n");
    EXPECT_NE(help.out.find("orv-cli compute --temp T GX GY GZ MX MY MZ"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

// Stations at MD 0, 100 and 300 (record 2 not selected); the last one's GT is off.
Survey WellFixture()
{
    Survey s;
    for (int i = 0; i < 4; ++i) {
        SurveyRecord r;
        // The unselected record 2 is skipped, so the stations are records 0, 1 and 3.
        r.selected = i != 2;
        r.md = 100.0f * i;
        r.inc = 5.0f * i;
        // Azimuths 350, 355, 360 and 365. Record 3's 365 is shown as 5.
        r.magAzi = 350.0f + 5 * i;
        r.gt = i == 3 ? 1.01f : 1.0f;
        r.mt = 1.0f;
        r.dip = 300.0f;
        s.records.push_back(r);
    }
    return s;
}

TEST_F(CliTest, PathCsvAndWellFileOverriddenByOptions)
{
    const std::string file = Save(WellFixture()).string();
    Result r = Run({"path", file, "--csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = Lines(r.out, "\r\n");
    // The header plus three stations.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "MD,INC,AZI,TVD,N,E,VS,DLS,Closure,ClosureAzi");
    EXPECT_EQ(lines[1], "0.0000,0.0000,350.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000");
    // The depth warning goes to stderr and the path is still printed. The first station sits at MD
    // 0.
    EXPECT_EQ(r.err, "orv-cli: warning: 1 of 3 stations have no depth (MD 0)\n");
    EXPECT_EQ(lines[3], "300.0000,15.0000,5.0000,296.5961,38.8995,1.1200,38.8995,1.5169,38.9157,1.6492");

    // The file beside the survey sets declination and units; the command line wins.
    std::ofstream(Path("in.well.json")) << R"({"format":"orv-well-parameters","declination":12,"depthUnit":"ft"})";
    r = Run({"path", file, "--csv"});
    lines = Lines(r.out, "\r\n");
    EXPECT_EQ(lines[3], "300.0000,15.0000,17.0000,296.5961,37.8166,9.1832,37.8166,5.0562,38.9157,13.6492");
    // Options override the file. Declination -10 turns 350 into 340. The fifth tie-on value moves
    // the start to N 100, which also shows in VS and Closure.
    r = Run({"path", file, "--csv", "--declination", "-10", "--units", "m", "--tie-on", "0,0,0,0,100,0"});
    lines = Lines(r.out, "\r\n");
    EXPECT_EQ(lines[1], "0.0000,0.0000,340.0000,0.0000,100.0000,0.0000,100.0000,0.0000,100.0000,0.0000");

    // A damaged file leaves the defaults and says so.
    std::ofstream(Path("in.well.json")) << "{";
    // An unreadable parameters file is named in a warning, the status stays 0, and the defaults
    // apply. Without --csv the output is tab-separated.
    r = Run({"path", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("in.well.json"), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.out)[3],
              "300.0000\t15.0000\t5.0000\t296.5961\t38.8995\t1.1200\t38.8995\t1.5169\t38.9157\t1.6492");
}

// An edited survey keeps the well parameters of the one it came from; a damaged file is
// not carried, and says so.
TEST_F(CliTest, EditCarriesTheWellParameters)
{
    const std::string in = Save(WellFixture()).string();
    std::ofstream(Path("in.well.json")) << R"({"format":"orv-well-parameters","declination":12,"depthUnit":"ft"})";
    const std::string out = Path("out.DVM").string();
    Result r = Run({"edit", in, "-o", out, "--rig", "R2"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run({"path", out, "--csv"});
    // The edited survey gets the same parameters as its source, so the path over out.DVM matches
    // the declination-12 output.
    EXPECT_EQ(Lines(r.out, "\r\n")[3],
              "300.0000,15.0000,17.0000,296.5961,37.8166,9.1832,37.8166,5.0562,38.9157,13.6492");

    std::ofstream(Path("in.well.json")) << "{";
    const std::string other = Path("other.DVM").string();
    r = Run({"edit", in, "-o", other});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("not carried"), std::string::npos) << r.err;
    // A damaged parameters file does not stop the edit, but no other.well.json is written.
    EXPECT_FALSE(std::filesystem::exists(Path("other.well.json")));
}

TEST_F(CliTest, QcMarksEveryStationAndFailuresAreData)
{
    const std::string file = Save(WellFixture()).string();
    // Dip -60 is accepted against a reading of 300, the same angle modulo 360. Record 3's GT of
    // 1.01 fails the default gravity tolerance but stays in the data, and the status is 0.
    const Result r = Run({"qc", file, "--field", "52326", "--dip", "-60", "--csv", "--dip-tol", "0.1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "MD,GT,MagField,DIP,GT_OK,FIELD_OK,DIP_OK\r\n"
                     "0.0000,1.0000,52326.0000,300.0000,1,1,1\r\n"
                     "100.0000,1.0000,52326.0000,300.0000,1,1,1\r\n"
                     "300.0000,1.0100,52326.0000,300.0000,0,1,1\r\n");
    // The pass summary goes to stderr, not into the CSV.
    EXPECT_EQ(r.err, "2 of 3 stations pass\n");
    const Result tight =
        Run({"qc", file, "--field", "52000", "--dip", "300", "--field-tol", "326", "--gravity-tol", "0.02"});
    EXPECT_EQ(tight.err, "3 of 3 stations pass\n");
}

TEST_F(CliTest, WellCommandErrorsExitNonZero)
{
    const std::string file = Save(WellFixture()).string();
    Survey none = WellFixture();
    // With no records selected there are no stations, so path and qc on this file must fail.
    for (auto& r : none.records) r.selected = 0;
    const std::string empty = Save(none, "none.DVM").string();
    const std::vector<std::vector<std::string>> cases = {
        {"path", empty},
        {"qc", empty, "--field", "1", "--dip", "1"},
        {"path", file, "--declination", "12abc"},
        {"path", file, "--declination", "400"},
        {"path", file, "--units", "yd"},
        {"path", file, "--tie-on", "1,2,3"},
        {"path", file, "--vs-azimuth", "nan"},
        {"qc", file, "--field", "52326"},
        {"qc", file, "--field", "52326", "--dip", "60", "--dip-tol", "-1"},
        {"path", Path("missing.DVM").string()},
    };
    for (const auto& args : cases) {
        const Result r = Run(args);
        EXPECT_NE(r.status, 0) << args[1] << " " << (args.size() > 2 ? args[2] : "");
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("orv-cli: "), std::string::npos);
    }
}

TEST_F(CliTest, GeomagPrintsTheFieldPlainAndAsJson)
{
    const std::vector<std::string> where = {"geomag", "--lat",  "-80",      "--lon", "240",
                                            "--date", "2027.5", "--alt-km", "100"};
    const Result plain = Run(where);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    std::map<std::string, std::string> values;
    std::istringstream lines(plain.out);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find(" = ");
        ASSERT_NE(eq, std::string::npos) << line;
        values[line.substr(0, eq)] = line.substr(eq + 3);
    }
    // The model name printed on the first line of output.
    EXPECT_EQ(values["model"], "WMM2025");
    // NOAA's test value for this place and date: D 67.93, I -72.10, X 5984.0 nT.
    EXPECT_NEAR(std::stod(values["declination"]), 67.93, 0.005);
    EXPECT_NEAR(std::stod(values["inclination"]), -72.10, 0.005);
    EXPECT_NEAR(std::stod(values["north_nT"]), 5984.0, 0.05);

    std::vector<std::string> asJson = where;
    asJson.push_back("--json");
    const Result json = Run(asJson);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.substr(0, 19), "{\"model\":\"WMM2025\",");
    EXPECT_EQ(json.out.find('\n'), json.out.size() - 1);
    // The same full-precision numbers as the plain output.
    for (const char* key : {"decimal_year", "declination", "inclination", "total_nT", "horizontal_nT", "north_nT",
                            "east_nT", "down_nT"}) {
        // Each JSON value must be the same text as the plain line, and must end at a comma or the
        // closing brace, not merely share a prefix.
        const std::string pair = "\"" + std::string(key) + "\":" + values[key];
        const auto at = json.out.find(pair);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_NE(std::string(",}").find(json.out[at + pair.size()]), std::string::npos) << key;
    }

    struct Refusal {
        std::vector<std::string> args;
        std::string says;
    } refusals[] = {
        {{"geomag", "--lat", "90.5", "--lon", "0", "--date", "2026"}, "-90 to 90"},
        {{"geomag", "--lat", "0", "--lon", "-181", "--date", "2026"}, "-180 to 360"},
        {{"geomag", "--lat", "0", "--lon", "0", "--date", "2030-06-01"}, "2025.0 to 2030.0"},
        {{"geomag", "--lat", "0", "--lon", "0", "--date", "2026-02-29"}, "no day of the calendar"},
        {{"geomag", "--lat", "0", "--lon", "0", "--date", "1.5.2026"}, "YYYY-MM-DD"},
        {{"geomag", "--lat", "12N", "--lon", "0", "--date", "2026"}, "--lat: \"12N\" is not a number"},
    };
    for (const auto& c : refusals) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.says;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST_F(CliTest, ReportWithWellPathPagesOrNone)
{
    const std::string file = Save(WellFixture()).string();
    const std::string pdf = Path("r.pdf").string();
    Result r = Run({"report", file, "-o", pdf, "--well-path"});
    ASSERT_EQ(r.status, 0) << r.err;
    // As orv-cli path says it.
    EXPECT_NE(r.err.find("orv-cli: warning: 1 of 3 stations have no depth (MD 0)\n"), std::string::npos) << r.err;
    Result info;
    {
        // Counts the PDF's pages with the external pdfinfo tool, read through a pipe.
        FILE* pipe = popen(("pdfinfo '" + pdf + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[256];
        while (fgets(line, sizeof line, pipe)) info.out += line;
        pclose(pipe);
    }
    EXPECT_NE(info.out.find("Pages:           3"), std::string::npos) << info.out;  // survey, table, pictures

    Survey none = WellFixture();
    for (auto& rec : none.records) rec.selected = 0;
    const std::string noneFile = Save(none, "none.DVM").string();
    const std::string nonePdf = Path("none.pdf").string();
    // No stations means no well path, so report fails and leaves no PDF behind.
    r = Run({"report", noneFile, "-o", nonePdf, "--well-path"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("no well path"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(nonePdf));
}

}  // namespace
}  // namespace orv
