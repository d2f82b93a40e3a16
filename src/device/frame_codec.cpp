/*
 * Builds the byte frames sent to the devices, and the reply frames in the form the devices send
 * back. Both carry an XOR checksum over everything after the 0xFF preamble. Also turns hex text
 * into bytes and converts the BCD time fields used in these frames.
 */
#include "orv/device/frame_codec.h"

namespace orv::device {

// Plain XOR of every byte; an empty span gives 0, and {0x01, 0x03} gives 0x02.
std::uint8_t FrameChecksum(std::span<const std::uint8_t> bytes)
{
    std::uint8_t x = 0;
    for (std::uint8_t b : bytes) x ^= b;
    return x;
}

std::vector<std::uint8_t> BuildCommandFrame(std::uint8_t deviceClass, std::uint8_t code,
                                            std::span<const std::uint8_t> payload)
{
    // Layout: six 0xFF, 0x01, device class, code, payload length, payload, then the checksum. The
    // checksum leaves the preamble out.
    std::vector<std::uint8_t> f(6, 0xFF);
    f.push_back(0x01);
    f.push_back(deviceClass);
    f.push_back(code);
    f.push_back(static_cast<std::uint8_t>(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(FrameChecksum(std::span(f).subspan(6)));
    return f;
}

std::vector<std::uint8_t> BuildReplyFrame(std::uint8_t code, std::span<const std::uint8_t> payload, std::uint8_t kind)
{
    // Five 0xFF then 0xC6 puts the code at index 7 and the payload at index 9, which are the
    // offsets DispatchReply and the reply handlers read.
    std::vector<std::uint8_t> f(5, 0xFF);
    f.push_back(0xC6);
    f.push_back(kind);
    f.push_back(code);
    f.push_back(static_cast<std::uint8_t>(payload.size()));
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(FrameChecksum(std::span(f).subspan(5)));
    return f;
}

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

// Spaces are skipped and digits are taken in pairs. A non-hex character or a lone last digit ends
// parsing, and the bytes read so far are returned: "FF 0a1" gives {0xFF, 0x0A}.
std::vector<std::uint8_t> HexTextToBytes(std::string_view text)
{
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const int hi = HexDigit(text[i]);
        if (hi < 0 || i + 1 >= text.size()) break;
        const int lo = HexDigit(text[i + 1]);
        if (lo < 0) break;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

int BcdToInt(std::uint8_t bcd)
{
    return (bcd >> 4) * 10 + (bcd & 0x0F);
}

int IntToBcd(int value)
{
    int result = 0;
    // Each decimal digit goes into its own nibble: 59 gives 0x59. Zero or a negative value gives
    // 0.
    for (int shift = 0; value > 0; shift += 4, value /= 10) result += (value % 10) << shift;
    return result;
}

}  // namespace orv::device
