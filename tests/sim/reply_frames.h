#pragma once
// Splits a device's reply stream into short-form frames, checking each one strictly.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "orv/device/frame_codec.h"
#include "orv/survey/byte_io.h"

namespace orv::sim::test {

struct Reply {
    std::uint8_t kind = 0;
    std::uint8_t code = 0;
    std::vector<std::uint8_t> frame;  // the whole frame; payload byte k is frame[9 + k]

    std::size_t size() const { return frame.size(); }
    template <typename T>
    T at(std::size_t offset) const
    {
        EXPECT_LE(offset + sizeof(T), frame.size());
        return offset + sizeof(T) <= frame.size() ? LoadLE<T>(frame.data() + offset) : T{};
    }
};

// Every byte must belong to a well-formed frame; anything else fails the test.
inline std::vector<Reply> SplitReplies(std::span<const std::uint8_t> bytes)
{
    std::vector<Reply> out;
    std::size_t p = 0;
    while (p < bytes.size()) {
        const auto rest = bytes.subspan(p);
        if (rest.size() < 10) {
            ADD_FAILURE() << "trailing " << rest.size() << " bytes at " << p;
            break;
        }
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(rest[i], 0xFF) << "preamble byte " << i << " at " << p;
        EXPECT_EQ(rest[5], 0xC6) << "at " << p;
        const std::size_t total = rest[8] + 10u;
        if (rest.size() < total) {
            ADD_FAILURE() << "frame at " << p << " is cut short";
            break;
        }
        EXPECT_EQ(device::FrameChecksum(rest.subspan(5, total - 6)), rest[total - 1]) << "checksum at " << p;
        out.push_back({rest[6], rest[7], std::vector<std::uint8_t>(rest.begin(), rest.begin() + total)});
        p += total;
    }
    return out;
}

}  // namespace orv::sim::test
