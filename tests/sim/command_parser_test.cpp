/*
 * Checks that CommandParser pulls command frames made by BuildCommandFrame out of a raw byte
 * stream. Bytes go in through push(), whole frames come out of next() until it returns nothing,
 * and buffered() reports what is still held back. The cases cover noise, a bad checksum or
 * address, a frame fed one byte at a time, and a flood of preamble bytes and false frame starts
 * that must never leave more than kMaxFrame bytes buffered.
 */
#include <gtest/gtest.h>

#include "orv/device/frame_codec.h"
#include "orv/sim/command_parser.h"

namespace orv::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Drains the parser and keeps each frame's class and code in order; an unfinished frame stays
// buffered for later pushes.
std::vector<std::pair<std::uint8_t, std::uint8_t>> ParseAll(CommandParser& parser)
{
    std::vector<std::pair<std::uint8_t, std::uint8_t>> got;
    while (auto f = parser.next()) got.emplace_back(f->deviceClass, f->code);
    return got;
}

TEST(CommandParser, FindsFramesAmongNoiseAndDamage)
{
    const Bytes test = device::BuildCommandFrame(0x46, 0x00);
    const Bytes read = device::BuildCommandFrame(0x47, 0x03);
    Bytes badSum = device::BuildCommandFrame(0x46, 0x04);
    // Flipping the low bit of the last byte, the checksum, makes this frame fail its check, while
    // the frame after it must still come through.
    badSum.back() ^= 1;
    Bytes badAddress = device::BuildCommandFrame(0x46, 0x02);
    badAddress[6] = 0x02;
    badAddress.back() ^= 0x03;  // checksum matches, address does not
    // Noise that looks like a frame start announcing 200 payload bytes.
    const Bytes bogusStart{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x46, 0x04, 0xC8};

    struct Case {
        const char* name;
        Bytes input;
        std::vector<std::pair<std::uint8_t, std::uint8_t>> expected;
    };
    const std::vector<Case> cases{
        {"two frames back to back", Cat({test, read}), {{0x46, 0x00}, {0x47, 0x03}}},
        {"noise before and between",
         Cat({{0x00, 0xFF, 0x13, 0xFF}, test, {0xFF, 0xFF, 0x01}, read}),
         {{0x46, 0x00}, {0x47, 0x03}}},
        {"extra preamble byte", Cat({{0xFF}, test}), {{0x46, 0x00}}},
        {"bad checksum skipped", Cat({badSum, read}), {{0x47, 0x03}}},
        {"wrong address skipped", Cat({badAddress, test}), {{0x46, 0x00}}},
        {"unfinished bogus frame does not hide a real one", Cat({bogusStart, test}), {{0x46, 0x00}}},
    };
    // A fresh parser for each case, so bytes left over from one case cannot complete or hide a
    // frame in the next.
    for (const Case& c : cases) {
        CommandParser parser;
        parser.push(c.input);
        EXPECT_EQ(ParseAll(parser), c.expected) << c.name;
    }
}

TEST(CommandParser, ReassemblesAFrameFedByteByByteWithItsPayload)
{
    const Bytes payload{0x06, 0xEA, 0x07, 0x26, 0x03, 0x14, 0x08, 0x30, 0x00};
    const Bytes frame = device::BuildCommandFrame(0x46, 0x0E, payload);
    CommandParser parser;
    // Every byte but the last is pushed on its own, and no frame may appear before the frame is
    // whole.
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        parser.push(std::span(&frame[i], 1));
        ASSERT_FALSE(parser.next().has_value()) << "after byte " << i;
    }
    parser.push(std::span(&frame.back(), 1));
    const auto f = parser.next();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->code, 0x0E);
    EXPECT_EQ(f->payload, payload);
    EXPECT_EQ(parser.buffered(), 0u);
}

TEST(CommandParser, HoldsAtMostOneFrameOfBytesWhateverItIsFed)
{
    // Long runs of preamble bytes, and frame starts announcing 200 payload bytes.
    Bytes noise(50000, 0xFF);
    const Bytes bogusStart{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x46, 0x04, 0xC8};
    for (int i = 0; i < 5000; ++i) noise.insert(noise.end(), bogusStart.begin(), bogusStart.end());
    CommandParser parser;
    parser.push(noise);
    ParseAll(parser);  // whatever the noise happens to form
    EXPECT_LE(parser.buffered(), CommandParser::kMaxFrame);
    // Once the pending starts have run out, a real frame comes through.
    Bytes tail(CommandParser::kMaxFrame, 0x00);
    const Bytes test = device::BuildCommandFrame(0x47, 0x00);
    tail.insert(tail.end(), test.begin(), test.end());
    parser.push(tail);
    const auto got = ParseAll(parser);
    ASSERT_FALSE(got.empty());
    // Only the last frame is checked, since the zeros may round off frames of their own first.
    EXPECT_EQ(got.back(), std::make_pair(std::uint8_t{0x47}, std::uint8_t{0x00}));
    EXPECT_EQ(parser.buffered(), 0u);
}

}  // namespace
}  // namespace orv::sim
