/*
 * Converts UTF-8 text to UTF-16 code units for the workbook writers, one sequence at a time. Any
 * malformed sequence becomes U+FFFD instead of failing the whole text.
 */
#include "orv/workbook/sheet_block.h"

namespace orv::workbook {

std::u16string Utf16OfUtf8(std::string_view text)
{
    std::u16string out;
    // UTF-16 never needs more code units than UTF-8 has bytes, so this reserve is always enough.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80)
            cp = lead;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, cp = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, cp = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, cp = lead & 0x07;
        else
            extra = -1;
        bool ok = extra >= 0;
        if (ok) {
            for (int k = 1; k <= extra; ++k) {
                if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        constexpr char32_t kMinOf[] = {0, 0x80, 0x800, 0x10000};
        // kMinOf rejects overlong forms: for example, C0 80 decodes to 0, which is below 0x80. It
        // is indexed only after ok holds, so extra is never -1 there. Code points above U+10FFFF
        // and lone surrogates are refused too.
        if (!ok || cp < kMinOf[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            // Only the lead byte is skipped, so the bytes after it are read again as sequences of
            // their own; for example, two stray 0x80 bytes give two U+FFFD.
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        // Code points above the BMP become a surrogate pair. For example, U+1F600 minus 0x10000 is
        // 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

}  // namespace orv::workbook
