/*
 * Checks the byte-level helpers for device frames: command frames are a run of six 0xFF bytes
 * followed by the header, code, length and a checksum; reply frames start their checksummed part
 * at 0xC6; hex text is turned into bytes; and values are converted to and from BCD.
 */
#include <gtest/gtest.h>

#include "orv/device/frame_codec.h"

using namespace orv::device;
using Bytes = std::vector<std::uint8_t>;

TEST(FrameCodec, CommandFramesCarryTheirChecksum)
{
    // The last byte is the XOR of the bytes after the 0xFF run: 0x01 ^ 0x46 ^ 0x00 ^ 0x00 = 0x47.
    EXPECT_EQ(BuildCommandFrame(kClassProbe, 0x00),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x46, 0x00, 0x00, 0x47}));
    EXPECT_EQ(BuildCommandFrame(kClassProbe, 0x09), HexTextToBytes(kProbeToolFaceText));
    EXPECT_EQ(BuildCommandFrame(kClassSync, 0x00), HexTextToBytes(kSyncTestText));
    EXPECT_EQ(BuildCommandFrame(kClassSync, 0x03), HexTextToBytes(kSyncReadText));
    EXPECT_EQ(BuildCommandFrame(kClassSync, 0x02), HexTextToBytes(kSyncClearText));
}

TEST(FrameCodec, HexTextSkipsBlanksAndDropsALoneDigit)
{
    EXPECT_EQ(HexTextToBytes(" FF 0a  4E"), (Bytes{0xFF, 0x0A, 0x4E}));
    EXPECT_EQ(HexTextToBytes("FF 4"), (Bytes{0xFF}));
    EXPECT_EQ(HexTextToBytes(kProbeToolFaceText).size(), 11u);
}

TEST(FrameCodec, Bcd)
{
    EXPECT_EQ(BcdToInt(0x23), 23);
    EXPECT_EQ(BcdToInt(0x59), 59);
    // Digits are read as tens and units without a check, so 0x5A gives 5 × 10 + 10 = 60.
    EXPECT_EQ(BcdToInt(0x5A), 60);
    EXPECT_EQ(IntToBcd(59), 0x59);
    EXPECT_EQ(IntToBcd(24), 0x24);
    // More than two decimal digits are packed as well, so 2024 becomes 0x2024.
    EXPECT_EQ(IntToBcd(2024), 0x2024);
    EXPECT_EQ(IntToBcd(0), 0);
}

TEST(FrameCodec, ReplyFramesCoverFromC6)
{
    const Bytes payload{0x01, 0x02};
    const Bytes f = BuildReplyFrame(0x04, payload);
    // A reply frame is 10 bytes plus its payload: the code at index 7, the payload length at 8,
    // and the payload from 9 up to the checksum.
    ASSERT_EQ(f.size(), payload.size() + 10);
    EXPECT_EQ(f[5], 0xC6);
    EXPECT_EQ(f[7], 0x04);
    EXPECT_EQ(f[8], 2);
    // The checksum XORs every byte from the 0xC6 at index 5 up to the last byte.
    EXPECT_EQ(f.back(), 0xC6 ^ 0x01 ^ 0x04 ^ 0x02 ^ 0x01 ^ 0x02);
}
