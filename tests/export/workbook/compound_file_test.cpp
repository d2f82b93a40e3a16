#include "orv/workbook/compound_file.h"

#include <gtest/gtest.h>

#include "workbook/workbook_test_support.h"

namespace orv::workbook {
namespace {

using namespace testing;

std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 9));
    return v;
}

// Streams on both sides of the small-stream limit, an empty one, and one whose allocation
// table needs more sectors than the header lists (over 7 MB).
TEST(CompoundFile, StreamsOfEverySizeReadBackUnchanged)
{
    CompoundFile file = NewCompoundFile();
    const std::vector<std::pair<std::u16string, std::size_t>> streams = {
        {u"Workbook", 4096}, {u"Small", 100}, {u"Empty", 0}, {u"JustBelow", 4095}, {u"Large", 8'000'000}, {u"\u0005Summary", 64}};
    for (std::size_t i = 0; i < streams.size(); ++i)
        AddRootStream(file, streams[i].first, Pattern(streams[i].second, static_cast<std::uint8_t>(i)));
    const std::vector<std::uint8_t> image = WriteCompoundFile(file);

    CompoundFile back;
    ASSERT_FALSE(ReadCompoundFile(image, back));
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::uint32_t index = FindRootStream(back, streams[i].first);
        ASSERT_NE(index, kNoEntry);
        EXPECT_EQ(back.entries[index].data, Pattern(streams[i].second, static_cast<std::uint8_t>(i)));
    }
    EXPECT_EQ(FindRootStream(back, u"WORKBOOK"), FindRootStream(back, u"Workbook"));
    EXPECT_EQ(FindRootStream(back, u"Missing"), kNoEntry);

    // An independent reader finds the same bytes.
    ScratchDir dir;
    WriteBytes(dir / "c.bin", image);
    int status = 0;
    const std::string out = RunProgram(std::string(kPython) +
                                           " -c \"import sys, hashlib, xlrd.compdoc as c; d = c.CompDoc(open(sys.argv[1], 'rb').read(), "
                                           "logfile=open('/dev/null', 'w')); print(len(d.get_named_stream('Large')), "
                                           "len(d.get_named_stream('Small')))\" '" + (dir / "c.bin").string() + "'",
                                       status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "8000000 100\n");
}

// Each damage gets an error, never a crash; the output stays as it was.
TEST(CompoundFile, DamagedImagesAreRefused)
{
    CompoundFile file = NewCompoundFile();
    AddRootStream(file, u"Workbook", Pattern(10000, 1));
    AddRootStream(file, u"Small", Pattern(300, 2));
    const std::vector<std::uint8_t> good = WriteCompoundFile(file);
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> bad = good;
        StoreLE(bad.data() + at, value);
        return bad;
    };
    const std::uint32_t fatSector = LoadLE<std::uint32_t>(good.data() + 0x4C);
    const std::uint32_t directory = LoadLE<std::uint32_t>(good.data() + 0x30);
    const std::size_t fatAt = (fatSector + 1) * 512, directoryAt = (directory + 1) * 512;
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
    } cases[] = {
        {"not a compound file", std::vector<std::uint8_t>(1024, 'x')},
        {"cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 512)},
        {"sector chain loops on itself", patched(fatAt, 0)},
        {"directory outside the file", patched(0x30, 0x00FFFFFF)},
        {"allocation table larger than the file", patched(0x2C, 1000)},
        {"stream larger than its chain", patched(directoryAt + 128 + 0x78, 1'000'000)},
        {"child link outside the directory", patched(directoryAt + 0x4C, 77)},
        {"child link loops back to the root", patched(directoryAt + 128 + 0x44, 0)},
    };
    for (const auto& c : cases) {
        CompoundFile out = NewCompoundFile();
        const auto error = ReadCompoundFile(c.image, out);
        EXPECT_TRUE(error) << c.what;
        EXPECT_EQ(out.entries.size(), 1u) << c.what;
    }
}

}  // namespace
}  // namespace orv::workbook
