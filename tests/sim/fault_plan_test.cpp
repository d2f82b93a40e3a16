/*
 * Exercises the Simulator's FaultPlan on the probe's 32-frame reply to a parameter read. Dropped
 * frames vanish, corrupted ones fail their checksum, noise and chunking wrap each frame without
 * changing it, and stopAfter or hangUpAfter cut the stream off. The block index in each frame's
 * payload shows which frames got through.
 */
#include <gtest/gtest.h>

#include "orv/device/frame_codec.h"
#include "orv/sim/simulator.h"
#include "reply_frames.h"

namespace orv::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The probe's reply to a parameter read is 32 frames of 44 bytes, numbered 1..32.
const Bytes kReadParameters = device::BuildCommandFrame(device::kClassProbe, 0x31);
constexpr std::size_t kBlockFrame = 44;

// The built-in scenario with a clock that always reads zero, so the replies do not depend on when
// the test runs.
Simulator Make(FaultPlan plan)
{
    return Simulator(BuildScenario({}), std::move(plan), [] { return DeviceSeconds{0}; });
}

// The first payload word, at frame offset 9, is the block index.
std::vector<std::uint16_t> BlockIndices(const std::vector<test::Reply>& replies)
{
    std::vector<std::uint16_t> out;
    for (const auto& r : replies) out.push_back(r.at<std::uint16_t>(9));
    return out;
}

// Indices from `from` up to but not including `to`, leaving out those in skip; Range(0, 4, {1})
// gives 0, 2, 3.
std::vector<std::uint16_t> Range(std::uint16_t from, std::uint16_t to, std::initializer_list<std::uint16_t> skip = {})
{
    std::vector<std::uint16_t> out;
    for (std::uint16_t i = from; i < to; ++i)
        if (std::find(skip.begin(), skip.end(), i) == skip.end()) out.push_back(i);
    return out;
}

TEST(FaultPlan, DroppedFramesAreMissingAndCorruptedOnesFailTheirChecksum)
{
    Simulator sim = Make({.drop = {1, 5}, .corrupt = {3}});
    const Bytes out = sim.feed(kReadParameters);
    // Frames 1 and 5 are dropped, so 30 of the 32 are written.
    ASSERT_EQ(out.size(), 30 * kBlockFrame);
    // Frame 3 (block 2) is now the second frame written.
    const std::span<const std::uint8_t> third(out.data() + kBlockFrame, kBlockFrame);
    // The checksum covers bytes 5 through 42 and sits in byte 43; the first frame written, frame
    // 2, must still pass.
    EXPECT_NE(device::FrameChecksum(third.subspan(5, kBlockFrame - 6)), third.back());
    EXPECT_EQ(device::FrameChecksum(std::span(out).subspan(5, kBlockFrame - 6)), out[kBlockFrame - 1]);
    std::vector<std::uint16_t> indices;
    for (std::size_t at = 0; at < out.size(); at += kBlockFrame) indices.push_back(out[at + 9]);
    // Only the low byte of each index is compared. Frames 2 to 32 carry blocks 1 to 31, and block
    // 4 went with frame 5.
    std::vector<std::uint16_t> expected = Range(1, 32, {4});
    expected[1] ^= 0x5A;  // the corrupted byte is block 2's index
    EXPECT_EQ(indices, expected);
    EXPECT_EQ(sim.framesProduced(), 32u);  // dropped frames count too
}

TEST(FaultPlan, NoiseAndChunksLeaveTheFramesIntact)
{
    Simulator sim = Make({.noiseBytes = 5, .chunkSize = 7});
    const auto chunks = sim.feedChunks(kReadParameters);
    Bytes joined;
    for (const auto& c : chunks) {
        EXPECT_LE(c.size(), 7u);
        joined.insert(joined.end(), c.begin(), c.end());
    }
    // 32 frames of 44 bytes, each behind 5 noise bytes, in pieces of 7.
    EXPECT_EQ(joined.size(), 32 * (kBlockFrame + 5));
    // The count expects each 49-byte run of noise and frame to be cut on its own: 49 / 7 rounds up
    // to 7 chunks, 224 in all.
    EXPECT_EQ(chunks.size(), 32 * ((kBlockFrame + 5 + 6) / 7));
    Bytes clean;
    // Skipping the 5 noise bytes ahead of each frame leaves the frames back to back for the strict
    // split.
    for (std::size_t at = 0; at < joined.size(); at += kBlockFrame + 5)
        clean.insert(clean.end(), joined.begin() + static_cast<std::ptrdiff_t>(at + 5),
                     joined.begin() + static_cast<std::ptrdiff_t>(at + 5 + kBlockFrame));
    EXPECT_EQ(BlockIndices(test::SplitReplies(clean)), Range(0, 32));
}

TEST(FaultPlan, StoppingAndHangingUpEndTheStream)
{
    Simulator quiet = Make({.stopAfter = 10});
    EXPECT_EQ(BlockIndices(test::SplitReplies(quiet.feed(kReadParameters))), Range(0, 10));
    // After stopAfter the simulator answers nothing more, yet the line stays up.
    EXPECT_TRUE(quiet.feed(device::BuildCommandFrame(device::kClassProbe, 0x00)).empty());
    EXPECT_FALSE(quiet.hungUp());

    Simulator gone = Make({.drop = {2}, .hangUpAfter = 4});
    // Four frames count toward hangUpAfter, but frame 2 was dropped, so only blocks 0, 2 and 3
    // arrive.
    EXPECT_EQ(BlockIndices(test::SplitReplies(gone.feed(kReadParameters))), Range(0, 4, {1}));
    EXPECT_TRUE(gone.hungUp());
    EXPECT_TRUE(gone.feed(device::BuildCommandFrame(device::kClassProbe, 0x00)).empty());
}

}  // namespace
}  // namespace orv::sim
