#include "orv/sim/command_parser.h"

#include "orv/device/frame_codec.h"

namespace orv::sim {
namespace {

constexpr std::size_t kHeader = 10;  // preamble, address, class, code, length

enum class Candidate { None, Incomplete, Bad, Good };

// What the bytes from position p hold.
Candidate Inspect(const std::vector<std::uint8_t>& buf, std::size_t p, std::size_t& total)
{
    const std::size_t avail = buf.size() - p;
    for (std::size_t i = 0; i < 6; ++i) {
        if (i >= avail) return Candidate::Incomplete;
        if (buf[p + i] != 0xFF) return Candidate::None;
    }
    if (avail < 7) return Candidate::Incomplete;
    if (buf[p + 6] != 0x01) return Candidate::None;
    if (avail < kHeader) return Candidate::Incomplete;
    total = kHeader + buf[p + 9] + 1;
    if (avail < total) return Candidate::Incomplete;
    const auto covered = std::span(buf).subspan(p + 6, total - 7);
    return device::FrameChecksum(covered) == buf[p + total - 1] ? Candidate::Good : Candidate::Bad;
}

}  // namespace

void CommandParser::push(std::span<const std::uint8_t> bytes)
{
    m_buf.insert(m_buf.end(), bytes.begin(), bytes.end());
}

std::optional<CommandFrame> CommandParser::next()
{
    // The earliest position that may still become a frame; everything before it is noise.
    std::size_t keepFrom = m_buf.size();
    for (std::size_t p = 0; p < m_buf.size(); ++p) {
        std::size_t total = 0;
        switch (Inspect(m_buf, p, total)) {
        case Candidate::Good: {
            CommandFrame f;
            f.deviceClass = m_buf[p + 7];
            f.code = m_buf[p + 8];
            f.payload.assign(m_buf.begin() + static_cast<std::ptrdiff_t>(p + kHeader),
                             m_buf.begin() + static_cast<std::ptrdiff_t>(p + total - 1));
            m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(p + total));
            return f;
        }
        case Candidate::Incomplete:
            // Keep waiting for it, but a complete frame further on (the candidate was noise
            // with a large length byte) is still taken.
            if (keepFrom == m_buf.size()) keepFrom = p;
            break;
        case Candidate::None:
        case Candidate::Bad: break;
        }
    }
    m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(keepFrom));
    return std::nullopt;
}

}  // namespace orv::sim
