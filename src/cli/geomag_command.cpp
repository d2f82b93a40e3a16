// The geomagnetic reference at a place and date from the shipped WMM2025.

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "orv/geomag/geomag_input.h"
#include "orv/geomag/wmm2025.h"
#include "output.h"

namespace orv::cli {
namespace {

// The shortest text that reads back as the same double.
std::string DoubleText(double value)
{
    // With no format or precision given, std::to_chars writes the shortest text that parses back
    // to the same double, so 0.1 comes out as 0.1 rather than a 17-digit form; 64 characters leave
    // room for the longest such text.
    char text[64];
    const auto res = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating NUL, so the string is taken from the buffer start up to
    // res.ptr.
    return std::string(text, res.ptr);
}

double NumberOption(const std::string& text, const char* option)
{
    // An empty result means the text was refused, and the message quotes both the option and the
    // text as given.
    const auto value = ParseExactNumber(text);
    if (!value) throw CommandError(std::string(option) + ": \"" + text + "\" is not a number");
    return *value;
}

int RunGeomag(const std::vector<std::string>& args)
{
    // Latitude, longitude and date start empty so a missing option can be told from a given zero;
    // height defaults to 0 km.
    std::optional<double> lat, lon, year;
    double heightKm = 0;
    bool json = false;
    // Each option assigns, so when one is given twice the later value wins.
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "--lat") {
            lat = NumberOption(cursor.valueOf(arg), "--lat");
        } else if (arg == "--lon") {
            lon = NumberOption(cursor.valueOf(arg), "--lon");
        } else if (arg == "--alt-km") {
            heightKm = NumberOption(cursor.valueOf(arg), "--alt-km");
        } else if (arg == "--date") {
            // The parsed value holds either an Error or the date as a decimal year.
            auto parsed = ParseModelDate(cursor.valueOf(arg));
            if (const Error* e = std::get_if<Error>(&parsed)) throw CommandError("--date: " + e->message());
            year = std::get<double>(parsed);
        } else if (arg == "--json") {
            json = true;
        } else {
            throw UsageError(IsOption(arg) ? "unknown option " + arg : "geomag takes no argument " + arg);
        }
    }
    if (!lat || !lon || !year) throw UsageError("geomag needs --lat, --lon and --date");

    auto result = Wmm2025().field({*lat, *lon, heightKm}, *year);
    if (const Error* e = std::get_if<Error>(&result)) throw CommandError(e->message());
    const MagneticField& f = std::get<MagneticField>(result);

    // This table fixes the key order for both output forms: the inputs come back first, then the
    // field values.
    const std::pair<const char*, double> values[] = {
        {"latitude", *lat},
        {"longitude", *lon},
        {"alt_km", heightKm},
        {"decimal_year", f.decimalYear},
        {"declination", f.declination},
        {"inclination", f.inclination},
        {"total_nT", f.total},
        {"horizontal_nT", f.horizontal},
        {"north_nT", f.north},
        {"east_nT", f.east},
        {"down_nT", f.down},
    };
    BufferedOutput out;
    if (json) {
        // One JSON object on one line, the model name first and then each key with a leading
        // comma, as {"model":...,"latitude":...}; the keys are plain ASCII and need no escaping.
        out.append("{\"model\":" + JsonString(kWmm2025Name));
        for (const auto& [name, value] : values) out.append(std::string(",\"") + name + "\":" + DoubleText(value));
        out.append("}\n");
    } else {
        out.append("model = " + std::string(kWmm2025Name) + "\n");
        for (const auto& [name, value] : values) out.append(std::string(name) + " = " + DoubleText(value) + "\n");
    }
    out.finish();
    return 0;
}

constexpr Command kGeomagCommands[] = {
    {"geomag",
     "geomag --lat DEG --lon DEG --date YYYY-MM-DD|DECIMAL_YEAR [--alt-km H] [--json]\n"
     "    declination, dip and field strength from the World Magnetic Model 2025 at a\n"
     "    place (WGS84 latitude, longitude, height above the ellipsoid in km) and date",
     &RunGeomag},
};

}  // namespace

std::span<const Command> GeomagCommands()
{
    return kGeomagCommands;
}

}  // namespace orv::cli
