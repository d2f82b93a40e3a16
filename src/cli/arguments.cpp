/*
 * Supports orv-cli's argument handling with a cursor over the arguments, a test for option words,
 * number scans and UTF-8/UTF-16 conversion. Every failure throws UsageError naming the option or
 * field, so the command reports it together with its usage text. ScanFloat builds on ScanNumber
 * and adds a range check. For valid input the two conversions undo each other.
 */
#include "arguments.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "command.h"
#include "orv/survey/number_scan.h"

namespace orv::cli {

const std::string& ArgCursor::valueOf(std::string_view option)
{
    // Checking done() first turns a missing value into a usage error such as "--temp needs a
    // value", instead of the out_of_range exception that next() would raise from at().
    if (done()) throw UsageError(std::string(option) + " needs a value");
    return next();
}

bool IsOption(std::string_view arg)
{
    // A lone "-" is not an option, and neither is "-5" or "-.5"; "-o" and "--port" are.
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] == '.' || (arg[1] >= '0' && arg[1] <= '9'));
}

double ScanNumber(std::string_view text, std::string_view what)
{
    if (const auto value = ScanLeadingNumber(text)) return *value;
    throw UsageError(std::string(what) + ": \"" + std::string(text) + "\" is not a number");
}

float ScanFloat(std::string_view text, std::string_view what)
{
    const double value = ScanNumber(text, what);
    // FitsStoredType rejects infinities, NaN and magnitudes beyond a float's range, so the cast
    // below never overflows.
    if (!FitsStoredType(value, StoredType::Float))
        throw UsageError(std::string(what) + ": \"" + std::string(text) +
                         "\" is not a finite number a survey can keep (at most 3.40282e+38 either way)");
    return static_cast<float>(value);
}

std::u16string Utf16FromUtf8(std::string_view text, std::string_view what)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // continuation bytes after the lead byte; -1 for a byte that cannot lead
        const int extra = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
        // Also refuses a lead byte with too few bytes left after it; for example, 0xE2 as the
        // second-last byte leaves 2 bytes, one short of the 3 it needs.
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra))
            throw UsageError(std::string(what) + ": the text is not valid UTF-8");
        // Keeps the lead's payload bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07
        // for four.
        std::uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int j = 1; j <= extra; ++j) {
            const auto c = static_cast<unsigned char>(text[i + j]);
            if ((c & 0xC0) != 0x80) throw UsageError(std::string(what) + ": the text is not valid UTF-8");
            cp = cp << 6 | (c & 0x3F);
        }
        // Two-byte overlongs need no check here, because leads 0xC0 and 0xC1 were already refused.
        // Surrogate code points are rejected, and so is anything above U+10FFFF; for example, F4
        // 90 80 80 decodes to 0x110000.
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            throw UsageError(std::string(what) + ": the text is not valid UTF-8");
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // Splits into a surrogate pair; for example, U+1F600 leaves 0xF600, giving 0xD83D and
            // then 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 | cp >> 10));
            out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
        }
        i += 1 + static_cast<std::size_t>(extra);
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        // Two units combine only when a high surrogate is directly followed by a low one.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // An unpaired surrogate is written as U+FFFD, three bytes in UTF-8.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace orv::cli
