/*
 * Parses the text of a geomagnetic coefficient file into GaussCoefficients, or into an Error that
 * names the first offending line. The text is cut into lines and trailing blank lines are dropped.
 * The header gives the epoch, the name and the release date. Each later row must be the next (n,
 * m) pair in triangle order until a line of nines closes the table. The helpers split at blanks
 * and accept a number only when it fills its whole field, and the same nines test both ends the
 * rows and checks what follows them.
 */
#include "orv/geomag/cof_file.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace orv {
namespace {

std::vector<std::string_view> SplitBlanks(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string_view::npos) break;
        // For the last field find_first_of returns npos, which is larger than any size, so min
        // turns it into the line's end.
        const std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
        fields.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return fields;
}

bool ReadDouble(std::string_view text, double& value)
{
    // from_chars refuses a leading '+', so it is dropped here; the fixed format also makes an
    // exponent such as "1e2" fail.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The ptr test makes trailing text such as "12.0x" fail.
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(value);
}

bool ReadInt(std::string_view text, int& value)
{
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool IsNines(std::string_view field)
{
    // Any run of nines counts, whatever its length, but an empty field does not.
    return !field.empty() && field.find_first_not_of('9') == std::string_view::npos;
}

Error Bad(std::size_t lineNo, const std::string& what)
{
    return Error(ErrorKind::BadFormat, "Coefficient file, line " + std::to_string(lineNo) + ": " + what);
}

}  // namespace

std::variant<GaussCoefficients, Error> ParseCofFile(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Drops the carriage return of a CRLF line end.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // When the text ends in '\n', pos reaches the end and no empty last line is added.
        pos = end + 1;
    }
    // Blank lines at the end are allowed, nowhere else.
    while (!lines.empty() && SplitBlanks(lines.back()).empty()) lines.pop_back();
    if (lines.empty()) return Error(ErrorKind::Truncated, "The coefficient file is empty.");

    GaussCoefficients c;
    const auto header = SplitBlanks(lines[0]);
    if (header.size() != 3 || !ReadDouble(header[0], c.epoch))
        return Bad(1, "the header must hold the epoch, the model name and its release date");
    c.name = std::string(header[1]);
    c.releaseDate = std::string(header[2]);

    std::size_t lineNo = 1;
    // The row expected next: after (n, n) comes (n + 1, 0), so degree 2 reads (1,0), (1,1), (2,0),
    // (2,1), (2,2).
    int n = 1, m = 0;
    bool closed = false;
    for (; lineNo < lines.size(); ++lineNo) {
        const auto fields = SplitBlanks(lines[lineNo]);
        if (fields.size() == 1 && IsNines(fields[0])) {
            closed = true;
            break;
        }
        if (fields.size() != 6) return Bad(lineNo + 1, "a row holds n, m, g, h, g-dot and h-dot");
        int rowN = 0, rowM = 0;
        if (!ReadInt(fields[0], rowN) || !ReadInt(fields[1], rowM))
            return Bad(lineNo + 1, "n and m must be whole numbers");
        if (rowN != n || rowM != m)
            return Bad(lineNo + 1, "expected the row for n = " + std::to_string(n) + ", m = " + std::to_string(m));
        // This runs after the order test, so only the first row of a too-high degree can reach it;
        // it is refused before anything is stored.
        if (n > kMaxCofDegree) return Bad(lineNo + 1, "the degree is above " + std::to_string(kMaxCofDegree));
        double v[4];
        for (int i = 0; i < 4; ++i)
            if (!ReadDouble(fields[2 + i], v[i]))
                return Bad(lineNo + 1, "\"" + std::string(fields[2 + i]) + "\" is no number");
        if (m == 0 && (v[1] != 0 || v[3] != 0)) return Bad(lineNo + 1, "h and h-dot are zero for m = 0");
        // The zero entry places row (1, 0) at TriangleIndex(1, 0) = 1, so later rows land at their
        // triangle index.
        if (c.g.empty()) {
            // Room for the n = 0 entry; rows then arrive in triangle order.
            c.g.push_back(0);
            c.h.push_back(0);
            c.gDot.push_back(0);
            c.hDot.push_back(0);
        }
        c.g.push_back(v[0]);
        c.h.push_back(v[1]);
        c.gDot.push_back(v[2]);
        c.hDot.push_back(v[3]);
        // degree is set only when a degree's last row, m == n, arrives.
        if (m == n) {
            c.degree = n;
            ++n;
            m = 0;
        } else {
            ++m;
        }
    }
    if (!closed) return Error(ErrorKind::Truncated, "The coefficient file ends without its closing line of nines.");
    // The table closed partway through a degree; closing after (2, 1), for example, leaves n = 2,
    // m = 2.
    if (m != 0) return Bad(lineNo + 1, "degree " + std::to_string(n) + " is incomplete");
    // A closing line right after the header leaves degree at 0.
    if (c.degree == 0) return Bad(lineNo + 1, "the file holds no coefficients");
    // Only further lines of nines may follow. A blank line here has no fields and fails, but
    // trailing blanks were already removed.
    for (++lineNo; lineNo < lines.size(); ++lineNo) {
        const auto fields = SplitBlanks(lines[lineNo]);
        if (fields.size() != 1 || !IsNines(fields[0])) return Bad(lineNo + 1, "nothing may follow the closing lines");
    }
    return c;
}

}  // namespace orv
