/*
 * Builds the text export in memory and writes it out. ExportText writes the optional title line,
 * then walks the ticked rows, where each chosen id yields a counter, a computed azimuth or
 * declination, or a list cell text padded by kPadding. WriteTextExport checks the format before
 * calling it, since the ids index kPadding directly. The two name helpers work on UTF-16 file
 * names.
 */
#include "orv/export/text_export.h"

#include <charconv>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "orv/survey/file_io.h"

namespace orv::exports {
namespace {

// How a quantity's field text is padded: with `always` blanks, or up to `width` when its
// length is one of the lengths in the `lengths` bit set.
struct Padding {
    // Bit n set means a text of length n is padded up to width.
    unsigned lengths = 0;
    std::size_t width = 0;
    std::size_t always = 0;
};

// Each length must be below 32 to fit the unsigned bit set.
constexpr unsigned Lengths(std::initializer_list<unsigned> lengths)
{
    unsigned bits = 0;
    for (unsigned n : lengths) bits |= 1u << n;
    return bits;
}

// Ids with no entry here get no padding at all.
constexpr std::array<Padding, kQuantityCount> kPadding = [] {
    std::array<Padding, kQuantityCount> p{};
    p[kQtyMd] = {Lengths({0, 4, 5, 6}), 7};
    p[kQtyInc] = {Lengths({4, 5}), 6};
    p[kQtyMagAzi] = {Lengths({3, 4, 5}), 6};
    p[kQtyGtf] = {Lengths({3, 4, 5}), 10};
    p[kQtyMtf] = {Lengths({3, 4, 5}), 10};
    p[kQtyDip] = {Lengths({3, 4, 5}), 8};
    p[kQtyGt] = {0, 0, 2};
    p[kQtyTemp] = {Lengths({3, 4, 5}), 8};
    p[kQtyVoltage] = {0, 0, 5};
    p[kQtyStdTime] = {0, 0, 1};
    p[kQtyTrueAzi] = {Lengths({3, 4, 5}), 6};
    p[kQtyDeclination] = {Lengths({3, 4}), 5};
    return p;
}();

// Blanks after a name in the title line, besides the one every name gets.
std::size_t TitleBlanks(int id)
{
    switch (id) {
    case kQtyMd: return 3;
    case kQtyInc: return 2;
    case kQtyDeclination: return 11;
    default: return 0;
    }
}

void AppendPadded(std::string& out, int id, std::string_view text)
{
    out.append(text);
    const Padding& p = kPadding[id];
    // The size < 32 test keeps the shift defined; e.g. INC "12.5" (length 4) becomes "12.5  ",
    // while "1.5" stays as it is.
    if (text.size() < 32 && (p.lengths >> text.size() & 1u) && text.size() < p.width)
        out.append(p.width - text.size(), ' ');
    out.append(p.always, ' ');
}

// printf's "%4d".
void AppendCounter(std::string& out, std::size_t counter)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, counter);
    const auto n = static_cast<std::size_t>(result.ptr - text);
    // Right-aligned in four places: 7 gives "   7", while 12345 is written whole.
    if (n < 4) out.append(4 - n, ' ');
    out.append(text, result.ptr);
}

}  // namespace

std::string ExportText(const ListRows& list, const ExportFormat& format, float declination)
{
    const std::span<const std::int32_t> ids = format.chosen();
    const char separator = format.separator();
    std::string out;
    if (format.exportTitle != 0) {
        for (const int id : ids) {
            out.append(QuantityName(id));
            out.push_back(separator);
            // E.g. "MD" with a comma separator yields "MD," and then four blanks.
            out.append(TitleBlanks(id) + 1, ' ');
        }
        out.append("\r\n");
    }

    const std::vector<std::size_t> rows = TickedRows(list);
    // The declination text is the same on every row, so it is formatted once.
    const std::string declinationText = DeclinationText(declination);
    out.reserve(out.size() + rows.size() * (ids.size() * 12 + 2));
    // Counts written lines from 1, independent of the list's own No. column.
    std::size_t counter = 1;
    for (const std::size_t row : rows) {
        for (const int id : ids) {
            switch (id) {
            case kQtyNo: AppendCounter(out, counter); break;
            case kQtyTrueAzi:
                AppendPadded(out, id, TrueAzimuthText(list.cellText(row, view::kColMagAzi), declination));
                break;
            case kQtyDeclination: AppendPadded(out, id, declinationText); break;
            // For a valid format only ids 0, 13 and 14 map to column -1, and those are handled
            // above.
            default: AppendPadded(out, id, list.cellText(row, ListColumnOfQuantity(id))); break;
            }
            // Every field, the last included, is followed by a blank and the separator, so each
            // line ends with them before CR LF.
            out.push_back(' ');
            out.push_back(separator);
        }
        out.append("\r\n");
        ++counter;
    }
    return out;
}

std::optional<Error> WriteTextExport(const std::filesystem::path& path, const ListRows& list,
                                     const ExportFormat& format, float declination)
{
    if (!IsValidFormat(format))
        return Error(ErrorKind::InvalidArgument, "The export settings are damaged; nothing was written.");
    const std::string text = ExportText(list, format, declination);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return ReplaceFileContents(path, std::span<const std::uint8_t>(bytes, text.size()));
}

// The names are taken as UTF-16, never through the system's narrow code page, so a name
// outside ASCII stays as it is on every system.
bool HasTextExportExtension(const std::filesystem::path& path)
{
    const std::u16string name = path.filename().u16string();
    // The last dot decides: "a.b.txt" and ".txt" qualify, while "report.Txt" and a name without a
    // dot do not.
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos) return false;
    const std::u16string_view extension = std::u16string_view(name).substr(dot + 1);
    return extension == u"txt" || extension == u"TXT";
}

std::filesystem::path LowerCaseFileName(const std::filesystem::path& path)
{
    // A path ending in a separator has no file name and comes back unchanged.
    if (!path.has_filename()) return path;
    std::u16string name = path.filename().u16string();
    for (char16_t& c : name)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    std::filesystem::path result = path;
    result.replace_filename(std::filesystem::path(name));
    return result;
}

}  // namespace orv::exports
