/*
 * Tests the well-parameters file: the path placed beside a survey file, a save and load that keeps
 * every value and unknown members, byte-identical saved text, and the refusal of damaged files or
 * invalid saves without touching the caller's parameters or the file already on disk. The fixture
 * gives each test its own new temporary folder. It restores the folder's permissions before
 * removing it, so a test that makes the folder read-only still cleans up.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "orv/well/well_params.h"

namespace orv::well {
namespace {

namespace fs = std::filesystem;

class WellParamsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        // Up to 16 random names are tried because create_directory returns false when the folder
        // already exists. The assertion below stops the test if every attempt clashed.
        for (int attempt = 0; attempt < 16 && m_dir.empty(); ++attempt) {
            const fs::path name = fs::temp_directory_path() / ("orv_well_params_" + std::to_string(random()));
            if (fs::create_directory(name)) m_dir = name;
        }
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override
    {
        if (m_dir.empty()) return;
        std::error_code ec;
        // Permissions come back first because the unwritable-save test makes the folder read-only,
        // and remove_all could not delete its content otherwise. The error_code overloads keep
        // TearDown from throwing.
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }
    // Binary mode writes the text exactly as given, with no line-end translation.
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    fs::path m_dir;
};

WellParameters Example()
{
    WellParameters p;
    p.depthUnit = DepthUnit::Feet;
    p.declination = -7.25;
    p.vsAzimuth = 33.5;
    p.tieOn = {100.5, 2.25, 359.75, 100.4, -1.5, 0.125};
    p.qc.gravityTolerance = 0.005;
    p.qc.referenceField = 49876.5;
    p.qc.fieldTolerance = 250;
    p.qc.referenceDip = -45.16;
    p.qc.dipTolerance = 0.3;
    p.location = WellLocation{57.5, -3.25, 120};
    p.date = SurveyDate{2026, 12, 12};
    return p;
}

TEST(WellParams, PathBesideTheSurvey)
{
    // A ".dvm" extension in either case is replaced. Any other extension is kept and the suffix is
    // appended after it.
    EXPECT_EQ(WellParametersPathFor("/a/b/Well 7.DVM"), fs::path("/a/b/Well 7.well.json"));
    EXPECT_EQ(WellParametersPathFor("x.dvm"), fs::path("x.well.json"));
    EXPECT_EQ(WellParametersPathFor("x.dat"), fs::path("x.dat.well.json"));
}

TEST_F(WellParamsFile, RoundTripKeepsEveryValueAndUnknownMembers)
{
    WellParameters p = Example();
    // An unknown member is held as its raw JSON text and must come back equal after the save
    // rewrites the file.
    p.otherMembers["magneticModel"] = R"({"field":[1,2],"name":"x"})";
    const fs::path path = m_dir / "s.well.json";
    // An empty error result means success, hence ASSERT_FALSE on save and load.
    ASSERT_FALSE(SaveWellParameters(path, p));
    WellParameters back;
    const auto error = LoadWellParameters(path, back);
    ASSERT_FALSE(error) << error->message();
    EXPECT_EQ(back, p);

    // Defaults fill what a file leaves out, and null references mean "none".
    write(path, R"({"format":"orv-well-parameters","qc":{"referenceField":null}})");
    ASSERT_FALSE(LoadWellParameters(path, back));
    EXPECT_EQ(back, WellParameters{});
}

// The file is the same, byte for byte, whichever system writes it: "\n" line ends, numbers
// in the same shortest form; and a name outside ASCII is kept.
TEST_F(WellParamsFile, SavedBytesAreTheSameOnEverySystem)
{
    // The u8 literal gives the non-ASCII name a UTF-8 path on every system.
    const fs::path path = m_dir / fs::path(u8"井 7.well.json");
    ASSERT_FALSE(SaveWellParameters(path, Example()));
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    // Members are sorted by name at each level with a two-space indent, whole numbers get ".0",
    // and the text ends with a newline.
    EXPECT_EQ(saved, R"({
  "date": "2026-12-12",
  "declination": -7.25,
  "depthUnit": "ft",
  "format": "orv-well-parameters",
  "location": {
    "height": 120.0,
    "latitude": 57.5,
    "longitude": -3.25
  },
  "qc": {
    "dipTolerance": 0.3,
    "fieldTolerance": 250.0,
    "gravityTolerance": 0.005,
    "referenceDip": -45.16,
    "referenceField": 49876.5
  },
  "tieOn": {
    "azi": 359.75,
    "east": 0.125,
    "inc": 2.25,
    "md": 100.5,
    "north": -1.5,
    "tvd": 100.4
  },
  "version": 1,
  "vsAzimuth": 33.5
}
)");
    WellParameters back;
    ASSERT_FALSE(LoadWellParameters(path, back));
    EXPECT_EQ(back, Example());
}

TEST_F(WellParamsFile, DamagedOrMissingFileLeavesTheParameters)
{
    // The cases cover broken JSON, a non-object root, a missing format, an unknown version, a
    // wrong type, an out-of-range value, an incomplete location, and an impossible or unpadded
    // date.
    const std::string damaged[] = {
        "",
        "{\"format\":\"orv-well-parameters\"",  // cut short
        "[1,2]",
        R"({"declination":3})",  // no format
        R"({"format":"orv-well-parameters","version":2})",
        R"({"format":"orv-well-parameters","declination":"3"})",
        R"({"format":"orv-well-parameters","declination":400})",
        R"({"format":"orv-well-parameters","depthUnit":"yd"})",
        R"({"format":"orv-well-parameters","tieOn":{"inc":-1}})",
        R"({"format":"orv-well-parameters","tieOn":[0]})",
        R"({"format":"orv-well-parameters","qc":{"dipTolerance":-0.1}})",
        R"({"format":"orv-well-parameters","qc":{"referenceField":1e999}})",
        R"({"format":"orv-well-parameters","location":{"latitude":91,"longitude":0,"height":0}})",
        R"({"format":"orv-well-parameters","location":{"latitude":1}})",
        R"({"format":"orv-well-parameters","date":"2026-02-30"})",
        R"({"format":"orv-well-parameters","date":"2026-2-3"})",
        R"({"format":"orv-well-parameters","date":" 202-12-12"})",
    };
    const fs::path path = m_dir / "d.well.json";
    // A member nested 100000 arrays deep must be reported as a bad format like the other texts.
    const std::string deep =
        R"({"format":"orv-well-parameters","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::vector<std::string> texts(std::begin(damaged), std::end(damaged));
    texts.push_back(deep);
    for (const std::string& text : texts) {
        write(path, text);
        // p is reset to Example on each pass, so a load that filled it only partly before failing
        // would show in the comparison.
        WellParameters p = Example();
        const auto error = LoadWellParameters(path, p);
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->kind(), ErrorKind::BadFormat) << text;
        EXPECT_EQ(p, Example()) << text;
    }
    WellParameters p = Example();
    const auto missing = LoadWellParameters(m_dir / "none.well.json", p);
    ASSERT_TRUE(missing);
    // A missing file is an Io error, not BadFormat.
    EXPECT_EQ(missing->kind(), ErrorKind::Io);
    EXPECT_EQ(p, Example());
}

TEST_F(WellParamsFile, InvalidOrUnwritableSaveLeavesTheOldFile)
{
    const fs::path path = m_dir / "s.well.json";
    ASSERT_FALSE(SaveWellParameters(path, Example()));
    WellParameters bad = Example();
    // A negative tolerance is refused before anything is written, so the file from the first save
    // remains.
    bad.qc.fieldTolerance = -1;
    EXPECT_TRUE(SaveWellParameters(path, bad));

#ifndef _WIN32
    // A folder without write permission (which Windows does not have for folders).
    if (::geteuid() != 0) {
        fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
        WellParameters other = Example();
        other.declination = 1;
        EXPECT_TRUE(SaveWellParameters(path, other));
        // Write access comes back before the load and the directory count below.
        fs::permissions(m_dir, fs::perms::owner_all);
    }
#endif
    WellParameters back;
    ASSERT_FALSE(LoadWellParameters(path, back));
    EXPECT_EQ(back, Example());
    // Exactly one entry, the first saved file, means no failed save left a temporary file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);  // no temporary left
}

}  // namespace
}  // namespace orv::well
