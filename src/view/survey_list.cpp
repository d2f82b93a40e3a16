#include "orv/view/survey_list.h"

#include <bit>
#include <charconv>

#include "orv/survey/selection.h"

namespace orv::view {
namespace {

// printf's "%0.<precision>f" of a float widened to double, always with the C locale's
// decimal point (nothing here looks at the process locale, which a GUI toolkit may have
// set). The float's exact binary value m * 2^e is scaled and rounded (to nearest, ties to
// even, as printf does) in integer arithmetic; magnitudes beyond that reach, infinities
// and NaN go through std::to_chars, which gives the same text more slowly.
std::string Fixed(float value, int precision)
{
    static constexpr std::uint64_t kPow10[] = {1, 10, 100, 1000, 10000};
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = bits >> 31;
    const std::uint32_t biased = bits >> 23 & 0xFF;
    std::uint64_t m = bits & 0x7FFFFF;
    int e = -149;
    if (biased != 0) {
        m |= 0x800000;
        e = static_cast<int>(biased) - 150;
    }
    if (biased == 0xFF || e > 24 || precision < 0 || precision > 4) {
        char text[400];  // enough for DBL_MAX in fixed notation
        const auto result =
            std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, precision);
        return std::string(text, result.ptr);
    }
    const std::uint64_t scaled = m * kPow10[precision];  // below 2^38
    std::uint64_t q = 0;
    if (e >= 0) {
        q = scaled << e;  // below 2^62
    } else if (-e < 63) {
        const int shift = -e;
        q = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1), half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (q & 1))) ++q;
    }  // else: far below half a unit of the last digit, rounds to 0

    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, q);
    std::string_view whole(digits, static_cast<std::size_t>(result.ptr - digits));
    std::string text;
    if (negative) text.push_back('-');
    // printf writes at least one digit before the point: pad with zeros to precision + 1.
    for (std::size_t n = whole.size(); n < static_cast<std::size_t>(precision) + 1; ++n) text.push_back('0');
    text.append(whole);
    if (precision > 0) text.insert(text.end() - precision, '.');
    return text;
}

// An angle's text. A zero that carries a sign ("-0.0", "-0.00"), from a stored -0 or a
// tiny negative value, is shown without it.
std::string AngleText(float value, int precision)
{
    std::string text = Fixed(value, precision);
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
    return text;
}

std::string RowNumberText(std::size_t row)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, row);
    return std::string(text, result.ptr);
}

// printf's "%02d" of a non-negative number.
void AppendTwoDigits(std::string& out, std::int64_t value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    if (result.ptr - text < 2) out.push_back('0');
    out.append(text, result.ptr);
}

}  // namespace

const std::array<ColumnInfo, kColumnCount>& Columns()
{
    static constexpr std::array<ColumnInfo, kColumnCount> columns{{
        {"", 25},          {"No.", 60}, {"Rel Time", 100}, {"MD", 70}, {"INC", 70},  {"MagAZI", 70},  {"GTF", 100},
        {"MTF", 100},      {"DIP", 80}, {"GT", 80},        {"MT", 70}, {"TEMP", 50}, {"Voltage", 60}, {"Std Time", 100},
        {"Mag Field", 80}, {"gx", 50},  {"gy", 50},        {"gz", 50}, {"mx", 50},   {"my", 50},      {"mz", 50},
    }};
    return columns;
}

std::string RelTimeText(std::int16_t sampleDelay, std::int16_t sampleInterval, std::size_t k)
{
    const std::int64_t seconds = RelSecondsOf(sampleDelay, sampleInterval, k);
    // A negative span (a negative delay or interval read from a file) is written with one
    // leading sign instead of a sign on every part.
    const std::int64_t s = seconds < 0 ? -seconds : seconds;
    std::string text;
    if (seconds < 0) text.push_back('-');
    AppendTwoDigits(text, s / 3600);
    text.push_back(':');
    AppendTwoDigits(text, s / 60 % 60);
    text.push_back(':');
    AppendTwoDigits(text, s % 60);
    return text;
}

std::vector<std::size_t> BuildRowMap(const std::vector<SurveyRecord>& records, DisplayState state)
{
    std::vector<std::size_t> rows;
    const std::size_t n = records.size();
    if (state.showAll) {
        rows.resize(n);
        for (std::size_t r = 0; r < n; ++r) rows[r] = state.reverseOrder ? n - 1 - r : r;
        return rows;
    }
    // Only records whose `selected` is non-zero have rows; each row keeps the index of
    // the very record it shows.
    std::size_t count = 0;
    for (const auto& record : records) count += record.selected != 0;
    rows.reserve(count);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = state.reverseOrder ? n - 1 - i : i;
        if (records[k].selected != 0) rows.push_back(k);
    }
    return rows;
}

std::string RecordCellText(const SurveyRecord& record, int column, std::size_t row, std::size_t recordIndex,
                           std::int16_t sampleDelay, std::int16_t sampleInterval)
{
    switch (column) {
    case kColNo: return RowNumberText(row);
    case kColRelTime: return RelTimeText(sampleDelay, sampleInterval, recordIndex);
    case kColMd: return record.selected != 0 ? Fixed(record.md, 2) : std::string();
    case kColInc: {
        // A vertical probe reads 0, never 360 (the rounding of the inclination formula
        // can store 360.0 for it).
        std::string text = AngleText(record.inc, 2);
        return text == "360.00" ? "0.00" : text;
    }
    case kColMagAzi: {
        std::string text = AngleText(record.magAzi, 1);
        return text == "360.0" ? "0.0" : text;
    }
    case kColGtf: return AngleText(record.gtf, 1);
    case kColMtf: return AngleText(record.mtf, 1);
    case kColDip: return AngleText(record.dip, 1);
    case kColGt: return Fixed(record.gt, 4);
    case kColMt: return Fixed(record.mt, 4);
    case kColTemp: return Fixed(record.temp, 1);
    case kColVoltage: return Fixed(record.voltage, 1);
    case kColStdTime: return FormatDateTime(record.time);
    case kColMagField: {
        const float field = record.mt * 52326.0f;  // formed in single precision
        return Fixed(field, 0);
    }
    case kColGx: return Fixed(record.gx, 4);
    case kColGy: return Fixed(record.gy, 4);
    case kColGz: return Fixed(record.gz, 4);
    case kColMx: return Fixed(record.mx, 4);
    case kColMy: return Fixed(record.my, 4);
    case kColMz: return Fixed(record.mz, 4);
    default:  // the check box column, and columns that do not exist
        return {};
    }
}

std::string FixedText(float value, int precision)
{
    return Fixed(value, precision);
}

std::string SyncCellText(const SyncRecord& record, int column, std::size_t row)
{
    switch (column) {
    case kColNo: return RowNumberText(row);
    case kColStdTime: return FormatDateTime(record.time);
    default: return {};
    }
}

}  // namespace orv::view
