/*
 * Checks the 100-byte settings image of ExportFormat, made of little-endian 32-bit fields. It
 * holds the title flag, the separator flag, 22 id slots and a count. The tests cover its default
 * bytes, the round trip through EncodeExportFormat and DecodeExportFormat, and which damaged or
 * wrongly sized images decoding refuses. A fixture test then runs LoadExportFormat and
 * SaveExportFormat on a real file. A missing file gives the defaults with no problem, while a
 * damaged or unreadable one gives the defaults along with a problem.
 */
#include "orv/export/text_format.h"

#include <gtest/gtest.h>

#include "export_test_support.h"
#include "orv/survey/byte_io.h"

namespace orv::exports {
namespace {

namespace fs = std::filesystem;
using Image = std::array<std::uint8_t, kExportFormatFileSize>;
using ExportFormatFile = testing::ScratchFolder;

std::string AsText(const Image& image)
{
    return std::string(image.begin(), image.end());
}

TEST(ExportFormatImage, DefaultsAndFieldLayout)
{
    // The defaults are the title on, the blank separator, every id slot -1 and a count of 0.
    const Image defaults = EncodeExportFormat(ExportFormat{});
    Image expected{};
    expected[0] = 1;
    expected[4] = 1;
    // Bytes 8 to 95 are the 22 four-byte id slots, and all 0xFF reads as -1 in each.
    std::fill(expected.begin() + 8, expected.begin() + 96, 0xFF);
    EXPECT_EQ(defaults, expected);

    ExportFormat f;
    f.exportTitle = 0;
    f.spaceSeparator = 0;
    f.chosenIds[0] = 12;
    f.chosenIds[1] = 0;
    f.chosenCount = 2;
    const Image image = EncodeExportFormat(f);
    EXPECT_EQ(LoadLE<std::int32_t>(image.data() + 0), 0);
    EXPECT_EQ(LoadLE<std::int32_t>(image.data() + 4), 0);
    // Checking a single byte works because the values are little-endian and below 256.
    EXPECT_EQ(image[8], 12);
    EXPECT_EQ(image[12], 0);
    // Slot 2, at offset 16, is past the count and stays -1.
    EXPECT_EQ(LoadLE<std::int32_t>(image.data() + 16), -1);
    // The count comes after the last slot, at 8 + 22 × 4 = 96.
    EXPECT_EQ(LoadLE<std::int32_t>(image.data() + 96), 2);

    const auto back = DecodeExportFormat(image);
    ASSERT_TRUE(back);
    EXPECT_EQ(EncodeExportFormat(*back), image);
    EXPECT_EQ(back->separator(), ',');
    // Any non-zero value means the blank separator; entries past the count are kept as read.
    Image odd = image;
    odd[4] = 7;
    // Offset 20 is slot 3, past the count of 2.
    odd[20] = 99;
    const auto read = DecodeExportFormat(odd);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->separator(), ' ');
    // chosen() gives only the first count ids.
    EXPECT_EQ(read->chosen().size(), 2u);
}

TEST(ExportFormatImage, DamagedImagesAreRefused)
{
    ExportFormat f;
    f.chosenIds[0] = 3;
    f.chosenIds[1] = 21;
    f.chosenCount = 2;
    const Image good = EncodeExportFormat(f);
    ASSERT_TRUE(DecodeExportFormat(good));

    auto with = [&](std::size_t offset, std::int32_t value) {
        Image image = good;
        StoreLE(image.data() + offset, value);
        return image;
    };
    // Each image changes one 32-bit field of a valid image. 0x01000000 and 0x100 have a zero low
    // byte, so those cases fail only if all four bytes are read. Setting slot 1 to 3 repeats slot
    // 0.
    const Image damaged[] = {
        with(96, -1), with(96, 23), with(96, 0x01000000),  // count outside 0..22
        with(8, -1),  with(12, 22), with(8, 0x100),        // id outside 0..21
        with(12, 3),                                       // an id chosen twice
    };
    for (const Image& image : damaged) EXPECT_FALSE(DecodeExportFormat(image)) << AsText(image).substr(8, 8);
    // An image must be exactly 100 bytes, so 99 bytes, 101 bytes and no bytes are refused.
    EXPECT_FALSE(DecodeExportFormat(std::span(good.data(), 99)));
    std::vector<std::uint8_t> longer(good.begin(), good.end());
    longer.push_back(0);
    EXPECT_FALSE(DecodeExportFormat(longer));
    EXPECT_FALSE(DecodeExportFormat({}));

    // All 22 ids, each once, is the fullest valid choice.
    ExportFormat all;
    // Ids 21 down to 0 fill every slot once; reverse order is still valid.
    for (int id = 0; id < kQuantityCount; ++id) all.chosenIds[id] = kQuantityCount - 1 - id;
    all.chosenCount = kQuantityCount;
    EXPECT_TRUE(DecodeExportFormat(EncodeExportFormat(all)));
}

TEST_F(ExportFormatFile, MissingRoundTripDamagedAndUnwritable)
{
    // The new folder holds no settings file yet.
    const fs::path file = dir / kExportFormatFileName;
    auto loaded = LoadExportFormat(file);
    EXPECT_FALSE(loaded.problem);
    // A missing file is not a problem, and the defaults come back.
    EXPECT_EQ(EncodeExportFormat(loaded.format), EncodeExportFormat(ExportFormat{}));

    ExportFormat f;
    f.exportTitle = 0;
    f.chosenIds[0] = 14;
    f.chosenCount = 1;
    ASSERT_FALSE(SaveExportFormat(file, f));
    // The saved file is exactly the 100-byte image.
    EXPECT_EQ(fs::file_size(file), 100u);
    loaded = LoadExportFormat(file);
    EXPECT_FALSE(loaded.problem);
    EXPECT_EQ(EncodeExportFormat(loaded.format), EncodeExportFormat(f));

    // A short file gives the defaults and says so.
    WriteText(file, ReadText(file).substr(0, 96));
    loaded = LoadExportFormat(file);
    ASSERT_TRUE(loaded.problem);
    EXPECT_EQ(loaded.problem->kind(), ErrorKind::BadFormat);
    // The message names the file.
    EXPECT_NE(loaded.problem->message().find(file.string()), std::string::npos);
    EXPECT_EQ(EncodeExportFormat(loaded.format), EncodeExportFormat(ExportFormat{}));

    // A folder in its place cannot be read, nor written.
    fs::remove(file);
    fs::create_directory(file);
    // Reading a folder gives an Io problem rather than BadFormat.
    loaded = LoadExportFormat(file);
    ASSERT_TRUE(loaded.problem);
    EXPECT_EQ(loaded.problem->kind(), ErrorKind::Io);
    EXPECT_EQ(EncodeExportFormat(loaded.format), EncodeExportFormat(ExportFormat{}));
    const auto error = SaveExportFormat(file, f);
    ASSERT_TRUE(error);
    // The save message is Cannot save, the path and a colon, followed by the reason.
    EXPECT_NE(error->message().find("Cannot save " + file.string() + ": "), std::string::npos) << error->message();
    // A failed save leaves the folder in place.
    EXPECT_TRUE(fs::is_directory(file));
}

}  // namespace
}  // namespace orv::exports
