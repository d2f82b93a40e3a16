#pragma once
// Reading a command's arguments: options with values, numbers as a "%lf" scan reads
// them, and text in UTF-8.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orv::cli {

// Walks a command's arguments in order. Running out of values is a usage error.
class ArgCursor
{
public:
    explicit ArgCursor(const std::vector<std::string>& args) : m_args(args) {}
    bool done() const { return m_pos == m_args.size(); }
    const std::string& next() { return m_args.at(m_pos++); }
    // The value that must follow `option`.
    const std::string& valueOf(std::string_view option);

private:
    const std::vector<std::string>& m_args;
    std::size_t m_pos = 0;
};

// True for "--name" style words; "-5" or "-.5" are numbers, not options.
bool IsOption(std::string_view arg);

// The leading number of `text` as a "%lf" scan reads it: blanks, then an optional sign,
// digits with an optional point and exponent, or "inf"/"nan"; whatever follows is
// ignored. A text with no leading number is a usage error naming `what`.
double ScanNumber(std::string_view text, std::string_view what);

// A number kept as a float in a survey: as ScanNumber, and an infinity, a NaN or a value
// beyond a float's range is a usage error naming `what` too.
float ScanFloat(std::string_view text, std::string_view what);

// UTF-8 to UTF-16 code units; malformed UTF-8 is a usage error naming `what`.
std::u16string Utf16FromUtf8(std::string_view text, std::string_view what);

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace orv::cli
