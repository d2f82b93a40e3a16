/*
 * Reads and writes BIFF records. ReadSubstream splits one substream of a workbook stream into
 * Record views, and AppendRecord writes a 4-byte header followed by the data. RecordBuilder
 * gathers little-endian data bytes through chained calls; appendTo then emits them as one record
 * of the builder's type. ReadShortString reads back the 8-bit-count texts that shortString writes.
 */
#include "orv/workbook/biff_records.h"

#include <algorithm>
#include <bit>

#include "orv/survey/byte_io.h"

namespace orv::workbook::biff {

std::optional<Error> ReadSubstream(std::span<const std::uint8_t> stream, std::size_t offset, std::vector<Record>& out)
{
    out.clear();
    int depth = 0;
    std::size_t pos = offset;
    while (true) {
        // Testing pos against the size first keeps stream.size() - pos from wrapping; at least a
        // 4-byte header must remain.
        if (pos > stream.size() || stream.size() - pos < 4)
            return Error(ErrorKind::BadFormat, "The workbook file is damaged: a sheet ends early.");
        Record r;
        r.type = LoadLE<std::uint16_t>(stream.data() + pos);
        const std::size_t length = LoadLE<std::uint16_t>(stream.data() + pos + 2);
        if (stream.size() - pos - 4 < length)
            return Error(ErrorKind::BadFormat, "The workbook file is damaged: a record runs past its end.");
        // Only the first record has to be BOF, so offset must point exactly at the start of a
        // substream.
        if (out.empty() && r.type != kBof)
            return Error(ErrorKind::BadFormat, "The workbook file is damaged: a sheet does not start where it should.");
        r.offset = pos;
        r.data = stream.subspan(pos + 4, length);
        // Depth rises before a BOF is stored and falls after an EOF is stored, so both carry the
        // level they enclose, as in BOF(1) BOF(2) EOF(2) EOF(1). The walk ends at the EOF that
        // brings depth back to 0. Each data span points into stream, which must outlive out.
        if (r.type == kBof) ++depth;
        r.depth = depth;
        out.push_back(r);
        pos += 4 + length;
        if (r.type == kEof && --depth == 0) return std::nullopt;
    }
}

void AppendRecord(std::vector<std::uint8_t>& out, std::uint16_t type, std::span<const std::uint8_t> data)
{
    const std::size_t at = out.size();
    out.resize(at + 4);
    StoreLE(out.data() + at, type);
    // The length field is the data size taken as 16 bits, and the data follow the header
    // unchanged.
    StoreLE(out.data() + at + 2, static_cast<std::uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

RecordBuilder& RecordBuilder::u8(std::uint8_t v)
{
    m_data.push_back(v);
    return *this;
}

RecordBuilder& RecordBuilder::u16(std::uint16_t v)
{
    const std::size_t at = m_data.size();
    m_data.resize(at + 2);
    StoreLE(m_data.data() + at, v);
    return *this;
}

RecordBuilder& RecordBuilder::u32(std::uint32_t v)
{
    const std::size_t at = m_data.size();
    m_data.resize(at + 4);
    StoreLE(m_data.data() + at, v);
    return *this;
}

RecordBuilder& RecordBuilder::f64(double v)
{
    const std::size_t at = m_data.size();
    m_data.resize(at + 8);
    StoreLE(m_data.data() + at, v);
    return *this;
}

RecordBuilder& RecordBuilder::bytes(std::span<const std::uint8_t> v)
{
    m_data.insert(m_data.end(), v.begin(), v.end());
    return *this;
}

RecordBuilder& RecordBuilder::shortString(std::u16string_view text)
{
    u8(static_cast<std::uint8_t>(text.size()));
    return stringChars(text);
}

RecordBuilder& RecordBuilder::longString(std::u16string_view text)
{
    u16(static_cast<std::uint16_t>(text.size()));
    return stringChars(text);
}

RecordBuilder& RecordBuilder::stringChars(std::u16string_view text)
{
    // One flag covers the whole text. If any character is above 0xFF, every character takes 2
    // bytes. So u"Ab" gives 0, 'A', 'b', while a text with one such character gives 1 and then 2
    // bytes per character.
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
    u8(wide ? 1 : 0);
    for (char16_t c : text) {
        if (wide)
            u16(static_cast<std::uint16_t>(c));
        else
            u8(static_cast<std::uint8_t>(c));
    }
    return *this;
}

std::optional<std::u16string> ReadShortString(std::span<const std::uint8_t> data, std::size_t at)
{
    // Needs the count byte and the flag byte at `at`, and only bit 0 of the flag is used. A count
    // of 3 with that bit set needs 6 more bytes after them; otherwise none is returned.
    if (data.size() < at + 2) return std::nullopt;
    const std::size_t count = data[at];
    const bool wide = data[at + 1] & 1;
    const std::size_t start = at + 2;
    if (data.size() - start < count * (wide ? 2 : 1)) return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i)
        text.push_back(wide ? LoadLE<char16_t>(data.data() + start + 2 * i) : static_cast<char16_t>(data[start + i]));
    return text;
}

}  // namespace orv::workbook::biff
