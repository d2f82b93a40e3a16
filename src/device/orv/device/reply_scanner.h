#pragma once
// Finds the first complete reply frame with a matching checksum in the bytes held.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orv::device {

struct FrameSpan {
    std::size_t start = 0;   // offset of the frame's first byte in the bytes held
    std::size_t length = 0;  // total frame length (header, payload and checksum)
};

// Scans position by position from the start; at each position the headers are tried in
// the order short 01, long, short 40, short 41. A header counts only when its whole
// frame is held and the checksum matches; otherwise the scan goes on.
std::optional<FrameSpan> FindReplyFrame(std::span<const std::uint8_t> held);

}  // namespace orv::device
