#include "orv/device/reply_scanner.h"

#include <algorithm>
#include <array>

#include "orv/device/frame_codec.h"

namespace orv::device {

namespace {

// Short form: FF x5, C6, kind | code | n | payload | xor of bytes 5 .. 8+n.
constexpr std::size_t kShortHeaderSize = 7;
constexpr std::size_t kShortLengthAt = 8;
constexpr std::size_t kShortOverhead = 10;
constexpr std::size_t kShortChecksumFrom = 5;

// Long form: FF x11, E1 00 | byte 13 | n | payload | xor of bytes 11 .. 14+n.
constexpr std::size_t kLongHeaderSize = 13;
constexpr std::size_t kLongLengthAt = 14;
constexpr std::size_t kLongOverhead = 16;
constexpr std::size_t kLongChecksumFrom = 11;

struct HeaderForm {
    std::span<const std::uint8_t> pattern;
    std::size_t lengthAt;
    std::size_t overhead;
    std::size_t checksumFrom;
};

constexpr std::array<std::uint8_t, kShortHeaderSize> kShort01{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC6, 0x01};
constexpr std::array<std::uint8_t, kShortHeaderSize> kShort40{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC6, 0x40};
constexpr std::array<std::uint8_t, kShortHeaderSize> kShort41{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC6, 0x41};
constexpr std::array<std::uint8_t, kLongHeaderSize> kLong{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0xFF, 0xE1, 0x00};

constexpr std::array<HeaderForm, 4> kForms{{
    {kShort01, kShortLengthAt, kShortOverhead, kShortChecksumFrom},
    {kLong, kLongLengthAt, kLongOverhead, kLongChecksumFrom},
    {kShort40, kShortLengthAt, kShortOverhead, kShortChecksumFrom},
    {kShort41, kShortLengthAt, kShortOverhead, kShortChecksumFrom},
}};

// The frame length when a whole frame of this form with a matching checksum starts at
// `at`, else 0.
std::size_t MatchAt(std::span<const std::uint8_t> held, std::size_t at, const HeaderForm& form)
{
    const std::size_t avail = held.size() - at;
    if (avail <= form.lengthAt) return 0;
    if (!std::equal(form.pattern.begin(), form.pattern.end(), held.begin() + at)) return 0;
    const std::size_t total = held[at + form.lengthAt] + form.overhead;
    if (avail < total) return 0;
    const auto covered = held.subspan(at + form.checksumFrom, total - 1 - form.checksumFrom);
    return FrameChecksum(covered) == held[at + total - 1] ? total : 0;
}

}  // namespace

std::optional<FrameSpan> FindReplyFrame(std::span<const std::uint8_t> held)
{
    for (std::size_t p = 0; p < held.size(); ++p) {
        if (held[p] != 0xFF) continue;  // every header starts with FF
        for (const HeaderForm& form : kForms) {
            if (const std::size_t total = MatchAt(held, p, form)) return FrameSpan{p, total};
        }
    }
    return std::nullopt;
}

}  // namespace orv::device
