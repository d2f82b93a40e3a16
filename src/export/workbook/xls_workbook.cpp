/*
 * Updates the Workbook stream of an Excel 97-2003 compound file so that one work sheet carries a
 * block of cells. WriteXlsWorkbook checks the block and the sheet name, then loads the compound
 * file or builds a new one-sheet stream. RewriteStream parses the globals and every sheet
 * substream that a BOUNDSHEET points to, and lets SheetRewriter rebuild the target sheet or a
 * fresh empty one. It then lays the substreams out again and fixes every stored stream offset.
 * SheetRewriter drops replaced cells but keeps their cell formats, and merges the new cells with
 * the kept ones in row and column order.
 */
#include "orv/workbook/xls_workbook.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "orv/survey/byte_io.h"
#include "orv/workbook/biff_records.h"
#include "orv/workbook/compound_file.h"

namespace orv::workbook {
namespace {

using namespace biff;

// Every structural fault found in the stream shares this BadFormat wording; callers pass a short
// clause such as "two sheets overlap".
Error Damaged(const std::string& what)
{
    return Error(ErrorKind::BadFormat, "The workbook file is damaged: " + what + ".");
}

// Folds only ASCII a-z to upper case, so "data" matches "DATA" but other letters must match
// exactly; names of different lengths fail at once.
bool SameSheetName(std::u16string_view a, std::u16string_view b)
{
    auto upper = [](char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

// The bytes a record takes in the stream: the 4-byte type and length header plus its data.
std::size_t RecordSize(const Record& r)
{
    return 4 + r.data.size();
}

void AppendBof(std::vector<std::uint8_t>& out, std::uint16_t kind)
{
    RecordBuilder(kBof).u16(kBiff8Version).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).appendTo(out);
}

// An empty work sheet: its used range, its window settings.
std::vector<std::uint8_t> EmptySheet(bool selected)
{
    // A DIMENSIONS of all zeros marks an empty used range, and the WINDOW2 option bits differ only
    // for the selected sheet. RewriteStream also parses this back as the start of an added sheet.
    std::vector<std::uint8_t> out;
    AppendBof(out, kWorksheetKind);
    RecordBuilder(kDimensions).u32(0).u32(0).u16(0).u16(0).u16(0).appendTo(out);
    RecordBuilder(kWindow2)
        .u16(selected ? 0x06B6 : 0x00B6)
        .u16(0)
        .u16(0)
        .u16(64)
        .u16(0)
        .u16(0)
        .u16(0)
        .u32(0)
        .appendTo(out);
    RecordBuilder(kEof).appendTo(out);
    return out;
}

// The offset is stored again once the layout is known. The byte at data offset 5 is the sheet
// kind, which RewriteStream reads back and requires to be 0 for a work sheet; the name follows at
// offset 6.
RecordBuilder BoundSheet(std::uint32_t offset, std::u16string_view name)
{
    RecordBuilder r(kBoundSheet);
    r.u32(offset).u8(0).u8(0).shortString(name);
    return r;
}

// The globals of a new workbook (one font, the 15 style formats and one cell format, the
// Normal style) and its one empty sheet.
std::vector<std::uint8_t> NewWorkbookStream(std::u16string_view sheetName)
{
    auto globals = [&](std::uint32_t sheetOffset) {
        std::vector<std::uint8_t> out;
        AppendBof(out, kGlobalsKind);
        RecordBuilder(kCodePage).u16(1200).appendTo(out);
        RecordBuilder(kWindow1)
            .u16(0)
            .u16(0)
            .u16(0x4000)
            .u16(0x2000)
            .u16(0x0038)
            .u16(0)
            .u16(0)
            .u16(1)
            .u16(0x0258)
            .appendTo(out);
        // Each of the five font records is identical: 10-point Arial with no styling.
        for (int i = 0; i < 5; ++i)  // font 4 is never addressed, so five records make fonts 0..3 and 5
            RecordBuilder(kFont)
                .u16(200)
                .u16(0)
                .u16(0x7FFF)
                .u16(400)
                .u16(0)
                .u8(0)
                .u8(0)
                .u8(0)
                .u8(0)
                .shortString(u"Arial")
                .appendTo(out);
        // Sixteen XF records: indexes 0 to 14 carry 0xFFF5 in the word at data offset 4, and index
        // 15 carries 0x0001. Since bit 0x0004 is clear only in the last one, RewriteStream picks
        // XF 15 as the default cell format of a new workbook.
        for (int i = 0; i < 16; ++i) {
            const bool style = i < 15;
            RecordBuilder(kXf)
                .u16(0)
                .u16(0)
                .u16(style ? 0xFFF5 : 0x0001)
                .u8(0x20)
                .u8(0)
                .u8(0)
                .u8(style ? 0xF4 : 0)
                .u32(0)
                .u32(0)
                .u16(0x20C0)
                .appendTo(out);
        }
        RecordBuilder(kStyle).u16(0x8000).u8(0).u8(0xFF).appendTo(out);
        BoundSheet(sheetOffset, sheetName).appendTo(out);
        RecordBuilder(kSst).u32(0).u32(0).appendTo(out);
        RecordBuilder(kExtSst).u16(8).appendTo(out);
        RecordBuilder(kEof).appendTo(out);
        return out;
    };
    // The first pass only measures the globals. The BOUNDSHEET offset is a fixed 32-bit field, so
    // the second pass has the same size and its offset points exactly at the sheet appended after
    // it.
    std::vector<std::uint8_t> stream = globals(0);
    stream = globals(static_cast<std::uint32_t>(stream.size()));
    const std::vector<std::uint8_t> sheet = EmptySheet(true);
    stream.insert(stream.end(), sheet.begin(), sheet.end());
    return stream;
}

// The cell records of a sheet's cell table. Together with ROW and DBCELL they mark where the table
// begins, and each one goes through takeCell.
bool IsCellRecord(std::uint16_t type)
{
    switch (type) {
    case kFormula:
    case kBlank:
    case kNumber:
    case kLabel:
    case kBoolErr:
    case kRk:
    case kLabelSst:
    case kRString:
    case kMulRk:
    case kMulBlank: return true;
    default: return false;
    }
}

// Records that may follow a FORMULA and belong to it: they travel with a kept formula or are
// dropped with a replaced one.
bool IsFormulaFollower(std::uint16_t type)
{
    return type == kString || type == kShrFmla || type == kArray || type == kTable || type == kContinue;
}

// Rewrites one work sheet with the block written into it.
class SheetRewriter
{
public:
    // m_blockXf holds one slot per block cell, -1 until a replaced cell of the sheet supplies its
    // format. m_rows, m_arena and m_units are never cleared, so one rewriter serves one rewrite.
    SheetRewriter(const SheetBlock& block, std::uint16_t defaultXf)
        : m_block(block), m_defaultXf(defaultXf), m_blockXf(block.rows() * block.columns, -1)
    {}

    // Everything outside the cell table is kept in order. The table is rebuilt from m_rows and
    // m_units, DIMENSIONS is regenerated from the new cells, and DBCELL and INDEX are dropped.
    std::optional<Error> rewrite(const std::vector<Record>& records, std::vector<std::uint8_t>& out)
    {
        // Everything but the cell table stays in place; the table is rebuilt where it began.
        std::vector<const Record*> kept;
        // These positions are indexes into kept: the record goes before kept[i], and kept.size()
        // means after the last one.
        std::size_t tableAt = SIZE_MAX, dimensionsAt = SIZE_MAX, window2At = SIZE_MAX;
        // follow says what happens to the follower records just after a FORMULA. They are appended
        // to the kept formula's unit, or checked and dropped along with a replaced formula.
        enum { kNone, kToUnit, kDrop } follow = kNone;
        for (const Record& r : records) {
            // Records at any other depth stay where they are and end a formula's followers.
            if (r.depth != 1) {
                kept.push_back(&r);
                follow = kNone;
                continue;
            }
            if (IsFormulaFollower(r.type) && follow != kNone) {
                if (follow == kToUnit)
                    appendToLastUnit(r);
                else if (auto error = checkDroppedFollower(r))
                    return error;
                continue;
            }
            follow = kNone;
            const bool table = r.type == kRow || r.type == kDbCell || IsCellRecord(r.type);
            // The rebuilt table goes where the first ROW, DBCELL or cell record stood.
            if (table && tableAt == SIZE_MAX) tableAt = kept.size();
            if (r.type == kRow) {
                if (r.data.size() < 16) return Damaged("a row record is too short");
                // ROW data begins with its row number; if two ROW records share a row, try_emplace
                // keeps the first.
                m_rows.try_emplace(LoadLE<std::uint16_t>(r.data.data()), r.data.begin(), r.data.end());
            } else if (r.type == kDbCell || r.type == kIndex) {
                // Look-up aids holding stream offsets, which the rewrite changes; they are optional.
            } else if (r.type == kDimensions) {
                if (dimensionsAt == SIZE_MAX) dimensionsAt = kept.size();
            } else if (IsCellRecord(r.type)) {
                bool kept_ = false;
                if (auto error = takeCell(r, kept_)) return error;
                follow = r.type == kFormula ? (kept_ ? kToUnit : kDrop) : kNone;
            } else {
                if (r.type == kWindow2 && window2At == SIZE_MAX) window2At = kept.size();
                kept.push_back(&r);
            }
        }
        // With no cell table in the sheet, the new table goes before WINDOW2, or else before the
        // last kept record.
        if (tableAt == SIZE_MAX) tableAt = window2At != SIZE_MAX ? window2At : kept.size() - 1;
        // DIMENSIONS has to come before the table. When it was missing or stood after the table,
        // it is written just ahead of the table.
        if (dimensionsAt == SIZE_MAX || dimensionsAt > tableAt) dimensionsAt = tableAt;
        addBlockCells();

        out.clear();
        // Running i up to kept.size() lets an insertion point at the very end still be written. At
        // a shared index, DIMENSIONS comes first, then the table, then kept[i].
        for (std::size_t i = 0; i <= kept.size(); ++i) {
            if (i == dimensionsAt) appendDimensions(out);
            if (i == tableAt) appendTable(out);
            if (i < kept.size()) AppendRecord(out, kept[i]->type, kept[i]->data);
        }
        return std::nullopt;
    }

private:
    // One kept or new cell record as a byte range of m_arena. For a kept formula the range also
    // covers its followers, and lastColumn exceeds column only for an unsplit MULRK or MULBLANK.
    struct Unit {
        std::uint32_t row;
        std::uint32_t column;
        std::uint32_t lastColumn;
        std::size_t begin, end;  // bytes in m_arena
    };

    // The block starts at A1, so a cell is replaced exactly when its row and its column are below
    // the block's row and column counts.
    bool inBlock(std::uint32_t row, std::uint32_t column) const
    {
        return row < m_block.rows() && column < m_block.columns;
    }

    // Stores the record with its 4-byte header, so appendTable can copy the bytes as they are.
    void addUnit(std::uint32_t row, std::uint32_t column, std::uint32_t lastColumn, std::uint16_t type,
                 std::span<const std::uint8_t> data)
    {
        const std::size_t begin = m_arena.size();
        AppendRecord(m_arena, type, data);
        m_units.push_back(Unit{row, column, lastColumn, begin, m_arena.size()});
    }

    // The last unit is the FORMULA just kept, so its followers stay directly behind it through the
    // later sort.
    void appendToLastUnit(const Record& r)
    {
        AppendRecord(m_arena, r.type, r.data);
        m_units.back().end = m_arena.size();
    }

    // A shared or array formula anchored in a replaced cell may only cover replaced cells.
    std::optional<Error> checkDroppedFollower(const Record& r) const
    {
        // STRING and CONTINUE have no range and are simply dropped. The range's last row is at
        // data offset 2 and its last column at offset 5; because the block starts at A1, the whole
        // range lies inside the block when that corner does. For example, a shared formula over
        // A1:C3 passes with a 4x5 block, but one reaching D1 is refused with a 3-column block.
        if (r.type != kShrFmla && r.type != kArray && r.type != kTable) return std::nullopt;
        if (r.data.size() < 6) return Damaged("a formula range record is too short");
        const std::uint32_t lastRow = LoadLE<std::uint16_t>(r.data.data() + 2);
        const std::uint32_t lastColumn = r.data[5];
        if (inBlock(lastRow, lastColumn)) return std::nullopt;
        return Error(ErrorKind::InvalidArgument,
                     "The sheet has a formula shared with cells beyond the exported block; it cannot be replaced.");
    }

    // Cells outside the block become units, while cells inside leave only their XF (data offset 4)
    // in m_blockXf. keptWhole tells rewrite whether a FORMULA's followers stay with it.
    std::optional<Error> takeCell(const Record& r, bool& keptWhole)
    {
        keptWhole = false;
        if (r.data.size() < 6) return Damaged("a cell record is too short");
        const std::uint32_t row = LoadLE<std::uint16_t>(r.data.data());
        const std::uint32_t column = LoadLE<std::uint16_t>(r.data.data() + 2);
        if (r.type == kMulRk || r.type == kMulBlank) {
            const std::size_t each = r.type == kMulRk ? 6 : 2;
            // MULRK and MULBLANK end with their last column. The items between the 4-byte head and
            // that column are 6 bytes each (XF and RK value) or 2 bytes each (XF). For example, a
            // MULBLANK over columns 2 to 4 has 4 + 3 * 2 + 2 = 12 bytes, and (12 - 6) / 2 = 3 = 4
            // - 2 + 1.
            const std::uint32_t last = LoadLE<std::uint16_t>(r.data.data() + r.data.size() - 2);
            if (last < column || (r.data.size() - 6) % each != 0 || (r.data.size() - 6) / each != last - column + 1)
                return Damaged("a multiple-cell record is inconsistent");
            bool overlaps = false;
            // A run lying wholly outside the block stays one unit.
            for (std::uint32_t c = column; c <= last; ++c) overlaps = overlaps || inBlock(row, c);
            if (!overlaps) {
                addUnit(row, column, last, r.type, r.data);
                keptWhole = true;
                return std::nullopt;
            }
            // Split into single cells; those in the block give their cell format to the new cells.
            for (std::uint32_t c = column; c <= last; ++c) {
                const std::uint8_t* item = r.data.data() + 4 + (c - column) * each;
                const auto xf = LoadLE<std::uint16_t>(item);
                if (inBlock(row, c)) {
                    m_blockXf[row * m_block.columns + c] = xf;
                    continue;
                }
                // Each cell outside the block becomes a single RK or BLANK record with the same
                // row, column and XF, and for RK the same 4-byte value.
                const std::uint16_t singleType = r.type == kMulRk ? kRk : kBlank;
                RecordBuilder single(singleType);
                single.u16(static_cast<std::uint16_t>(row)).u16(static_cast<std::uint16_t>(c)).u16(xf);
                if (r.type == kMulRk) single.bytes(std::span<const std::uint8_t>(item + 2, 4));
                addUnit(row, c, c, singleType, single.data());
            }
            return std::nullopt;
        }
        // A replaced cell of any other kind is dropped, leaving only its XF; a replaced FORMULA
        // also makes rewrite drop its followers.
        if (inBlock(row, column)) {
            m_blockXf[row * m_block.columns + column] = LoadLE<std::uint16_t>(r.data.data() + 4);
            return std::nullopt;
        }
        addUnit(row, column, column, r.type, r.data);
        keptWhole = true;
        return std::nullopt;
    }

    // A NUMBER or LABEL record straight into the arena.
    void addBlockCell(std::uint32_t row, std::uint32_t column, std::uint16_t xf, const Cell& cell)
    {
        // The header is written with a zero length and patched at the end. A number takes 10 + 8
        // bytes, giving length 14; the text "abc" takes 10 + 3 + 3 bytes, giving length 12.
        const std::size_t begin = m_arena.size();
        std::uint8_t head[10];
        StoreLE<std::uint16_t>(head, cell.kind == Cell::kNumber ? kNumber : kLabel);
        StoreLE<std::uint16_t>(head + 4, static_cast<std::uint16_t>(row));
        StoreLE<std::uint16_t>(head + 6, static_cast<std::uint16_t>(column));
        StoreLE<std::uint16_t>(head + 8, xf);
        m_arena.insert(m_arena.end(), head, head + 10);
        if (cell.kind == Cell::kNumber) {
            std::uint8_t value[8];
            StoreLE(value, cell.number);
            m_arena.insert(m_arena.end(), value, value + 8);
        } else {
            const std::u16string text = Utf16OfUtf8(cell.text);
            // A text with no unit above 0xFF is stored at one byte per character with flag 0;
            // otherwise every unit takes two bytes with flag 1. The count is in UTF-16 units,
            // which CheckBlock keeps at 255 or fewer.
            const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
            std::uint8_t count[3];
            StoreLE<std::uint16_t>(count, static_cast<std::uint16_t>(text.size()));
            count[2] = wide ? 1 : 0;
            m_arena.insert(m_arena.end(), count, count + 3);
            for (char16_t c : text) {
                m_arena.push_back(static_cast<std::uint8_t>(c));
                if (wide) m_arena.push_back(static_cast<std::uint8_t>(c >> 8));
            }
        }
        StoreLE<std::uint16_t>(m_arena.data() + begin + 2, static_cast<std::uint16_t>(m_arena.size() - begin - 4));
        m_units.push_back(Unit{row, column, column, begin, m_arena.size()});
    }

    void addBlockCells()
    {
        // The cells kept from the sheet in order; the block's cells come in order, and the
        // two runs are merged.
        std::stable_sort(m_units.begin(), m_units.end(), UnitBefore);
        // The kept units are sorted first. The block's cells are appended row by row and column by
        // column, so they are already sorted, and inplace_merge yields one sequence ordered by row
        // and then column.
        const std::size_t kept = m_units.size();
        m_units.reserve(kept + m_block.cells.size());
        m_arena.reserve(m_arena.size() + m_block.cells.size() * 20);
        for (std::size_t row = 0; row < m_block.rows(); ++row) {
            for (std::size_t column = 0; column < m_block.columns; ++column) {
                const int blockXf = m_blockXf[row * m_block.columns + column];
                // A replaced cell keeps the XF found for it; every other block cell gets the
                // default cell format.
                const auto xf = blockXf >= 0 ? static_cast<std::uint16_t>(blockXf) : m_defaultXf;
                addBlockCell(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), xf,
                             m_block.at(row, column));
            }
            // Every block row needs a ROW record: an existing one is widened, and a missing one is
            // made fresh.
            auto [it, added] = m_rows.try_emplace(static_cast<std::uint32_t>(row));
            std::vector<std::uint8_t>& rowData = it->second;
            if (added) {
                RecordBuilder fresh(kRow);
                fresh.u16(static_cast<std::uint16_t>(row))
                    .u16(0)
                    .u16(0)
                    .u16(0x00FF)
                    .u16(0)
                    .u16(0)
                    .u16(0x0100)
                    .u16(0x000F);
                rowData = fresh.data();
            }
            // The row's first and last-plus-one columns.
            const auto first = LoadLE<std::uint16_t>(rowData.data() + 2);
            const auto end = LoadLE<std::uint16_t>(rowData.data() + 4);
            // The first column becomes 0 because the block starts at column A, and the end column
            // grows to the block's width. For example, a row with first 3 and end 10 under a
            // 5-column block ends with first 0 and end 10.
            StoreLE<std::uint16_t>(rowData.data() + 2, added ? 0 : std::min<std::uint16_t>(first, 0));
            StoreLE<std::uint16_t>(
                rowData.data() + 4,
                std::max<std::uint16_t>(added ? 0 : end, static_cast<std::uint16_t>(m_block.columns)));
        }
        std::inplace_merge(m_units.begin(), m_units.begin() + static_cast<std::ptrdiff_t>(kept), m_units.end(),
                           UnitBefore);
    }

    // Orders units by row, then by column, as the cell table requires.
    static bool UnitBefore(const Unit& a, const Unit& b)
    {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    }

    // The used range covers all units. The rows come from the sorted ends, and the columns from
    // the smallest first and largest last column; ROW records without cells do not count. For
    // example, a 2x3 block plus a kept cell at E10 gives rows 0 to 10 and columns 0 to 5, and with
    // no cells every field is 0.
    void appendDimensions(std::vector<std::uint8_t>& out) const
    {
        std::uint32_t firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
        if (!m_units.empty()) {
            firstRow = m_units.front().row;
            endRow = m_units.back().row + 1;
            firstColumn = std::numeric_limits<std::uint32_t>::max();
            for (const Unit& u : m_units) {
                firstColumn = std::min(firstColumn, u.column);
                endColumn = std::max(endColumn, u.lastColumn + 1);
            }
        }
        RecordBuilder(kDimensions)
            .u32(firstRow)
            .u32(endRow)
            .u16(static_cast<std::uint16_t>(firstColumn))
            .u16(static_cast<std::uint16_t>(std::min<std::uint32_t>(endColumn, 0xFFFF)))
            .u16(0)
            .appendTo(out);
    }

    // Rows in groups of 32: the group's row records, then its cells.
    void appendTable(std::vector<std::uint8_t>& out) const
    {
        // m_rows and m_units both ascend by row, so each pass takes the group of the smallest
        // remaining row and writes all its ROW records before its cells. For example, rows 0, 5
        // and 40 give group 0 (rows 0 and 5) and then group 1 (row 40).
        out.reserve(out.size() + m_arena.size() + m_rows.size() * 20);
        auto row = m_rows.begin();
        auto unit = m_units.begin();
        while (row != m_rows.end() || unit != m_units.end()) {
            const std::uint32_t next =
                std::min(row != m_rows.end() ? row->first : UINT32_MAX, unit != m_units.end() ? unit->row : UINT32_MAX);
            const std::uint32_t group = next / 32;
            for (; row != m_rows.end() && row->first / 32 == group; ++row) AppendRecord(out, kRow, row->second);
            for (; unit != m_units.end() && unit->row / 32 == group; ++unit)
                out.insert(out.end(), m_arena.begin() + static_cast<std::ptrdiff_t>(unit->begin),
                           m_arena.begin() + static_cast<std::ptrdiff_t>(unit->end));
        }
    }

    const SheetBlock& m_block;
    std::uint16_t m_defaultXf;
    std::vector<int> m_blockXf;  // cell format of a replaced cell, or -1
    // ROW record data by row number, covering both the kept rows and those made for the block.
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_rows;
    // The encoded records of all units, headers included, one after another.
    std::vector<std::uint8_t> m_arena;
    // Sorted by row and column only after addBlockCells runs.
    std::vector<Unit> m_units;
};

// A sheet as RewriteStream sees it: the index of its BOUNDSHEET in the globals, the name and kind
// read from that record, and its parsed substream with its old byte range.
struct SheetEntry {
    std::size_t boundSheetRecord;  // index in the globals
    std::u16string name;
    std::uint8_t kind;
    std::size_t start, end;  // the substream in the old stream
    std::vector<Record> records;
};

// record includes its 4-byte header, so the loop starts at the INDEX data's offset 12. The
// DEFCOLWIDTH offset and each DBCELL offset move by delta, while a zero offset stays zero.
void PatchIndexOffsets(std::vector<std::uint8_t>& record, std::int64_t delta)
{
    // INDEX data: reserved, first row, last row + 1, DEFCOLWIDTH offset, then DBCELL offsets.
    for (std::size_t at = 4 + 12; at + 4 <= record.size(); at += 4) {
        if (at == 4 + 4 || at == 4 + 8) continue;
        const auto v = LoadLE<std::uint32_t>(record.data() + at);
        if (v) StoreLE(record.data() + at, static_cast<std::uint32_t>(v + delta));
    }
}

// out is assigned only at the very end, so any error leaves it unchanged.
std::optional<Error> RewriteStream(std::span<const std::uint8_t> stream, std::u16string_view sheetName,
                                   const SheetBlock& block, std::vector<std::uint8_t>& out)
{
    std::vector<Record> globals;
    if (auto error = ReadSubstream(stream, 0, globals)) return error;
    const Record& bof = globals.front();
    if (bof.data.size() < 4 || LoadLE<std::uint16_t>(bof.data.data()) != kBiff8Version ||
        LoadLE<std::uint16_t>(bof.data.data() + 2) != kGlobalsKind)
        return Error(ErrorKind::BadFormat, "The workbook is not in the Excel 97-2003 format.");
    // The globals end after their last record, and every sheet must start at or after that point.
    const std::size_t globalsEnd = globals.back().offset + RecordSize(globals.back());

    std::vector<SheetEntry> sheets;
    std::optional<std::uint16_t> defaultXf;
    std::uint16_t xfCount = 0;
    for (std::size_t i = 0; i < globals.size(); ++i) {
        const Record& r = globals[i];
        if (r.depth != 1) continue;
        if (r.type == kFilePass) return Error(ErrorKind::InvalidArgument, "The workbook is protected by a password.");
        if (r.type == kXf) {
            if (r.data.size() < 6) return Damaged("a cell format record is too short");
            // The default cell format is the first XF whose word at data offset 4 has bit 0x0004
            // clear.
            if (!defaultXf && !(LoadLE<std::uint16_t>(r.data.data() + 4) & 0x0004)) defaultXf = xfCount;
            ++xfCount;
        } else if (r.type == kBoundSheet) {
            // BOUNDSHEET data holds the sheet's stream offset at offset 0, its kind at 5 and its
            // name from 6.
            auto name = r.data.size() >= 6 ? ReadShortString(r.data, 6) : std::nullopt;
            if (!name) return Damaged("a sheet entry is too short");
            SheetEntry sheet{i, std::move(*name), r.data[5], LoadLE<std::uint32_t>(r.data.data()), 0, {}};
            if (sheet.start < globalsEnd) return Damaged("a sheet lies inside the workbook globals");
            if (auto error = ReadSubstream(stream, sheet.start, sheet.records)) return error;
            sheet.end = sheet.records.back().offset + RecordSize(sheet.records.back());
            sheets.push_back(std::move(sheet));
        }
    }
    if (!defaultXf) return Damaged("it has no cell format");
    // BOUNDSHEET order need not match where the sheets lie. Sorting by start lets the overlap
    // check compare neighbours and fixes the order in which the sheets are written back.
    std::vector<std::size_t> order(sheets.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return sheets[a].start < sheets[b].start; });
    for (std::size_t i = 1; i < order.size(); ++i)
        if (sheets[order[i]].start < sheets[order[i - 1]].end) return Damaged("two sheets overlap");

    // The sheet to write, or a new one.
    auto target = std::find_if(sheets.begin(), sheets.end(),
                               [&](const SheetEntry& s) { return SameSheetName(s.name, sheetName); });
    std::vector<std::uint8_t> emptySheet;
    std::vector<Record> newSheetRecords;
    const std::vector<Record>* targetRecords = nullptr;
    if (target != sheets.end()) {
        const Record& sheetBof = target->records.front();
        // Only a kind-0 BOUNDSHEET whose own BOF gives the work sheet kind can take cells;
        // anything else is refused.
        if (target->kind != 0 || sheetBof.data.size() < 4 ||
            LoadLE<std::uint16_t>(sheetBof.data.data() + 2) != kWorksheetKind)
            return Error(ErrorKind::InvalidArgument, "The sheet to write is not a work sheet.");
        targetRecords = &target->records;
    } else {
        if (sheets.size() >= 0xFFFF) return Error(ErrorKind::TooLarge, "The workbook cannot take another sheet.");
        // An added sheet starts as an empty, unselected sheet, parsed like the others, so the same
        // rewriter fills it.
        emptySheet = EmptySheet(false);
        if (auto error = ReadSubstream(emptySheet, 0, newSheetRecords)) return error;
        targetRecords = &newSheetRecords;
    }
    std::vector<std::uint8_t> targetBytes;
    if (auto error = SheetRewriter(block, *defaultXf).rewrite(*targetRecords, targetBytes)) return error;

    // Sizes first: the globals, then the sheets in their old order, a new sheet last.
    const bool adding = target == sheets.end();
    // When a sheet is added, targetIndex matches no existing sheet, and the new BOUNDSHEET goes
    // right after the last existing one.
    const std::size_t targetIndex = adding ? SIZE_MAX : static_cast<std::size_t>(target - sheets.begin());
    const std::size_t lastBoundSheet = sheets.empty() ? SIZE_MAX : sheets.back().boundSheetRecord;
    const std::vector<std::uint8_t> newBoundSheet = BoundSheet(0, sheetName).data();
    // Adding a sheet grows the globals by one BOUNDSHEET record and by two bytes in each TABID
    // record; the rebuilt globals are checked against this size further down.
    std::size_t globalsSize = globalsEnd;
    if (adding) {
        globalsSize += 4 + newBoundSheet.size();
        for (const Record& r : globals)
            if (r.depth == 1 && r.type == kTabId) globalsSize += 2;
    }
    std::vector<std::size_t> newStart(sheets.size());
    std::size_t position = globalsSize;
    // Every sheet keeps its place in the stream but moves by the size changes before it, and the
    // target takes its rewritten size.
    for (std::size_t i : order) {
        newStart[i] = position;
        position += i == targetIndex ? targetBytes.size() : sheets[i].end - sheets[i].start;
    }
    const std::size_t addedSheetStart = position;
    if (adding) position += targetBytes.size();
    // BOUNDSHEET offsets are 32-bit, so a larger stream is refused.
    if (position > std::numeric_limits<std::uint32_t>::max())
        return Error(ErrorKind::TooLarge, "The workbook is too large.");

    // The globals, with the sheet offsets set.
    std::vector<std::uint8_t> result;
    result.reserve(position);
    // sstShift is how far the SST record moved. It is set when SST is copied and used for the
    // EXTSST that follows it.
    std::int64_t sstShift = 0;
    for (std::size_t i = 0; i < globals.size(); ++i) {
        const Record& r = globals[i];
        std::vector<std::uint8_t> data(r.data.begin(), r.data.end());
        if (r.depth == 1) {
            // Each BOUNDSHEET is matched to its sheet by record index and given that sheet's new
            // start.
            if (r.type == kBoundSheet) {
                for (std::size_t s = 0; s < sheets.size(); ++s)
                    if (sheets[s].boundSheetRecord == i) StoreLE(data.data(), static_cast<std::uint32_t>(newStart[s]));
            } else if (r.type == kTabId && adding) {
                // The added sheet gets a tab id one above the highest, so 1, 2, 3 becomes 1, 2, 3,
                // 4. An odd trailing byte is dropped, so such a record grows by 1 instead of 2,
                // and the size check below then refuses the workbook.
                std::uint16_t highest = 0;
                for (std::size_t at = 0; at + 2 <= data.size(); at += 2)
                    highest = std::max(highest, LoadLE<std::uint16_t>(data.data() + at));
                data.resize(data.size() / 2 * 2 + 2);
                StoreLE<std::uint16_t>(data.data() + data.size() - 2, static_cast<std::uint16_t>(highest + 1));
            } else if (r.type == kSupBook && adding && data.size() == 4 &&
                       LoadLE<std::uint16_t>(data.data() + 2) == 0x0401) {
                // A four-byte SUPBOOK whose second word is 0x0401 has its first word raised by one
                // along with the added sheet.
                StoreLE<std::uint16_t>(data.data(), static_cast<std::uint16_t>(LoadLE<std::uint16_t>(data.data()) + 1));
            } else if (r.type == kSst) {
                sstShift = static_cast<std::int64_t>(result.size()) - static_cast<std::int64_t>(r.offset);
            } else if (r.type == kExtSst && sstShift != 0) {
                // EXTSST holds 8-byte entries from data offset 2, each starting with an absolute
                // stream position, so each position moves by the SST's shift.
                for (std::size_t at = 2; at + 8 <= data.size(); at += 8)
                    StoreLE(data.data() + at,
                            static_cast<std::uint32_t>(LoadLE<std::uint32_t>(data.data() + at) + sstShift));
            }
        }
        if (data.size() > kMaxRecordData && r.type == kTabId)
            return Error(ErrorKind::TooLarge, "The workbook cannot take another sheet.");
        AppendRecord(result, r.type, data);
        // The new BOUNDSHEET follows the last existing one and points at the end of the stream.
        if (adding && i == lastBoundSheet) {
            std::vector<std::uint8_t> entry = newBoundSheet;
            StoreLE(entry.data(), static_cast<std::uint32_t>(addedSheetStart));
            AppendRecord(result, kBoundSheet, entry);
        }
    }
    // A workbook without any BOUNDSHEET has no place for the added one.
    if (adding && lastBoundSheet == SIZE_MAX) return Damaged("it has no sheet");
    // The sheet offsets already written assume globalsSize; a globals of any other size would
    // leave them pointing wrong.
    if (result.size() != globalsSize) return Damaged("its globals could not be rebuilt");

    // The sheets; offsets inside a moved sheet's look-up records move with it.
    for (std::size_t i : order) {
        if (i == targetIndex) {
            result.insert(result.end(), targetBytes.begin(), targetBytes.end());
            continue;
        }
        // The other sheets are copied record by record; only their depth-1 INDEX records hold
        // offsets that must move with them.
        const std::int64_t delta = static_cast<std::int64_t>(newStart[i]) - static_cast<std::int64_t>(sheets[i].start);
        for (const Record& r : sheets[i].records) {
            if (r.type == kIndex && r.depth == 1 && delta != 0) {
                std::vector<std::uint8_t> record;
                AppendRecord(record, r.type, r.data);
                PatchIndexOffsets(record, delta);
                result.insert(result.end(), record.begin(), record.end());
            } else {
                AppendRecord(result, r.type, r.data);
            }
        }
    }
    // An added sheet's substream closes the stream, at addedSheetStart.
    if (adding) result.insert(result.end(), targetBytes.begin(), targetBytes.end());
    out = std::move(result);
    return std::nullopt;
}

// Checks the block against the format's limits before any workbook is read.
std::optional<Error> CheckBlock(const SheetBlock& block)
{
    if (block.rows() > kXlsMaxRows)
        return Error(ErrorKind::TooLarge, "An Excel 97-2003 work sheet holds at most " + std::to_string(kXlsMaxRows) +
                                              " rows; the export has " + std::to_string(block.rows()) + ".");
    if (block.columns > kXlsMaxColumns)
        return Error(ErrorKind::TooLarge, "An Excel 97-2003 work sheet holds at most 256 columns.");
    for (const Cell& cell : block.cells) {
        // UTF-16 never has more units than UTF-8 has bytes, so only texts over 255 bytes need
        // converting before they are counted.
        if (cell.kind == Cell::kText && cell.text.size() > kXlsMaxTextLength &&
            Utf16OfUtf8(cell.text).size() > kXlsMaxTextLength)
            return Error(ErrorKind::TooLarge, "A text of the export is longer than an Excel 97-2003 cell holds.");
        if (cell.kind == Cell::kNumber && !std::isfinite(cell.number))
            return Error(ErrorKind::InvalidArgument, "A number of the export is not finite.");
    }
    return std::nullopt;
}

}  // namespace

std::optional<Error> WriteXlsWorkbook(std::span<const std::uint8_t> existing, std::string_view sheetName,
                                      const SheetBlock& block, std::vector<std::uint8_t>& out)
{
    if (auto error = CheckBlock(block)) return error;
    // The sheet name's length is counted in UTF-16 units.
    const std::u16string name = Utf16OfUtf8(sheetName);
    if (name.empty() || name.size() > 31)
        return Error(ErrorKind::InvalidArgument, "A sheet name has 1 to 31 characters.");

    CompoundFile file;
    if (existing.empty()) {
        file = NewCompoundFile();
        // A new workbook gets a one-sheet stream named after the target sheet. That stream then
        // goes through the same rewrite as an existing file, so the block is written the same way
        // in both cases.
        AddRootStream(file, u"Workbook", NewWorkbookStream(name));
    } else if (auto error = ReadCompoundFile(existing, file)) {
        return error;
    }
    const std::uint32_t stream = FindRootStream(file, u"Workbook");
    if (stream == kNoEntry) {
        // A "Book" stream without a "Workbook" stream marks a format older than Excel 97.
        if (FindRootStream(file, u"Book") != kNoEntry)
            return Error(ErrorKind::BadFormat,
                         "The workbook is in an Excel format older than Excel 97, which cannot be updated.");
        return Error(ErrorKind::BadFormat, "The file is not an Excel 97-2003 workbook.");
    }
    std::vector<std::uint8_t> rewritten;
    if (auto error = RewriteStream(file.entries[stream].data, name, block, rewritten)) return error;
    file.entries[stream].data = std::move(rewritten);
    out = WriteCompoundFile(file);
    return std::nullopt;
}

}  // namespace orv::workbook
