/*
 * Turns scenario text into ScenarioParams. Each line has everything after '#' removed, is trimmed,
 * and must read key = value. The text after '=' goes to a LineParser, which reads blank-separated
 * numbers from the left and throws a BadFormat Error that names the line on any mismatch. Known
 * keys overwrite fields of a default ScenarioParams, so a repeated key keeps its last value.
 * Station lines are the exception: the first one clears the default stations and later ones
 * append. LoadScenarioFile reads the whole file into memory and hands it to ParseScenario.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "orv/sim/scenario.h"
#include "orv/survey/error.h"

namespace orv::sim {
namespace {

// Strips only spaces, tabs and carriage returns, so CRLF line endings leave no trailing CR; other
// control characters stay in place.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Holds the not-yet-read tail of one value. Each read trims that tail and then advances past what
// it consumed, so successive calls take fields strictly left to right.
class LineParser
{
public:
    LineParser(std::size_t line, std::string_view value) : m_line(line), m_rest(value) {}

    [[noreturn]] void fail(const std::string& what) const
    {
        throw Error(ErrorKind::BadFormat, "scenario line " + std::to_string(m_line) + ": " + what);
    }

    // Looks ahead without consuming anything, which lets callers loop over a variable count of
    // fields or test for an optional last field.
    bool atEnd() { return Trim(m_rest).empty(); }

    double number()
    {
        m_rest = Trim(m_rest);
        double v = 0;
        // from_chars skips no leading whitespace (hence the Trim above) and rejects a leading '+'.
        // It does accept "inf" and "nan", which isfinite then refuses.
        const auto [end, ec] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), v);
        // The number must end at the end of the text or at a blank, so "12abc" or "1,5" fails
        // instead of reading 12 or 1.
        if (ec != std::errc() || !std::isfinite(v) ||
            (end != m_rest.data() + m_rest.size() && *end != ' ' && *end != '\t'))
            fail("a number was expected");
        m_rest.remove_prefix(static_cast<std::size_t>(end - m_rest.data()));
        return v;
    }

    template <typename Int>
    Int integer(double lo, double hi)
    {
        const double v = number();
        // Range and whole-number checks run on the double before the cast, so the cast cannot
        // overflow. For example, "2.5" fails the trunc test and 32768 fails the delay bound.
        if (v < lo || v > hi || v != std::trunc(v))
            fail("a whole number in " + std::to_string(static_cast<long long>(lo)) + ".." +
                 std::to_string(static_cast<long long>(hi)) + " was expected");
        return static_cast<Int>(v);
    }

    void end()
    {
        if (!atEnd()) fail("unexpected text after the value");
    }

private:
    std::size_t m_line;
    std::string_view m_rest;
};

// Reads the full value with sscanf rather than through the LineParser. The trailing %c makes
// sscanf return 7 when any non-blank text follows the seconds, and that fails the line. %d accepts
// fields of any width and sign.
CivilTime ParseStart(LineParser& lp, std::string_view value)
{
    CivilTime t;
    char extra = 0;
    const std::string text(value);
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d %c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                    &extra) != 6)
        lp.fail("start must read YYYY-MM-DD HH:MM:SS");
    return t;
}

}  // namespace

ScenarioParams ParseScenario(std::string_view text)
{
    ScenarioParams p;
    bool stationsGiven = false;
    std::size_t lineNo = 0;
    // Takes one line per pass. A final line with no newline is still handled, because substr with
    // npos yields the rest of the text.
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        // '#' starts a comment anywhere on a line, so no value can contain '#'.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        // The parser is built before the '=' check so that fail can report the line number.
        // Without '=' it gets empty text.
        LineParser lp(lineNo, eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1));
        if (eq == std::string_view::npos) lp.fail("expected key = value");
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));

        if (key == "probe") {
            // The limit of ten characters matches the ten zero-padded bytes the simulator writes
            // for the probe number.
            if (value.empty() || value.size() > 10) lp.fail("probe number must have 1 to 10 characters");
            for (char c : value)
                if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E)
                    lp.fail("probe number must be printable ASCII without blanks");
            p.probeNumber = std::string(value);
        } else if (key == "delay") {
            // Delay and interval are restricted to the non-negative int16 range, and interval must
            // be at least 1.
            p.delayMinutes = lp.integer<std::int16_t>(0, 32767);
            lp.end();
        } else if (key == "interval") {
            p.intervalSeconds = lp.integer<std::int16_t>(1, 32767);
            lp.end();
        } else if (key == "start") {
            // No lp.end() call here, because ParseStart already rejects trailing text.
            p.start = ParseStart(lp, value);
        } else if (key == "stop") {
            p.stopSeconds = lp.number();
            lp.end();
        } else if (key == "speed") {
            p.speed = lp.number();
            lp.end();
        } else if (key == "temperature") {
            p.tempFirst = lp.number();
            p.tempLast = lp.number();
            lp.end();
        } else if (key == "battery") {
            p.batteryStart = lp.number();
            p.batteryEnd = lp.number();
            lp.end();
            // Both voltages are read first and checked together afterwards, so a bad value fails
            // after the line has been fully parsed.
            if (p.batteryStart < 0 || p.batteryStart > 6553 || p.batteryEnd < 0 || p.batteryEnd > 6553)
                lp.fail("battery voltage out of range");
        } else if (key == "dip") {
            p.dip = lp.number();
            lp.end();
        } else if (key == "field") {
            p.fieldNt = lp.number();
            lp.end();
        } else if (key == "toolface_offset") {
            p.toolFaceOffset = static_cast<float>(lp.number());
            lp.end();
        } else if (key == "calibration") {
            if (value == "builtin")
                p.idealCalibration = false;
            else if (value == "ideal")
                p.idealCalibration = true;
            else
                lp.fail("calibration must be builtin or ideal");
        } else if (key == "reshoot") {
            // emplace resets the list to empty, so a repeated reshoot line replaces the earlier
            // one. "reshoot =" with nothing after it yields an empty list that is still present.
            p.reshoot.emplace();
            while (!lp.atEnd()) p.reshoot->push_back(lp.integer<std::int32_t>(0, 100000));
        } else if (key == "extra_marks") {
            p.extraMarks = lp.integer<int>(0, 1000);
            lp.end();
        } else if (key == "noise") {
            p.noiseCounts = lp.number();
            lp.end();
        } else if (key == "seed") {
            // 4294967295 is the largest uint32, so every seed value is accepted.
            p.seed = lp.integer<std::uint32_t>(0, 4294967295.0);
            lp.end();
        } else if (key == "station") {
            // The first station line discards the default stations; each further line appends one
            // station.
            if (!stationsGiven) p.stations.clear();
            stationsGiven = true;
            StationPlan s;
            s.depth = lp.number();
            s.inc = lp.number();
            s.azimuth = lp.number();
            // The tool face is an optional fourth number; when it is absent, StationPlan's own
            // value is kept.
            if (!lp.atEnd()) s.toolFace = lp.number();
            lp.end();
            p.stations.push_back(s);
        } else {
            lp.fail("unknown key '" + std::string(key) + "'");
        }
    }
    return p;
}

ScenarioParams LoadScenarioFile(const std::string& path)
{
    // The name is UTF-8 text; a path made from it names the same file on every system.
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    // The file is opened in binary mode, so CRs reach the parser and are removed there by Trim.
    if (!in) throw Error(ErrorKind::Io, "cannot open scenario file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    // Only a hard read error counts as failure; an empty file parses to the defaults.
    if (in.bad()) throw Error(ErrorKind::Io, "cannot read scenario file " + path);
    return ParseScenario(text.str());
}

}  // namespace orv::sim
