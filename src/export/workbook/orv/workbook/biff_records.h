#pragma once
// The records of an Excel 97-2003 (BIFF8) workbook stream.
//
// The "Workbook" stream of the compound file is a sequence of records, each a 16-bit
// type, a 16-bit length and that many bytes of data (at most 8224), little-endian. The
// records form substreams, each opened by BOF (0x0809, version 0x0600, kind 0x0005 for
// the workbook globals, 0x0010 for a work sheet, 0x0020 for a chart) and closed by EOF
// (0x000A); charts embedded in a sheet are nested substreams. The globals come first:
// fonts (FONT), cell formats (XF, the first 15 of them cell styles), styles, one BOUNDSHEET
// per sheet with the stream offset of the sheet's BOF and its name, the shared strings
// (SST, with EXTSST holding stream offsets into it). A work sheet holds its used range
// (DIMENSIONS), then the cell table: ROW records with the cells of their rows, each cell
// record starting with its row, column and cell format (XF) index, then the window
// settings (WINDOW2). INDEX and DBCELL records are an optional look-up aid holding stream
// offsets. Texts are XLUnicodeStrings: a character count, a flag byte (bit 0: UTF-16LE,
// otherwise one byte per character, Latin-1) and the characters.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orv/survey/error.h"

namespace orv::workbook::biff {

enum RecordType : std::uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kDbCell = 0x00D7,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kTabId = 0x013D,
    kSupBook = 0x01AE,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRow = 0x0208,
    kIndex = 0x020B,
    kArray = 0x0221,
    kFont = 0x0031,
    kTable = 0x0236,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kStyle = 0x0293,
    kShrFmla = 0x04BC,
    kBof = 0x0809,
};

inline constexpr std::size_t kMaxRecordData = 8224;
inline constexpr std::uint16_t kBiff8Version = 0x0600;
inline constexpr std::uint16_t kGlobalsKind = 0x0005;
inline constexpr std::uint16_t kWorksheetKind = 0x0010;

struct Record {
    std::uint16_t type = 0;
    std::size_t offset = 0;              // stream offset of the record's header
    std::span<const std::uint8_t> data;  // points into the stream
    int depth = 0;                       // 1 inside the substream, 2 and more in nested ones
};

// The records of the substream whose BOF starts at `offset`, up to and including its EOF.
std::optional<Error> ReadSubstream(std::span<const std::uint8_t> stream, std::size_t offset, std::vector<Record>& out);

// Appends one record.
void AppendRecord(std::vector<std::uint8_t>& out, std::uint16_t type, std::span<const std::uint8_t> data);

// Appends a record whose data is given as bytes built by the caller.
class RecordBuilder
{
public:
    explicit RecordBuilder(std::uint16_t type) : m_type(type) {}
    RecordBuilder& u8(std::uint8_t v);
    RecordBuilder& u16(std::uint16_t v);
    RecordBuilder& u32(std::uint32_t v);
    RecordBuilder& f64(double v);
    RecordBuilder& bytes(std::span<const std::uint8_t> v);
    // A text with an 8-bit (short) or 16-bit character count, then the flag byte and the
    // characters, one byte each when all fit in Latin-1.
    RecordBuilder& shortString(std::u16string_view text);
    RecordBuilder& longString(std::u16string_view text);
    void appendTo(std::vector<std::uint8_t>& out) const { AppendRecord(out, m_type, m_data); }
    const std::vector<std::uint8_t>& data() const { return m_data; }

private:
    RecordBuilder& stringChars(std::u16string_view text);
    std::uint16_t m_type;
    std::vector<std::uint8_t> m_data;
};

// Reads a text with an 8-bit character count (BOUNDSHEET names) at `at`; none when it
// does not fit in the data.
std::optional<std::u16string> ReadShortString(std::span<const std::uint8_t> data, std::size_t at);

}  // namespace orv::workbook::biff
