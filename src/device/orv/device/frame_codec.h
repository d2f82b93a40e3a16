#pragma once
// Wire format shared by the probe and the Synchronizer (9600 8N1).
//
// Command frame (computer -> device), n + 11 bytes:
//   FF FF FF FF FF FF | 01 (address) | class (46 probe, 47 Synchronizer) | code | n | payload[n] | xor
//   The checksum is the XOR of address, class, code, n and the payload.
//
// Reply frame (device -> computer), short form, n + 10 bytes:
//   FF FF FF FF FF | C6 | kind (01, 40 or 41) | code | n | payload[n] | xor of bytes 5 .. 8+n
// Long form, n + 16 bytes (accepted and consumed, carries nothing the program reads):
//   FF x 11 | E1 | 00 | (byte 13) | n | payload[n] | xor of bytes 11 .. 14+n
//
// Multi-byte fields are little-endian; time fields are packed BCD, one byte per quantity,
// years as their last two digits.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orv::device {

inline constexpr std::uint8_t kClassProbe = 0x46;
inline constexpr std::uint8_t kClassSync = 0x47;

// Command codes; a reply carries the code of the command it answers, except the
// Synchronizer's read, whose count and records come back under kSyncRecords.
namespace code {
inline constexpr std::uint8_t kTest = 0x00;
inline constexpr std::uint8_t kClear = 0x02;       // erase the device's memory
inline constexpr std::uint8_t kReadStored = 0x03;  // probe history / Synchronizer stations
inline constexpr std::uint8_t kInfo = 0x04;
inline constexpr std::uint8_t kWriteDelay = 0x05;
inline constexpr std::uint8_t kToolFace = 0x09;
inline constexpr std::uint8_t kSetTime = 0x0E;
inline constexpr std::uint8_t kSyncRecords = 0x13;
inline constexpr std::uint8_t kRealTime = 0x19;
inline constexpr std::uint8_t kReadTime = 0x21;
inline constexpr std::uint8_t kParams = 0x31;
}  // namespace code

// XOR of the bytes.
std::uint8_t FrameChecksum(std::span<const std::uint8_t> bytes);

// A complete command frame for the given device class, code and payload.
std::vector<std::uint8_t> BuildCommandFrame(std::uint8_t deviceClass, std::uint8_t code,
                                            std::span<const std::uint8_t> payload = {});

// A short-form reply frame (kind 0x01, 0x40 or 0x41), as a device sends it.
std::vector<std::uint8_t> BuildReplyFrame(std::uint8_t code, std::span<const std::uint8_t> payload,
                                          std::uint8_t kind = 0x01);

// Blank-separated two-digit hexadecimal tokens to bytes; a lone digit at the end is
// ignored, any other character ends the text.
std::vector<std::uint8_t> HexTextToBytes(std::string_view text);

// Packed BCD: 0x59 -> 59; nibbles above 9 are not rejected (0x5A -> 60).
int BcdToInt(std::uint8_t bcd);
// 24 -> 0x24, 2024 -> 0x2024 (callers keep the low byte).
int IntToBcd(int value);

// The fixed command texts.
inline constexpr std::string_view kProbeToolFaceText = " FF FF FF FF FF FF 01 46 09 00 4E";
inline constexpr std::string_view kSyncTestText = "FF FF FF FF FF FF 01 47 00 00 46";
inline constexpr std::string_view kSyncReadText = "FF FF FF FF FF FF 01 47 03 00 45";
inline constexpr std::string_view kSyncClearText = "FF FF FF FF FF FF 01 47 02 00 44";

}  // namespace orv::device
