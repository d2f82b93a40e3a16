/*
 * Tests the survey file format and the file access around it. SerializeSurvey builds a byte image
 * with this layout: the DVORV magic; the rig, well and probe texts; the sample delay and interval
 * as decimal texts; a counted list of 108-byte records; and a counted list of 20-byte sync
 * records. DeserializeSurvey reads an image back, or returns an error with a kind and a message
 * and leaves the target survey as it was. SaveSurveyFile and LoadSurveyFile are tested in a fresh
 * temporary folder per test: replacing an existing file, failed saves, non-ASCII names, a stored
 * fixture, and on Windows a locked or read-only target.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "orv/survey/byte_io.h"
#include "orv/survey/survey_file.h"

using namespace orv;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes one text item as the image stores it: a little-endian 32-bit count of UTF-16 code units,
// then each unit in 16 bits. For example, u"10" becomes 02 00 00 00 31 00 30 00, as the 39-byte
// image below shows.
Bytes StringItem(const std::u16string& s)
{
    Bytes b;
    ByteWriter w(b);
    w.write(static_cast<std::uint32_t>(s.size()));
    for (char16_t u : s) w.write(static_cast<std::uint16_t>(u));
    return b;
}

// A file image with the given number texts and no records.
Bytes ImageWithNumbers(const std::u16string& delay, const std::u16string& interval)
{
    // Five magic bytes, then three empty text items (rig, well, probe), each only its zero 32-bit
    // count.
    Bytes b = {'D', 'V', 'O', 'R', 'V', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const auto& s : {delay, interval}) {
        const Bytes item = StringItem(s);
        b.insert(b.end(), item.begin(), item.end());
    }
    // The record count and the sync count, both zero; the count patches below rely on them being
    // the last eight bytes.
    b.insert(b.end(), 8, 0);
    return b;
}

// Overwrites the 32-bit count at `at`.
void PatchCount(Bytes& image, std::size_t at, std::uint32_t value)
{
    // A failing ASSERT here returns only from this helper; the failure is recorded, but the
    // calling test goes on.
    ASSERT_LE(at + 4, image.size());
    StoreLE<std::uint32_t>(image.data() + at, value);
}

Survey SampleSurvey()
{
    Survey s;
    s.rigNo = u"R-7";
    s.wellNo = u"W\u4e95 1";
    s.probeNo = u"P\U0001F600";  // outside the basic plane: two code units
    // Extremes for the number texts: -1 is written as "-1", and 32767, the largest int16, takes
    // five digits.
    s.sampleDelay = -1;
    s.sampleInterval = 32767;
    for (int i = 0; i < 3; ++i) {
        SurveyRecord r;
        r.matched = i == 1;
        r.selected = i == 1 ? 1 : 2;
        r.inc = 10.5f + static_cast<float>(i);
        r.md = 100.25f * static_cast<float>(i);
        r.time = DateTime{45000.0 + i / 8640.0, i == 2 ? 1 : 0};
        // Each record gets its own byte pattern in every reserved byte, so the round trip shows
        // they are copied unchanged.
        for (std::size_t k = 0; k < r.reserved.size(); ++k) r.reserved[k] = static_cast<std::uint8_t>(17 * k + i);
        s.records.push_back(r);
    }
    s.syncRecords.push_back(SyncRecord{4, 1, DateTime{45000.5, 0}});
    // A valid value of 7 and a negative time must come back exactly as written.
    s.syncRecords.push_back(SyncRecord{-3, 7, DateTime{-1.25, 2}});
    return s;
}

// The survey of the stored fixture: its texts hold the bytes that text-mode file access
// would change (CR, LF, and 0x1A, which ends a text-mode read on Windows).
Survey FixtureSurvey()
{
    Survey s = SampleSurvey();
    s.rigNo = u"R-7\r\n\x1a\n";
    return s;
}

class TempDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        // Up to 16 random names are tried; create_directory returns false when the name already
        // exists, so a clash just moves on to the next attempt.
        for (int attempt = 0; attempt < 16 && dir.empty(); ++attempt) {
            const fs::path name = fs::temp_directory_path() / ("orv-survey-file-" + std::to_string(random()));
            if (fs::create_directory(name)) dir = name;
        }
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }

    static Bytes ReadBytes(const fs::path& p)
    {
        // Binary mode, so CR, LF and 0x1A come back exactly as they are on disk.
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(const fs::path& p, const Bytes& b)
    {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    // Empty until SetUp succeeds; TearDown removes the folder with everything in it.
    fs::path dir;
};

}  // namespace

TEST(SurveyFile, EmptySurveyIsTheThirtyNineByteImage)
{
    Survey s;
    s.sampleDelay = 5;
    s.sampleInterval = 10;
    // 5 magic bytes + 12 bytes of three empty texts + "5" as 1,0,0,0,0x35,0 (6 bytes) + "10" (8
    // bytes) + two zero counts (8 bytes) = 39.
    const Bytes expected = {'D', 'V',  'O', 'R', 'V', 0, 0, 0,    0, 0,    0, 0, 0, 0, 0, 0, 0, 1, 0, 0,
                            0,   0x35, 0,   2,   0,   0, 0, 0x31, 0, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(SerializeSurvey(s), expected);

    Survey back;
    // This field is set before the read and must come back empty, which shows that a successful
    // read replaces the whole survey.
    back.rigNo = u"old";
    ASSERT_FALSE(DeserializeSurvey(expected, back));
    EXPECT_TRUE(back.rigNo.empty());
    EXPECT_EQ(back.sampleDelay, 5);
    EXPECT_EQ(back.sampleInterval, 10);
    EXPECT_TRUE(back.records.empty());
}

TEST(SurveyFile, RoundTripKeepsEveryByte)
{
    const Survey s = SampleSurvey();
    const Bytes image = SerializeSurvey(s);
    // Surrogate pair counted as two code units, stored as the string holds them.
    const std::size_t probeAt = 5 + 4 + 6 + 4 + 2 * 4;
    EXPECT_EQ(LoadLE<std::uint32_t>(image.data() + probeAt), 3u);
    EXPECT_EQ(LoadLE<std::uint16_t>(image.data() + probeAt + 6), 0xD83D);
    EXPECT_EQ(LoadLE<std::uint16_t>(image.data() + probeAt + 8), 0xDE00);
    // The probe item (4+6), delay "-1" (4+4), interval "32767" (4+10), the record count, three
    // 108-byte records, the sync count and two 20-byte sync records.
    EXPECT_EQ(image.size(), probeAt + 10 + (4 + 4) + (4 + 10) + 4 + 3 * 108 + 4 + 2 * 20);

    Survey back;
    ASSERT_FALSE(DeserializeSurvey(image, back));
    EXPECT_EQ(back.probeNo, s.probeNo);
    EXPECT_EQ(back.wellNo, s.wellNo);
    EXPECT_EQ(back.sampleDelay, -1);
    EXPECT_EQ(back.sampleInterval, 32767);
    ASSERT_EQ(back.records.size(), 3u);
    EXPECT_EQ(back.records[2].reserved, s.records[2].reserved);
    EXPECT_EQ(back.records[1].selected, 1);
    EXPECT_EQ(back.records[0].selected, 2);  // values other than 0 and 1 are kept as they are
    EXPECT_EQ(back.records[2].md, 200.5f);
    EXPECT_EQ(back.syncRecords[1].valid, 7);
    // Serializing what was read must give the identical image, so no field is lost or changed by
    // the round trip.
    EXPECT_EQ(SerializeSurvey(back), image);
}

TEST(SurveyFile, NumberTextsReadAsLeadingInteger)
{
    // Only the delay text varies. Values wrap into int16, so 70000 reads as 70000 - 65536 = 4464
    // and 65536 as 0. Leading blanks and one sign are skipped, and any other character ends the
    // number.
    const struct {
        std::u16string text;
        std::int16_t value;
    } cases[] = {
        {u"70000", 4464}, {u"12abc", 12},     {u"", 0},      {u"abc", 0},     {u"  -7", -7},
        {u"\t+42x", 42},  {u"-70000", -4464}, {u"65536", 0}, {u"1\u0661", 1},  // Arabic-Indic digit is not a digit
        {u"\u00a012", 0},  // a non-ASCII blank narrows to '?', which ends the number
        {u"- 5", 0},
    };
    for (const auto& c : cases) {
        Survey s;
        ASSERT_FALSE(DeserializeSurvey(ImageWithNumbers(c.text, u"10"), s));
        EXPECT_EQ(s.sampleDelay, c.value);
        // The interval text "10" shows that an odd delay text does not disturb the next field.
        EXPECT_EQ(s.sampleInterval, 10);
    }
}

TEST(SurveyFile, DamagedImagesLeaveTheSurveyUntouched)
{
    const Bytes good = SerializeSurvey(SampleSurvey());
    Bytes wrongMagic = good;
    wrongMagic[4] = 'X';
    Bytes hugeCount = ImageWithNumbers(u"5", u"10");
    // The patched position is the record count; kMaxSurveyRecords + 1 is rejected as TooLarge,
    // while exactly kMaxSurveyRecords passes that check and fails as Truncated.
    PatchCount(hugeCount, hugeCount.size() - 8, kMaxSurveyRecords + 1);
    Bytes countBeyondData = hugeCount;
    PatchCount(countBeyondData, countBeyondData.size() - 8, kMaxSurveyRecords);
    Bytes syncBeyondData = good;
    // good.size() - 44 is the sync count: its 4 bytes and two 20-byte sync records make up the
    // last 44 bytes.
    PatchCount(syncBeyondData, good.size() - 44, 0xFFFFFFFF);
    Bytes hugeString = good;
    // Offset 5 is the rig text's count, just after the magic; a count of 0x80000000 units is
    // reported as Truncated, not TooLarge.
    PatchCount(hugeString, 5, 0x80000000);

    // Cut points: 12 bytes end three bytes into the "R-7" text; end - 50 drops the 44-byte sync
    // part and 6 bytes of the last record; end - 44 drops the sync count itself.
    const struct {
        const char* what;
        Bytes image;
        ErrorKind kind;
    } cases[] = {
        {"wrong magic", wrongMagic, ErrorKind::BadFormat},
        {"shorter than the magic", Bytes{'D', 'V', 'O'}, ErrorKind::BadFormat},
        {"empty", Bytes{}, ErrorKind::BadFormat},
        {"ends in a string", Bytes(good.begin(), good.begin() + 12), ErrorKind::Truncated},
        {"ends in the last record", Bytes(good.begin(), good.end() - 50), ErrorKind::Truncated},
        {"ends in the last sync record", Bytes(good.begin(), good.end() - 1), ErrorKind::Truncated},
        {"no sync count", Bytes(good.begin(), good.end() - 44), ErrorKind::Truncated},
        {"record count above the limit", hugeCount, ErrorKind::TooLarge},
        {"record count beyond the data", countBeyondData, ErrorKind::Truncated},
        {"sync count beyond the data", syncBeyondData, ErrorKind::Truncated},
        {"string count beyond the data", hugeString, ErrorKind::Truncated},
    };
    for (const auto& c : cases) {
        Survey s = SampleSurvey();
        // The target starts filled and with a marked rig text, so any partial write from a failed
        // read would show in its serialization.
        s.rigNo = u"kept";
        const Bytes before = SerializeSurvey(s);
        const auto error = DeserializeSurvey(c.image, s);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->kind(), c.kind) << c.what;
        EXPECT_FALSE(error->message().empty());
        EXPECT_EQ(SerializeSurvey(s), before) << c.what;
    }

    Survey s;
    const auto error = DeserializeSurvey(wrongMagic, s);
    // Bad magic gives a fixed message in two languages.
    EXPECT_EQ(error->message(), "Data format mismatch, Please reselect\n数据格式不匹配，请重新选择");
}

TEST_F(TempDir, SaveAndLoadThroughFiles)
{
    const fs::path target = dir / "well.DVM";
    const Survey s = SampleSurvey();
    // A falsy result means no error came back.
    ASSERT_FALSE(SaveSurveyFile(target, s));
    EXPECT_EQ(ReadBytes(target), SerializeSurvey(s));

    // Saving over an existing file replaces it and leaves no temporary file behind.
    Survey changed = s;
    changed.records.resize(1);
    ASSERT_FALSE(SaveSurveyFile(target, changed));
    EXPECT_EQ(ReadBytes(target), SerializeSurvey(changed));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    Survey loaded;
    ASSERT_FALSE(LoadSurveyFile(target, loaded));
    EXPECT_EQ(SerializeSurvey(loaded), SerializeSurvey(changed));

    // A damaged file on disk leaves the open survey as it was.
    const Bytes image = SerializeSurvey(s);
    WriteBytes(target, Bytes(image.begin(), image.end() - 30));
    const auto error = LoadSurveyFile(target, loaded);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Truncated);
    // Still the single record from the earlier successful load.
    EXPECT_EQ(loaded.records.size(), 1u);

    const auto missing = LoadSurveyFile(dir / "none.DVM", loaded);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), ErrorKind::Io);
    // A folder in place of a file is an Io error, not a format error.
    const auto folder = LoadSurveyFile(dir, loaded);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->kind(), ErrorKind::Io);
}

TEST_F(TempDir, FailedSaveKeepsTheTargetAndLeavesNoTemporary)
{
    const auto missingFolder = SaveSurveyFile(dir / "no-such-folder" / "a.DVM", SampleSurvey());
    ASSERT_TRUE(missingFolder);
    EXPECT_EQ(missingFolder->kind(), ErrorKind::Io);

    // A target that cannot be replaced (a non-empty folder of that name) stays as it is.
    const fs::path target = dir / "busy.DVM";
    fs::create_directory(target);
    WriteBytes(target / "inside", Bytes{1, 2, 3});
    const auto error = SaveSurveyFile(target, SampleSurvey());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Io);
    EXPECT_EQ(ReadBytes(target / "inside"), (Bytes{1, 2, 3}));
    // Only the blocking folder remains in dir, so the failed save left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(SurveyFile, ExtensionIsDvmInAnyCase)
{
    // Case is ignored and only the last extension counts: a name that is just ".DVM" qualifies,
    // while a bare "DVM", a trailing slash or a later ".bak" does not.
    for (const char* yes : {"a.DVM", "a.dvm", "dir.x/a.Dvm", "/p/.DVM", "b.c.dVm"})
        EXPECT_TRUE(HasSurveyFileExtension(yes)) << yes;
    for (const char* no : {"a.txt", "a.DVMX", "a", "DVM", "a.DV", "a.DVM/", "a.dvm.bak"})
        EXPECT_FALSE(HasSurveyFileExtension(no)) << no;
}

// The file written here and the one stored beside the tests (written on Linux) are the
// same byte for byte, whatever system runs the tests.
TEST_F(TempDir, SavedFileEqualsTheStoredFixture)
{
    const fs::path fixture = fs::path(ORV_SURVEY_FIXTURES) / "sample.DVM";
    const Bytes expected = ReadBytes(fixture);
    // The serializer must match the stored bytes before file access is checked, so a failure here
    // points at the format rather than at the save.
    ASSERT_EQ(expected, SerializeSurvey(FixtureSurvey()));

    const fs::path target = dir / "sample.DVM";
    ASSERT_FALSE(SaveSurveyFile(target, FixtureSurvey()));
    EXPECT_EQ(ReadBytes(target), expected);

    Survey loaded;
    ASSERT_FALSE(LoadSurveyFile(fixture, loaded));
    // The CR, LF and 0x1A in the rig text survive loading the fixture.
    EXPECT_EQ(loaded.rigNo, FixtureSurvey().rigNo);
    EXPECT_EQ(SerializeSurvey(loaded), expected);
}

TEST_F(TempDir, NamesOutsideAsciiAreKept)
{
    const fs::path target = dir / fs::path(u8"井 Ω-1.DVM");
    ASSERT_FALSE(SaveSurveyFile(target, SampleSurvey()));
    ASSERT_FALSE(SaveSurveyFile(target, FixtureSurvey()));  // and replaced
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    // Exactly one entry, with the target's own name: no temporary and no altered copy of the name.
    EXPECT_EQ(names, std::vector<fs::path>{target.filename()});
    EXPECT_TRUE(HasSurveyFileExtension(target));

    Survey loaded;
    ASSERT_FALSE(LoadSurveyFile(target, loaded));
    EXPECT_EQ(SerializeSurvey(loaded), SerializeSurvey(FixtureSurvey()));

    // Messages name the file in UTF-8.
    const auto missing = LoadSurveyFile(dir / fs::path(u8"无-2.DVM"), loaded);
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->message().find("无-2.DVM"), std::string::npos) << missing->message();
}

#ifdef _WIN32
// Another program holding the file open without sharing it: the save and the load report
// it after a short wait, the file and the folder stay as they were, and once the file is
// released the save goes through.
TEST_F(TempDir, FileHeldByAnotherProgramIsReportedAndKept)
{
    const fs::path target = dir / "held.DVM";
    WriteBytes(target, Bytes{1, 2, 3});
    // Share mode 0 denies every other open of the file while this handle is held.
    const HANDLE held =
        CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto saveError = SaveSurveyFile(target, SampleSurvey());
    Survey loaded;
    const auto loadError = LoadSurveyFile(target, loaded);
    // Closed before any ASSERT, so a failed check cannot leave the file locked when TearDown
    // removes the folder.
    CloseHandle(held);

    ASSERT_TRUE(saveError);
    EXPECT_EQ(saveError->kind(), ErrorKind::Io);
    ASSERT_TRUE(loadError);
    EXPECT_EQ(loadError->kind(), ErrorKind::Io);
    EXPECT_EQ(ReadBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // With the handle closed, the same save goes through.
    ASSERT_FALSE(SaveSurveyFile(target, SampleSurvey()));
    EXPECT_EQ(ReadBytes(target), SerializeSurvey(SampleSurvey()));
}

// A replaced file keeps its attributes; a read-only file is not replaced.
TEST_F(TempDir, ReplacedFileKeepsItsAttributes)
{
    const fs::path target = dir / "hidden.DVM";
    ASSERT_FALSE(SaveSurveyFile(target, SampleSurvey()));
    // The hidden attribute must survive the replacement of the file's contents.
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_FALSE(SaveSurveyFile(target, FixtureSurvey()));
    EXPECT_NE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(ReadBytes(target), SerializeSurvey(FixtureSurvey()));

    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto error = SaveSurveyFile(target, SampleSurvey());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Io);
    EXPECT_EQ(ReadBytes(target), SerializeSurvey(FixtureSurvey()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // Clears read-only before TearDown removes the folder.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif
