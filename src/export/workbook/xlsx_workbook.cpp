/*
 * Writes a rectangular block of cells, anchored at A1, into a named sheet of an Excel .xlsx
 * package and returns the rewritten zip bytes; the package is either an existing file or a new
 * minimal workbook. WriteXlsxWorkbook unzips the entries into a Package and follows the package
 * relationships to the workbook part and its relationships. It finds the sheet by name, ignoring
 * case, or adds one through AddSheet, then hands the sheet's parsed document to a SheetMerger. The
 * merger takes the block's rows out of the DOM, keeps their attributes, styles and the cells right
 * of the block, and splices freshly written row text into the serialized sheet at a
 * processing-instruction mark. When a replaced cell held a formula the calculation chain is
 * dropped, and the workbook, its relationships and content types are serialized back only when
 * they changed.
 */
#include "orv/workbook/xlsx_workbook.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "orv/workbook/zip_container.h"

namespace orv::workbook {
namespace {

// Content type given to each sheet part that AddSheet registers in [Content_Types].xml.
constexpr const char* kWorksheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
// Relationship type written for a new sheet; the lookup side only checks that a type ends in
// "/worksheet".
constexpr const char* kWorksheetRelation =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
// Namespace for the sheet's relationship id attribute when no existing sheet supplies a prefix and
// namespace of its own.
constexpr const char* kRelationsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// parse_declaration keeps the XML declaration node so serialization writes it back;
// parse_ws_pcdata keeps whitespace-only text, so a cell whose text is all blanks survives a load
// and save.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

// `what` should read as a clause, since a period is appended, e.g. "The workbook file is damaged:
// a row has a bad number."
Error Damaged(const std::string& what)
{
    return Error(ErrorKind::BadFormat, "The workbook file is damaged: " + what + ".");
}

// Strips a namespace prefix: "x:row" gives "row", and an unprefixed name is returned whole. The
// view points into `name`, so it lives only as long as that string.
std::string_view LocalName(const char* name)
{
    const std::string_view n(name);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Returns the prefix with its colon, "x:" for "x:row", or an empty string, so it can be put
// straight in front of a local name to build an element under the same prefix.
std::string PrefixOf(const char* name)
{
    const std::string_view n(name);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(n.substr(0, colon + 1));
}

// First element child with that local name under any prefix; namespace URIs are not compared. An
// empty node, which tests false, is returned when none matches.
pugi::xml_node Child(pugi::xml_node parent, std::string_view local)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && LocalName(n.name()) == local) return n;
    return {};
}

// An attribute by local name ("id" finds "r:id").
pugi::xml_attribute PrefixedAttribute(pugi::xml_node node, std::string_view local)
{
    // Only attributes that carry a prefix are considered, so an unprefixed "id" does not match;
    // the first in document order wins.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (std::string_view(a.name()).find(':') != std::string_view::npos && LocalName(a.name()) == local) return a;
    return {};
}

// ASCII-only case folding: only a–z are raised and every other byte must match exactly, so names
// with non-ASCII letters compare case-sensitively. Lengths must be equal.
bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

// "A1" references, rows and columns from 0.
struct CellRef {
    std::uint32_t row, column;
};

// Accepts one to three letters then one to seven digits and nothing else, e.g. "AB12" gives column
// 1*26+2 = 28 and row 12, returned as {11, 27}. Letters of either case are accepted; "$" signs,
// ranges, a zero row, or a column or row beyond the workbook limits give nullopt.
std::optional<CellRef> ParseCellRef(std::string_view text)
{
    std::size_t i = 0;
    std::uint32_t column = 0;
    while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) {
        // Clearing bit 0x20 maps a lower-case ASCII letter to its upper-case form and leaves
        // upper-case ones unchanged.
        const char c = static_cast<char>(text[i] & ~0x20);
        column = column * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
        // The fourth letter is rejected by the count, so the column value never grows past three
        // letters' worth.
        if (column > kXlsxMaxColumns || ++i > 3) return std::nullopt;
    }
    std::uint32_t row = 0;
    // `digits` is the index where the digits start, so `i - digits` counts the digits read so far.
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        row = row * 10 + static_cast<std::uint32_t>(text[i] - '0');
        if (row > kXlsxMaxRows || ++i - digits > 7) return std::nullopt;
    }
    // Both parts are required and the whole text must be consumed, so "A", "12" and "A1x" all
    // fail.
    if (column == 0 || row == 0 || i != text.size()) return std::nullopt;
    return CellRef{row - 1, column - 1};
}

// Bijective base-26: column 27 gives n = 28, first letter (27 % 26) 'B', then n = 27 / 26 = 1
// gives 'A', so "AB". Letters go in at the front because the lowest digit comes out first.
std::string ColumnLetters(std::uint32_t column)
{
    std::string letters;
    for (std::uint32_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// Zero-based row and column to an A1 name; CellName(2, 4) is "E3".
std::string CellName(std::uint32_t row, std::uint32_t column)
{
    return ColumnLetters(column) + std::to_string(row + 1);
}

// pugixml output sink appending the serialized bytes to a caller-owned vector, which must outlive
// the writer.
struct VectorWriter : pugi::xml_writer {
    std::vector<std::uint8_t>& out;
    explicit VectorWriter(std::vector<std::uint8_t>& o) : out(o) {}
    void write(const void* data, size_t size) override
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }
};

// Writes the whole document without indentation as UTF-8, including the declaration that
// kParseOptions kept.
std::vector<std::uint8_t> Serialize(const pugi::xml_document& doc)
{
    std::vector<std::uint8_t> out;
    VectorWriter writer(out);
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A workbook without sheets; the merge adds "Sheet1" as it adds a missing sheet.
std::vector<ZipEntry> NewWorkbookEntries()
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // Since rId1 of the workbook relationships is taken by styles, the first sheet AddSheet adds
    // to this package becomes rId2 with part xl/worksheets/sheet1.xml.
    return {
        {"[Content_Types].xml",
         Bytes(xml +
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
               "<Override PartName=\"/xl/styles.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
               "</Types>")},
        {"_rels/.rels",
         Bytes(xml + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                     "Target=\"xl/workbook.xml\"/>"
                     "</Relationships>")},
        {"xl/workbook.xml",
         Bytes(xml + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<bookViews><workbookView/></bookViews><sheets/></workbook>")},
        {"xl/_rels/workbook.xml.rels",
         Bytes(xml + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                     "Target=\"styles.xml\"/>"
                     "</Relationships>")},
        {"xl/styles.xml",
         Bytes(xml +
               "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
               "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
               "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
               "patternType=\"gray125\"/></fill></fills>"
               "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
               "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
               "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
               "</styleSheet>")},
    };
}

// Body of a newly added sheet: an empty sheetData for the merger to fill and a dimension of A1
// that the merger overwrites.
std::vector<std::uint8_t> EmptySheetPart()
{
    return Bytes("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
                 "<sheetFormatPr defaultRowHeight=\"12.75\"/><sheetData/>"
                 "<pageMargins left=\"0.75\" right=\"0.75\" top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/>"
                 "</worksheet>");
}

// The parts of the package, found by name without regard to letter case.
class Package
{
public:
    // Takes ownership of the unzipped entries; pointers returned by find stay valid only until
    // store appends or remove erases.
    explicit Package(std::vector<ZipEntry> entries) : m_entries(std::move(entries)) {}

    // An exact name match is preferred; only when none exists is the first case-insensitive match
    // returned.
    ZipEntry* find(std::string_view name)
    {
        for (ZipEntry& e : m_entries)
            if (e.name == name) return &e;
        for (ZipEntry& e : m_entries)
            if (SameNameIgnoringCase(e.name, name)) return &e;
        return nullptr;
    }

    // Parses the part into `doc`. A missing part is reported as not being a workbook at all, while
    // a part that fails to parse or has no root element is reported as damaged.
    std::optional<Error> load(std::string_view name, pugi::xml_document& doc)
    {
        ZipEntry* entry = find(name);
        if (!entry)
            return Error(ErrorKind::BadFormat,
                         "The file is not an Excel workbook: part " + std::string(name) + " is missing.");
        if (!doc.load_buffer(entry->data.data(), entry->data.size(), kParseOptions) || !doc.document_element())
            return Damaged("part " + std::string(name) + " is not well-formed XML");
        return std::nullopt;
    }

    // Replaces the data of a part matched as find matches, keeping its stored name; otherwise
    // appends a new entry under `name`.
    void store(std::string_view name, std::vector<std::uint8_t> data)
    {
        if (ZipEntry* e = find(name))
            e->data = std::move(data);
        else
            m_entries.push_back(ZipEntry{std::string(name), std::move(data)});
    }

    // Erases the part find returns; a missing part is ignored.
    void remove(std::string_view name)
    {
        if (ZipEntry* e = find(name)) m_entries.erase(m_entries.begin() + (e - m_entries.data()));
    }

    std::vector<ZipEntry>& entries() { return m_entries; }

private:
    std::vector<ZipEntry> m_entries;
};

// Folder with its trailing slash, "xl/" for "xl/workbook.xml", or empty for a part at the root, so
// relative targets can be joined to it directly.
std::string FolderOf(std::string_view part)
{
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels" and "workbook.xml" gives
// "_rels/workbook.xml.rels".
std::string RelationsPartOf(std::string_view part)
{
    const auto slash = part.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return FolderOf(part) + "_rels/" + std::string(file) + ".rels";
}

// A relationship target as a part name: relative to `folder`, or absolute from the package root.
std::optional<std::string> ResolvePart(const std::string& folder, std::string_view target)
{
    // A leading slash drops the folder; the path is then split on slashes, empty and "." pieces
    // skipped and ".." popping one piece. With folder "xl/", "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml" and "/xl/a.xml" gives "xl/a.xml"; "../../a.xml" climbs above the
    // root and gives nullopt, as does a path with no pieces left.
    std::string path =
        !target.empty() && target.front() == '/' ? std::string(target.substr(1)) : folder + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // `<=` lets the piece after the final slash be processed; find returns npos there, which min
    // clamps to the end.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string piece = path.substr(start, slash - start);
        if (piece == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = slash + 1;
    }
    if (parts.empty()) return std::nullopt;
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// Matches the Id attribute exactly, case-sensitive, on Relationship elements under any prefix; an
// empty node when absent.
pugi::xml_node FindRelationship(pugi::xml_node relations, std::string_view id)
{
    for (pugi::xml_node r = relations.first_child(); r; r = r.next_sibling())
        if (r.type() == pugi::node_element && LocalName(r.name()) == "Relationship" && id == r.attribute("Id").value())
            return r;
    return {};
}

// Relationship types are matched this way by their final segment.
bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Text escaped for XML content or attribute values. Characters XML 1.0 cannot hold are
// written in the workbook's own "_xHHHH_" form.
void AppendEscaped(std::string& out, std::string_view text)
{
    // Works byte by byte, so UTF-8 sequences pass through unchanged since their bytes are 0x80 or
    // above as unsigned char. Tab, line feed and carriage return become character references so
    // they survive in attribute values, where an XML parser would otherwise normalize them to
    // blanks.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            // Other control characters become e.g. "_x0001_" for byte 1; c lies in 0..0x1F here,
            // so the cast keeps its value.
            if (static_cast<unsigned char>(c) < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "_x%04X_", static_cast<unsigned>(c));
                out += code;
            } else {
                out += c;
            }
        }
    }
}

// Like VectorWriter but into a std::string; used to capture the kept children of a row as text.
struct StringWriter : pugi::xml_writer {
    std::string& out;
    explicit StringWriter(std::string& o) : out(o) {}
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Writes the block into a worksheet part. The rows of the block are taken out of the
// document (keeping their attributes and the cells right of the block) and written back
// as text where they stood, which keeps a large export fast.
class SheetMerger
{
public:
    // One style slot per block cell, empty until a replaced cell with an "s" attribute fills it.
    // The merger holds a reference to the block, which must outlive it.
    explicit SheetMerger(const SheetBlock& block) : m_block(block), m_styles(block.rows() * block.columns) {}

    // True once any replaced cell had an <f> child, even if the merge then failed; the caller then
    // drops the calculation chain.
    bool removedFormula() const { return m_removedFormula; }

    // The steps run in this order: rows are taken out and rows below recorded, then the mark is
    // placed, the dimension set, the document serialized, and the generated rows written where the
    // mark stands. On error `out` is left untouched while `doc` may be partly changed.
    std::optional<Error> merge(pugi::xml_document& doc, std::vector<std::uint8_t>& out)
    {
        pugi::xml_node worksheet = doc.document_element();
        // The root is compared by local name only, so a part whose root is not a worksheet is
        // rejected here.
        if (LocalName(worksheet.name()) != "worksheet")
            return Error(ErrorKind::InvalidArgument, "The sheet to write is not a work sheet.");
        // Every generated element reuses the root's prefix so the new rows bind to the same
        // namespace as the existing markup.
        m_prefix = PrefixOf(worksheet.name());
        pugi::xml_node sheetData = Child(worksheet, "sheetData");
        if (!sheetData) return Damaged("a work sheet has no cell data");

        // Rows in order, each with its number; those of the block leave the document.
        std::uint32_t implied = 0;
        bool any = false;
        pugi::xml_node after;  // the first row below the block
        for (pugi::xml_node row = sheetData.first_child(); row;) {
            pugi::xml_node next = row.next_sibling();
            if (row.type() != pugi::node_element || LocalName(row.name()) != "row") {
                row = next;
                continue;
            }
            std::uint32_t number = implied + 1;
            if (pugi::xml_attribute r = row.attribute("r")) {
                char* end = nullptr;
                const unsigned long n = std::strtoul(r.value(), &end, 10);
                // The whole attribute must be decimal digits: empty text, trailing characters,
                // zero and values above kXlsxMaxRows are all reported as damaged.
                if (!*r.value() || *end || n == 0 || n > kXlsxMaxRows) return Damaged("a row has a bad number");
                number = static_cast<std::uint32_t>(n);
            }
            if (any && number <= implied) return Damaged("the rows of a sheet are out of order");
            if (number > kXlsxMaxRows) return Damaged("a sheet has too many rows");
            any = true;
            implied = number;
            // Block row indexes start at 0, so a 5-row block takes sheet rows 1 to 5 whatever
            // their cells; rows 6 and below stay in the document.
            if (number - 1 < m_block.rows()) {
                if (auto error = takeRow(row, number - 1)) return error;
                // The row leaves the DOM only after takeRow has captured what must survive, and
                // `next` was fetched before removal so the walk continues.
                sheetData.remove_child(row);
            } else {
                // Rows are ordered, so the first row past the block marks where the block's rows
                // must be inserted.
                if (!after) after = row;
                // An explicit number keeps this row's position independent of the rows written
                // before it.
                if (!row.attribute("r")) row.append_attribute("r") = std::to_string(number).c_str();
                if (auto error = extendByRow(row, number - 1)) return error;
            }
            row = next;
        }
        // The object's address makes a processing-instruction name unlikely to occur in the sheet;
        // it sits before the first row below the block, or at the end of sheetData when there is
        // none.
        const std::string mark = "orv-block-rows-" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
        pugi::xml_node placeholder =
            after ? sheetData.insert_child_before(pugi::node_pi, after) : sheetData.append_child(pugi::node_pi);
        placeholder.set_name(mark.c_str());
        // The block's full rectangle always counts in the dimension, even cells the sheet never
        // had; a 3-row, 2-column block adds A1 and B3.
        if (m_block.rows() > 0)
            include(0, 0), include(static_cast<std::uint32_t>(m_block.rows() - 1),
                                   static_cast<std::uint32_t>(m_block.columns - 1));
        // With a 3x2 block and a kept cell at column E in row 2 the range is A1 to E3, so ref
        // becomes "A1:E3"; a single cell is written without a colon and nothing at all gives "A1".
        // A sheet without a dimension element is left without one.
        if (pugi::xml_node dimension = Child(worksheet, "dimension")) {
            pugi::xml_attribute ref = dimension.attribute("ref");
            if (!ref) ref = dimension.append_attribute("ref");
            if (m_firstRow == UINT32_MAX)
                ref = "A1";
            else if (m_firstRow == m_lastRow && m_firstColumn == m_lastColumn)
                ref = CellName(m_firstRow, m_firstColumn).c_str();
            else
                ref = (CellName(m_firstRow, m_firstColumn) + ":" + CellName(m_lastRow, m_lastColumn)).c_str();
        }

        // The document around the block's rows, then the rows spliced in where the mark stands.
        const std::vector<std::uint8_t> text = Serialize(doc);
        // pugixml writes a processing instruction with no value as "<?name?>", which is the text
        // searched for.
        const std::string tag = "<?" + mark + "?>";
        const auto begin = std::search(text.begin(), text.end(), tag.begin(), tag.end());
        // Exactly one occurrence is required; a second copy of the tag anywhere in the text would
        // make the splice point ambiguous, so the merge stops as damaged.
        if (begin == text.end() || std::search(begin + 1, text.end(), tag.begin(), tag.end()) != text.end())
            return Damaged("a work sheet could not be rewritten");
        std::string rows;
        // About 40 bytes per cell as a starting capacity; the string grows past it when needed.
        rows.reserve(m_block.cells.size() * 40);
        appendRows(rows);
        out.clear();
        out.reserve(text.size() + rows.size());
        // Text before the mark, the generated rows, then the text after the mark with the tag
        // itself skipped.
        out.insert(out.end(), text.begin(), begin);
        out.insert(out.end(), rows.begin(), rows.end());
        out.insert(out.end(), begin + static_cast<std::ptrdiff_t>(tag.size()), text.end());
        return std::nullopt;
    }

private:
    // What survives of a sheet row inside the block, keyed by block row in m_keptRows and
    // re-emitted by appendRows.
    struct KeptRow {
        std::string attributes;  // written out, each with a leading blank
        std::string after;       // the children right of the block, written out
    };

    // Widens the used range; the UINT32_MAX starting values of the first row and column mean
    // nothing has been included yet.
    void include(std::uint32_t row, std::uint32_t column)
    {
        m_firstRow = std::min(m_firstRow, row);
        m_lastRow = std::max(m_lastRow, row);
        m_firstColumn = std::min(m_firstColumn, column);
        m_lastColumn = std::max(m_lastColumn, column);
    }

    // The column of each cell of a row, explicit or implied by the one before.
    template <typename Visit>
    std::optional<Error> forEachCell(pugi::xml_node row, std::uint32_t r, Visit visit)
    {
        // A first cell without "r" is column 0 and each later one is one past the cell before; an
        // explicit reference must name row `r` and columns must strictly rise, so after a cell at
        // B an unnumbered cell is column C.
        std::uint32_t implied = 0;
        bool first = true;
        for (pugi::xml_node cell = row.first_child(); cell;) {
            // `next` is taken first because the visitor may remove the cell from the row.
            pugi::xml_node next = cell.next_sibling();
            if (cell.type() == pugi::node_element && LocalName(cell.name()) == "c") {
                std::uint32_t column = first ? 0 : implied + 1;
                if (pugi::xml_attribute ref = cell.attribute("r")) {
                    const auto parsed = ParseCellRef(ref.value());
                    if (!parsed || parsed->row != r) return Damaged("a cell has a bad reference");
                    column = parsed->column;
                }
                if (!first && column <= implied) return Damaged("the cells of a row are out of order");
                if (column >= kXlsxMaxColumns) return Damaged("a cell lies beyond the last column");
                first = false;
                implied = column;
                // The visitor's first error ends the walk and is returned.
                if (auto error = visit(cell, column)) return error;
            }
            cell = next;
        }
        return std::nullopt;
    }

    // For rows below the block: the row itself is not changed, but each of its cells widens the
    // dimension.
    std::optional<Error> extendByRow(pugi::xml_node row, std::uint32_t r)
    {
        return forEachCell(row, r, [&](pugi::xml_node, std::uint32_t column) -> std::optional<Error> {
            include(r, column);
            return std::nullopt;
        });
    }

    // Splits a row inside the block: its attributes become text, cells in block columns are
    // checked for formulas, give up their style and are removed, and cells to the right stay with
    // an explicit reference.
    std::optional<Error> takeRow(pugi::xml_node row, std::uint32_t r)
    {
        KeptRow kept;
        for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (name == "r" || name == "spans") continue;  // the number is written anew; spans is a hint
            kept.attributes += ' ';
            kept.attributes += name;
            kept.attributes += "=\"";
            // Values are escaped again because pugixml hands them back unescaped.
            AppendEscaped(kept.attributes, a.value());
            kept.attributes += '"';
        }
        std::vector<pugi::xml_node> right;
        auto error = forEachCell(row, r, [&](pugi::xml_node cell, std::uint32_t column) -> std::optional<Error> {
            if (column < m_block.columns) {
                if (auto e = checkFormula(cell)) return e;
                // Stored by row-major index r * columns + column, so in a 3-column block cell (1,
                // 2) goes to slot 5.
                if (pugi::xml_attribute s = cell.attribute("s")) m_styles[r * m_block.columns + column] = s.value();
                // forEachCell already holds the next sibling, so removing the current cell does
                // not end its walk.
                row.remove_child(cell);
            } else {
                include(r, column);
                // An explicit reference keeps the cell's column once the block cells before it are
                // written anew.
                if (!cell.attribute("r")) cell.append_attribute("r") = CellName(r, column).c_str();
            }
            return std::nullopt;
        });
        if (error) return error;
        StringWriter writer(kept.after);
        // Whatever remains in the row, the right-hand cells and any other child nodes, is printed
        // raw with its original prefixes to follow the block's cells.
        for (pugi::xml_node child = row.first_child(); child; child = child.next_sibling())
            child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        // Row numbers were checked to rise strictly, so each block row arrives here at most once.
        m_keptRows.emplace(r, std::move(kept));
        return std::nullopt;
    }

    // Emits every block row, whether the sheet had it or not, with explicit row and cell
    // references; rows without a kept entry get no extra attributes or trailing cells.
    void appendRows(std::string& out) const
    {
        const std::string& p = m_prefix;
        std::vector<std::string> letters(m_block.columns);
        // Column letters are computed once per column and reused for every row.
        for (std::uint32_t column = 0; column < m_block.columns; ++column) letters[column] = ColumnLetters(column);
        auto open = [&](std::string_view name) { out.append("<").append(p).append(name); };
        auto close = [&](std::string_view name) { out.append("</").append(p).append(name).append(">"); };
        for (std::uint32_t r = 0; r < m_block.rows(); ++r) {
            const auto kept = m_keptRows.find(r);
            const std::string number = std::to_string(r + 1);
            open("row");
            out.append(" r=\"").append(number).append("\"");
            if (kept != m_keptRows.end()) out += kept->second.attributes;
            out += '>';
            for (std::uint32_t column = 0; column < m_block.columns; ++column) {
                const Cell& cell = m_block.at(r, column);
                open("c");
                out.append(" r=\"").append(letters[column]).append(number).append("\"");
                const std::string& style = m_styles[r * m_block.columns + column];
                if (!style.empty()) {
                    out += " s=\"";
                    AppendEscaped(out, style);
                    out += '"';
                }
                // std::to_chars writes the shortest text that reads back to the same double, e.g.
                // 0.1 as "0.1"; CheckBlock has already excluded infinities and NaN.
                if (cell.kind == Cell::kNumber) {
                    out += '>';
                    open("v");
                    out += '>';
                    char buffer[32];
                    const auto result = std::to_chars(buffer, buffer + sizeof buffer, cell.number);
                    out.append(buffer, result.ptr);
                    close("v");
                } else {
                    // Anything that is not a number becomes an inline string, so no shared-strings
                    // table is read or changed.
                    out += " t=\"inlineStr\">";
                    open("is");
                    out += '>';
                    open("t");
                    // xml:space="preserve" is added only for a leading or trailing space
                    // character; other whitespace is not checked.
                    if (!cell.text.empty() && (cell.text.front() == ' ' || cell.text.back() == ' '))
                        out += " xml:space=\"preserve\"";
                    out += '>';
                    AppendEscaped(out, cell.text);
                    close("t");
                    close("is");
                }
                close("c");
            }
            if (kept != m_keptRows.end()) out += kept->second.after;
            close("row");
        }
    }

    // A shared or array formula anchored in a replaced cell may only cover replaced cells.
    std::optional<Error> checkFormula(pugi::xml_node cell)
    {
        // Any <f> marks the calculation chain stale, even one that passes the checks below.
        pugi::xml_node f = Child(cell, "f");
        if (!f) return std::nullopt;
        m_removedFormula = true;
        const pugi::xml_attribute ref = f.attribute("ref");
        // A formula without "ref" covers only its own cell and is dropped with it.
        if (!ref) return std::nullopt;
        const std::string_view range = ref.value();
        const auto colon = range.find(':');
        // Only the range's last cell is tested: "A1:C4" against a 5-row, 3-column block passes,
        // while "A1:D4" reaches column index 3 and is refused. A single-cell range is taken whole.
        const auto last = ParseCellRef(colon == std::string_view::npos ? range : range.substr(colon + 1));
        if (!last) return Damaged("a formula has a bad range");
        if (last->row < m_block.rows() && last->column < m_block.columns) return std::nullopt;
        return Error(ErrorKind::InvalidArgument,
                     "The sheet has a formula shared with cells beyond the exported block; it cannot be replaced.");
    }

    const SheetBlock& m_block;
    std::string m_prefix;
    bool m_removedFormula = false;
    std::vector<std::string> m_styles;  // cell format of each replaced cell, row-major
    // Attributes and trailing cells of block rows found in the sheet, ordered by block row.
    std::map<std::uint32_t, KeptRow> m_keptRows;
    std::uint32_t m_firstRow = UINT32_MAX, m_lastRow = 0, m_firstColumn = UINT32_MAX, m_lastColumn = 0;
};

// Rejects blocks beyond the sheet limits and non-finite numbers before any part is read.
std::optional<Error> CheckBlock(const SheetBlock& block)
{
    if (block.rows() > kXlsxMaxRows)
        return Error(ErrorKind::TooLarge, "An Excel work sheet holds at most " + std::to_string(kXlsxMaxRows) +
                                              " rows; the export has " + std::to_string(block.rows()) + ".");
    if (block.columns > kXlsxMaxColumns)
        return Error(ErrorKind::TooLarge, "An Excel work sheet holds at most 16384 columns.");
    // Only numbers are checked; text is written as it stands.
    for (const Cell& cell : block.cells)
        if (cell.kind == Cell::kNumber && !std::isfinite(cell.number))
            return Error(ErrorKind::InvalidArgument, "A number of the export is not finite.");
    return std::nullopt;
}

// Adds a sheet of that name at the end of the workbook; returns its part name.
std::string AddSheet(Package& package, pugi::xml_node sheets, pugi::xml_document& relations, pugi::xml_document& types,
                     const std::string& workbookFolder, std::string_view name)
{
    // The first sheetN.xml name not yet in the package, matched ignoring case; with sheet1 and
    // sheet2 present the new part is sheet3.xml.
    std::string part;
    for (int n = 1;; ++n) {
        part = workbookFolder + "worksheets/sheet" + std::to_string(n) + ".xml";
        if (!package.find(part)) break;
    }
    std::string id;
    // Likewise the first free rIdN in the workbook's relationships.
    for (int n = 1;; ++n) {
        id = "rId" + std::to_string(n);
        if (!FindRelationship(relations.document_element(), id)) break;
    }
    // The relationship id takes the prefix and namespace the other sheets use.
    unsigned long sheetId = 0;
    std::string idName = "r:id", idNamespace = kRelationsNamespace;
    bool found = false;
    for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
        if (s.type() != pugi::node_element) continue;
        // The new sheetId is one above the largest present; a missing or non-numeric value counts
        // as 0.
        sheetId = std::max(sheetId, std::strtoul(s.attribute("sheetId").value(), nullptr, 10));
        pugi::xml_attribute a = PrefixedAttribute(s, "id");
        if (!a || found) continue;
        // Builds "xmlns:r" from an "r:id" attribute and looks for that declaration on the sheet
        // element and its ancestors; the first sheet whose prefix is declared decides.
        const std::string declaration = "xmlns:" + PrefixOf(a.name()).substr(0, PrefixOf(a.name()).size() - 1);
        for (pugi::xml_node n = s; n && !found; n = n.parent()) {
            if (pugi::xml_attribute ns = n.attribute(declaration.c_str())) {
                idName = a.name();
                idNamespace = ns.value();
                found = true;
            }
        }
    }
    pugi::xml_node sheet = sheets.append_child((PrefixOf(sheets.name()) + "sheet").c_str());
    sheet.append_attribute("name") = std::string(name).c_str();
    sheet.append_attribute("sheetId") = std::to_string(sheetId + 1).c_str();
    // The namespace is declared on the new element itself, so the prefix binds whatever the
    // ancestors declare.
    sheet.append_attribute(
        ("xmlns:" + PrefixOf(idName.c_str()).substr(0, PrefixOf(idName.c_str()).size() - 1)).c_str()) =
        idNamespace.c_str();
    sheet.append_attribute(idName.c_str()) = id.c_str();

    pugi::xml_node root = relations.document_element();
    pugi::xml_node rel = root.append_child((PrefixOf(root.name()) + "Relationship").c_str());
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = kWorksheetRelation;
    // The target is written relative to the workbook folder, which ResolvePart turns back into the
    // same part name.
    rel.append_attribute("Target") = part.substr(workbookFolder.size()).c_str();

    pugi::xml_node typesRoot = types.document_element();
    pugi::xml_node override = typesRoot.append_child((PrefixOf(typesRoot.name()) + "Override").c_str());
    // Content-type part names are absolute, hence the leading slash.
    override.append_attribute("PartName") = ("/" + part).c_str();
    override.append_attribute("ContentType") = kWorksheetType;
    package.store(part, EmptySheetPart());
    return part;
}

// Drops the calculation chain, which lists formula cells; the spreadsheet program rebuilds it.
void RemoveCalcChain(Package& package, pugi::xml_document& relations, pugi::xml_document& types,
                     const std::string& workbookFolder)
{
    pugi::xml_node root = relations.document_element();
    // `next` is fetched first because the current relationship may be removed.
    for (pugi::xml_node r = root.first_child(); r;) {
        pugi::xml_node next = r.next_sibling();
        if (EndsWith(r.attribute("Type").value(), "/calcChain")) {
            // The part and its content-type override are removed only when the target resolves;
            // the relationship itself is removed in every case.
            if (auto part = ResolvePart(workbookFolder, r.attribute("Target").value())) {
                package.remove(*part);
                pugi::xml_node typesRoot = types.document_element();
                for (pugi::xml_node o = typesRoot.first_child(); o;) {
                    pugi::xml_node after = o.next_sibling();
                    // Override names are compared ignoring case, as Package matches part names.
                    if (SameNameIgnoringCase(o.attribute("PartName").value(), "/" + *part)) typesRoot.remove_child(o);
                    o = after;
                }
            }
            root.remove_child(r);
        }
        r = next;
    }
}

}  // namespace

std::optional<Error> WriteXlsxWorkbook(std::span<const std::uint8_t> existing, std::string_view sheetName,
                                       const SheetBlock& block, std::vector<std::uint8_t>& out)
{
    // The block is validated first, so an oversized export fails without unzipping anything.
    if (auto error = CheckBlock(block)) return error;
    // The name's length is counted after Utf16OfUtf8 and must be 1 to 31.
    if (sheetName.empty() || Utf16OfUtf8(sheetName).size() > 31)
        return Error(ErrorKind::InvalidArgument, "A sheet name has 1 to 31 characters.");
    std::vector<ZipEntry> entries;
    // An empty input means a new workbook from NewWorkbookEntries, which has no sheets, so the
    // named sheet is always added.
    if (existing.empty())
        entries = NewWorkbookEntries();
    else if (auto error = ReadZipEntries(existing, entries))
        return error;
    Package package(std::move(entries));

    // The workbook part, its sheets and their relationships.
    pugi::xml_document packageRelations, types, workbook, relations, sheet;
    if (auto error = package.load("_rels/.rels", packageRelations)) return error;
    if (auto error = package.load("[Content_Types].xml", types)) return error;
    std::optional<std::string> workbookPart;
    // The loop does not stop at a match, so with several officeDocument relationships the last one
    // decides, and an unresolvable target there leaves no workbook part.
    for (pugi::xml_node r = packageRelations.document_element().first_child(); r; r = r.next_sibling())
        if (EndsWith(r.attribute("Type").value(), "/officeDocument"))
            workbookPart = ResolvePart("", r.attribute("Target").value());
    if (!workbookPart)
        return Error(ErrorKind::BadFormat, "The file is not an Excel workbook: it names no workbook part.");
    if (auto error = package.load(*workbookPart, workbook)) return error;
    const std::string workbookFolder = FolderOf(*workbookPart);
    const std::string relationsPart = RelationsPartOf(*workbookPart);
    // The workbook's relationships part must exist even when the sheet is added, since AddSheet
    // writes into it.
    if (auto error = package.load(relationsPart, relations)) return error;
    pugi::xml_node sheets = Child(workbook.document_element(), "sheets");
    if (LocalName(workbook.document_element().name()) != "workbook" || !sheets)
        return Error(ErrorKind::BadFormat, "The file is not an Excel workbook: its workbook part has no sheet list.");

    std::string sheetPart;
    // Sheet names match ignoring ASCII case and the first match wins.
    for (pugi::xml_node s = sheets.first_child(); s && sheetPart.empty(); s = s.next_sibling()) {
        if (s.type() != pugi::node_element || !SameNameIgnoringCase(s.attribute("name").value(), sheetName)) continue;
        pugi::xml_node rel = FindRelationship(relations.document_element(), PrefixedAttribute(s, "id").value());
        if (!rel) return Damaged("a sheet has no part");
        if (!EndsWith(rel.attribute("Type").value(), "/worksheet"))
            return Error(ErrorKind::InvalidArgument, "The sheet to write is not a work sheet.");
        if (SameNameIgnoringCase(rel.attribute("TargetMode").value(), "External"))
            return Damaged("a sheet lies outside the file");
        const auto part = ResolvePart(workbookFolder, rel.attribute("Target").value());
        if (!part) return Damaged("a sheet's part name is not valid");
        sheetPart = *part;
    }
    // An empty part name after the loop means no sheet of that name exists.
    const bool adding = sheetPart.empty();
    if (adding) sheetPart = AddSheet(package, sheets, relations, types, workbookFolder, sheetName);

    if (auto error = package.load(sheetPart, sheet)) return error;
    SheetMerger merger(block);
    std::vector<std::uint8_t> sheetBytes;
    // On error the sheet part is not stored and nothing is written to `out`.
    if (auto error = merger.merge(sheet, sheetBytes)) return error;
    package.store(sheetPart, std::move(sheetBytes));
    // Calc chain removal edits the relationships and content types, which is why those are
    // serialized again under the same condition.
    if (merger.removedFormula()) RemoveCalcChain(package, relations, types, workbookFolder);
    // The workbook, its relationships and the content types are rewritten only when AddSheet or
    // RemoveCalcChain changed them; otherwise their original bytes stay as loaded.
    if (adding || merger.removedFormula()) {
        package.store(*workbookPart, Serialize(workbook));
        package.store(relationsPart, Serialize(relations));
        package.store("[Content_Types].xml", Serialize(types));
    }
    // Zips the entries in their current order, with newly added parts at the end.
    return WriteZipEntries(package.entries(), out);
}

}  // namespace orv::workbook
