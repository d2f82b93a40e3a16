/*
 * Writes the well path and the quality results as separator-delimited text: a header line, then
 * one line per path point or station, each closed with the style's line end. FixedText formats
 * through std::to_chars, which ignores the process locale, and drops the sign of values that round
 * to zero. DirectionText also writes a result of 360 as 0. QualityTable runs CheckStation again
 * for each station against the record it names.
 */
#include "orv/well/well_tables.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace orv::well {
namespace {

void AppendMark(std::string& line, const std::optional<bool>& ok)
{
    // An absent result writes nothing, so the cell stays empty between its separators.
    if (ok) line.push_back(*ok ? '1' : '0');
}

}  // namespace

std::string FixedText(double value, int decimals)
{
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    // -0.00001 with 4 decimals comes out as "-0.0000", whose characters all lie in "-0.", so the
    // sign is removed below.
    std::string s(text, result.ptr);
    // A value that rounds to zero is written without its sign.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string DirectionText(double degrees, int decimals)
{
    std::string s = FixedText(degrees, decimals);
    // 359.99996 with 4 decimals formats as "360.0000"; the text starts with 360 and has only zeros
    // and the point after it, so it is rewritten as "0.0000".
    if (s.rfind("360", 0) == 0 && s.find_first_not_of("0.", 3) == std::string::npos) s = FixedText(0.0, decimals);
    return s;
}

std::string WellPathTable(const std::vector<PathPoint>& path, TableStyle style)
{
    const char* const titles[] = {"MD", "INC", "AZI", "TVD", "N", "E", "VS", "DLS", "Closure", "ClosureAzi"};
    std::string out;
    for (const char* title : titles) {
        // The first title is found by comparing pointers and gets no separator before it.
        if (title != titles[0]) out.push_back(style.separator);
        out += title;
    }
    out += style.lineEnd;
    for (const PathPoint& p : path) {
        const double values[] = {p.md, p.inc, p.azi, p.tvd, p.north, p.east, p.vs, p.dls, p.closure, p.closureAzi};
        for (const double& v : values) {
            if (&v != values) out.push_back(style.separator);
            // AZI and ClosureAzi, the third and the last values, go through DirectionText.
            const bool direction = &v == &values[2] || &v == &values[9];
            out += direction ? DirectionText(v, 4) : FixedText(v, 4);
        }
        out += style.lineEnd;
    }
    return out;
}

std::string QualityTable(const std::vector<Station>& stations, const std::vector<SurveyRecord>& records,
                         const QcSettings& settings, TableStyle style)
{
    std::string out = "MD,GT,MagField,DIP,GT_OK,FIELD_OK,DIP_OK";
    // The header is kept with commas and converted here for any other separator.
    if (style.separator != ',')
        for (char& c : out)
            if (c == ',') c = style.separator;
    out += style.lineEnd;
    for (const Station& s : stations) {
        // at throws std::out_of_range when a station names a record outside records, so the
        // stations must have been made from these records.
        const SurveyRecord& r = records.at(s.recordIndex);
        const StationQc qc = CheckStation(r, settings);
        std::string line = FixedText(s.md, 4);
        line.push_back(style.separator);
        line += FixedText(r.gt, 4);
        line.push_back(style.separator);
        line += FixedText(MagFieldOf(r), 4);
        line.push_back(style.separator);
        line += DirectionText(r.dip, 4);
        line.push_back(style.separator);
        // The gravity check is always made, so its mark is never empty.
        line.push_back(qc.gravityOk ? '1' : '0');
        line.push_back(style.separator);
        AppendMark(line, qc.fieldOk);
        line.push_back(style.separator);
        AppendMark(line, qc.dipOk);
        out += line;
        out += style.lineEnd;
    }
    return out;
}

}  // namespace orv::well
