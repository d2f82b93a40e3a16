#pragma once
// Device side of the wire: turns the byte stream a device receives into command frames.
//
//   FF FF FF FF FF FF | 01 | class | code | n | payload[n] | xor of address .. payload
//
// Bytes that are not part of a well-formed frame (line noise, frames with a wrong
// checksum or address) are skipped. The parser holds at most one frame's worth of bytes
// from the earliest unfinished candidate on, so its memory stays bounded whatever it is fed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orv::sim {

struct CommandFrame {
    std::uint8_t deviceClass = 0;  // 0x46 probe, 0x47 Synchronizer
    std::uint8_t code = 0;
    std::vector<std::uint8_t> payload;
};

class CommandParser
{
public:
    // Largest command frame: 11 bytes of framing and a 255-byte payload.
    static constexpr std::size_t kMaxFrame = 266;

    // Appends received bytes.
    void push(std::span<const std::uint8_t> bytes);

    // The next complete frame with a matching checksum, oldest first; none when the
    // bytes held do not (yet) contain one.
    std::optional<CommandFrame> next();

    // Bytes held (for tests of the bound).
    std::size_t buffered() const { return m_buf.size(); }

private:
    std::vector<std::uint8_t> m_buf;
};

}  // namespace orv::sim
