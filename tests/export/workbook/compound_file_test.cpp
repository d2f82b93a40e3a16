/*
 * Tests the compound file code that holds an xls workbook. Streams are added under the root, and
 * the written image is read back and compared with the input and with an outside Python reader.
 * Damaged images must be refused, with the target left as it was. Version4Image builds a
 * 4096-byte-sector image by hand around one stream. It is used to check that such files are read
 * and that WriteXlsWorkbook can update one, with the outside reader then seeing only the new cells
 * changed.
 */
#include "orv/workbook/compound_file.h"

#include <gtest/gtest.h>

#include "orv/workbook/xls_workbook.h"

#include "orv/test/workbook_test_support.h"

namespace orv::workbook {
namespace {

using namespace testing;

// The bytes differ from block to block. 7 × 512 = 3584 is a multiple of 256, so without the i >> 9
// term every 512-byte block would repeat, and a reader that returned blocks in the wrong order
// would still match.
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
    // 8 000 000 bytes take 15625 sectors of 512 bytes. At 128 four-byte FAT entries per sector,
    // that needs at least 123 FAT sectors, more than the header's 109 slots.
    const std::vector<std::pair<std::u16string, std::size_t>> streams = {{u"Workbook", 4096},   {u"Small", 100},
                                                                         {u"Empty", 0},         {u"JustBelow", 4095},
                                                                         {u"Large", 8'000'000}, {u"\u0005Summary", 64}};
    for (std::size_t i = 0; i < streams.size(); ++i)
        AddRootStream(file, streams[i].first, Pattern(streams[i].second, static_cast<std::uint8_t>(i)));
    const std::vector<std::uint8_t> image = WriteCompoundFile(file);

    CompoundFile back;
    // A falsy result means the read succeeded; the damaged images below each get an error instead.
    ASSERT_FALSE(ReadCompoundFile(image, back));
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::uint32_t index = FindRootStream(back, streams[i].first);
        ASSERT_NE(index, kNoEntry);
        EXPECT_EQ(back.entries[index].data, Pattern(streams[i].second, static_cast<std::uint8_t>(i)));
    }
    // Lookup ignores case, so WORKBOOK finds the same entry as Workbook.
    EXPECT_EQ(FindRootStream(back, u"WORKBOOK"), FindRootStream(back, u"Workbook"));
    EXPECT_EQ(FindRootStream(back, u"Missing"), kNoEntry);

    // An independent reader finds the same bytes.
    ScratchDir dir;
    WriteBytes(dir / "c.bin", image);
    int status = 0;
    // Python's xlrd compdoc module reads the image and prints the lengths of two streams, with its
    // log sent to /dev/null.
    const std::string out =
        RunProgram(std::string(kPython) +
                       " -c \"import sys, hashlib, xlrd.compdoc as c; d = c.CompDoc(open(sys.argv[1], 'rb').read(), "
                       "logfile=open('/dev/null', 'w')); print(len(d.get_named_stream('Large')), "
                       "len(d.get_named_stream('Small')))\" '" +
                       (dir / "c.bin").string() + "'",
                   status);
    EXPECT_EQ(status, 0);
    // The Large and Small lengths, as written.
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
    // Offset 0x4C holds the first FAT sector and 0x30 the first directory sector. Sector n starts
    // at (n + 1) × 512 because the 512-byte header comes first.
    const std::uint32_t fatSector = LoadLE<std::uint32_t>(good.data() + 0x4C);
    const std::uint32_t directory = LoadLE<std::uint32_t>(good.data() + 0x30);
    const std::size_t fatAt = (fatSector + 1) * 512, directoryAt = (directory + 1) * 512;
    // Directory entries are 128 bytes, so entry 1 starts at directoryAt + 128. Patching fatAt with
    // 0 makes sector 0's FAT entry point back to sector 0.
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
        // Each read goes into a fresh file from NewCompoundFile, so a size of 1 after the failed
        // read shows out kept what it had.
        CompoundFile out = NewCompoundFile();
        const auto error = ReadCompoundFile(c.image, out);
        EXPECT_TRUE(error) << c.what;
        EXPECT_EQ(out.entries.size(), 1u) << c.what;
    }
}

// A version 4 image (4096-byte sectors) around one stream of at least 4096 bytes: the
// header, a FAT sector, a directory sector, then the stream.
std::vector<std::uint8_t> Version4Image(std::vector<std::uint8_t> stream)
{
    constexpr std::size_t kSector = 4096;
    // Padding to one full sector keeps the stream at or above the 4096-byte small-stream limit.
    if (stream.size() < kSector) stream.resize(kSector, 0);
    const std::size_t streamSectors = (stream.size() + kSector - 1) / kSector;
    // The header, the FAT and the directory take one sector each, then the stream. Sector n sits
    // at (n + 1) × 4096, so the FAT is sector 0, the directory is sector 1 and the stream starts
    // at sector 2.
    std::vector<std::uint8_t> image((3 + streamSectors) * kSector, 0);
    std::uint8_t* h = image.data();
    const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, h);
    StoreLE<std::uint16_t>(h + 0x18, 0x3E);
    // Field 0x1A carries the version 4, and 0x1E the sector shift 12, since 2^12 = 4096.
    StoreLE<std::uint16_t>(h + 0x1A, 4);
    StoreLE<std::uint16_t>(h + 0x1C, 0xFFFE);
    StoreLE<std::uint16_t>(h + 0x1E, 12);
    StoreLE<std::uint16_t>(h + 0x20, 6);
    StoreLE<std::uint32_t>(h + 0x28, 1);  // directory sectors
    StoreLE<std::uint32_t>(h + 0x2C, 1);  // FAT sectors
    StoreLE<std::uint32_t>(h + 0x30, 1);  // first directory sector
    StoreLE<std::uint32_t>(h + 0x38, 4096);
    StoreLE<std::uint32_t>(h + 0x3C, 0xFFFFFFFE);
    StoreLE<std::uint32_t>(h + 0x44, 0xFFFFFFFE);
    // Only the first of the header's 109 FAT sector slots is used, and it points at sector 0; the
    // other 108 get 0xFFFFFFFF.
    for (std::size_t k = 0; k < 109; ++k) StoreLE<std::uint32_t>(h + 0x4C + 4 * k, k == 0 ? 0 : 0xFFFFFFFF);
    std::uint8_t* fat = image.data() + kSector;
    // Every FAT entry starts as 0xFFFFFFFF before the used sectors are set.
    for (std::size_t k = 0; k < kSector / 4; ++k) StoreLE<std::uint32_t>(fat + 4 * k, 0xFFFFFFFF);
    StoreLE<std::uint32_t>(fat, 0xFFFFFFFD);
    // Sector 1, the directory, is a chain of one sector, ended with the same marker that ends the
    // stream's chain below.
    StoreLE<std::uint32_t>(fat + 4, 0xFFFFFFFE);
    // Stream sector 2 + k links to 3 + k, and the last sector ends the chain, so a 4096-byte
    // stream is sector 2 alone.
    for (std::size_t k = 0; k < streamSectors; ++k)
        StoreLE<std::uint32_t>(fat + 4 * (2 + k),
                               k + 1 < streamSectors ? static_cast<std::uint32_t>(3 + k) : 0xFFFFFFFE);
    std::uint8_t* dir = image.data() + 2 * kSector;
    // All three links of every entry start as 0xFFFFFFFF; only the root's child link is set below.
    for (std::size_t i = 0; i < kSector / 128; ++i)
        for (std::size_t link : {0x44, 0x48, 0x4C}) StoreLE<std::uint32_t>(dir + i * 128 + link, 0xFFFFFFFF);
    auto entry = [&](std::size_t i, std::u16string_view name, std::uint8_t type, std::uint32_t child,
                     std::uint32_t start, std::uint64_t size) {
        std::uint8_t* p = dir + i * 128;
        for (std::size_t c = 0; c < name.size(); ++c) StoreLE<std::uint16_t>(p + 2 * c, name[c]);
        // The name length is in bytes and includes the terminator, so Root Entry, 10 characters,
        // gives 22.
        StoreLE<std::uint16_t>(p + 0x40, static_cast<std::uint16_t>((name.size() + 1) * 2));
        p[0x42] = type;
        p[0x43] = 1;
        // 0x4C is the child link, 0x74 the first sector and 0x78 the 64-bit size.
        StoreLE<std::uint32_t>(p + 0x4C, child);
        StoreLE<std::uint32_t>(p + 0x74, start);
        StoreLE<std::uint64_t>(p + 0x78, size);
    };
    // The root's child is entry 1, and that link is how the Workbook stream is found. The root
    // itself has no sectors and a size of 0.
    entry(0, u"Root Entry", 5, 1, 0xFFFFFFFE, 0);
    // The size is the padded length, so reading it back gives every byte from sector 2 to the end.
    entry(1, u"Workbook", 2, 0xFFFFFFFF, 2, stream.size());
    std::copy(stream.begin(), stream.end(), image.begin() + 3 * kSector);
    return image;
}

// Version 4 files (4096-byte sectors) are read and updated; the result is written in
// version 3.
TEST(CompoundFile, LargeSectorWorkbooksAreUpdated)
{
    SheetBlock block;
    block.columns = 2;
    block.cells = {Cell::Text("old"), Cell::Number(1), Cell::Text("kept below"), Cell::Number(2)};
    std::vector<std::uint8_t> xls;
    // A two-by-two sheet is written to a new xls image; a falsy result means success.
    ASSERT_FALSE(WriteXlsWorkbook({}, "Sheet1", block, xls));
    CompoundFile file;
    ASSERT_FALSE(ReadCompoundFile(xls, file));
    // The Workbook stream of that image is wrapped again as a version 4 image.
    const std::vector<std::uint8_t> v4 = Version4Image(file.entries[FindRootStream(file, u"Workbook")].data);

    CompoundFile back;
    ASSERT_FALSE(ReadCompoundFile(v4, back));
    const std::uint32_t stream = FindRootStream(back, u"Workbook");
    ASSERT_NE(stream, kNoEntry);
    EXPECT_EQ(back.entries[stream].data, (std::vector<std::uint8_t>(v4.begin() + 3 * 4096, v4.end())));

    // (The Python reader places version 4 sectors as if they were 512 bytes apart, so the
    // content is compared with the version 3 original.)
    ScratchDir dir;
    WriteBytes(dir / "v3.xls", xls);
    const auto before = ReadWithIndependentReader(dir / "v3.xls");
    ASSERT_EQ(before["sheets"][0]["cells"].size(), 4u);

    SheetBlock top;
    top.columns = 2;
    top.cells = {Cell::Text("new"), Cell::Number(7)};
    std::vector<std::uint8_t> updated;
    // Writing the top block over the version 4 image replaces only the first row's two cells.
    ASSERT_FALSE(WriteXlsWorkbook(v4, "Sheet1", top, updated));
    WriteBytes(dir / "updated.xls", updated);
    const auto after = ReadWithIndependentReader(dir / "updated.xls");
    auto expected = before;
    expected["sheets"][0]["cells"][0][3] = "new";
    expected["sheets"][0]["cells"][1][3] = 7.0;
    // Apart from those two values, the updated workbook must match the original exactly, so the
    // second row survives.
    EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace orv::workbook
