// The survey computation of one raw reading.

#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "orv/survey/calibration.h"
#include "output.h"

namespace orv::cli {
namespace {

// The file must hold exactly the image size. A short file gives a gcount below it, and a longer
// one leaves a byte for peek() after the read; both are refused with CommandError rather than as
// usage errors.
CalibrationSet LoadCalibration(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw CommandError(path + ": cannot open the file");
    std::array<std::uint8_t, CalibrationSet::kImageSize> image{};
    file.read(reinterpret_cast<char*>(image.data()), image.size());
    const auto got = static_cast<std::size_t>(file.gcount());
    const bool more = file.peek() != std::ifstream::traits_type::eof();
    if (got != image.size() || more)
        throw CommandError(path + ": a calibration image holds exactly " + std::to_string(image.size()) + " bytes");
    return CalibrationSet::decode(image);
}

// The shortest text that reads back as the same float.
std::string FloatText(float value)
{
    // With no format given, to_chars writes the shortest round-trip form, and 64 characters leave
    // room for any float.
    char text[64];
    const auto res = std::to_chars(text, text + sizeof text, value);
    return std::string(text, res.ptr);
}

int RunCompute(const std::vector<std::string>& args)
{
    std::optional<float> temp;
    std::optional<std::string> calibrationPath;
    std::optional<float> tfOffset;
    std::vector<float> raw;
    static constexpr const char* kRawNames[] = {"GX", "GY", "GZ", "MX", "MY", "MZ"};
    // Options and counts may come in any order; each word that is not an option is the next raw
    // count, in the order GX to MZ.
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "--temp") {
            temp = ScanFloat(cursor.valueOf(arg), "--temp");
        } else if (arg == "--calibration") {
            calibrationPath = cursor.valueOf(arg);
        } else if (arg == "--tf-offset") {
            tfOffset = ScanFloat(cursor.valueOf(arg), "--tf-offset");
        } else if (IsOption(arg)) {
            throw UsageError("unknown option " + arg);
        } else {
            // A seventh count is refused before it is stored, so kRawNames is never indexed past
            // its six names.
            if (raw.size() == 6) throw UsageError("compute takes six raw counts, not more");
            // The count's name labels a bad value, for example "MY: \"x\" is not a number".
            raw.push_back(ScanFloat(arg, kRawNames[raw.size()]));
        }
    }
    if (!temp) throw UsageError("compute needs --temp T");
    if (raw.size() != 6) throw UsageError("compute needs six raw counts GX GY GZ MX MY MZ");

    const CalibrationSet cal = calibrationPath ? LoadCalibration(*calibrationPath) : CalibrationSet::Defaults();
    SensorSample s;
    s.temp = *temp;
    s.rawGx = raw[0];
    s.rawGy = raw[1];
    s.rawGz = raw[2];
    s.rawMx = raw[3];
    s.rawMy = raw[4];
    s.rawMz = raw[5];
    // The tool-face offset is applied after the computation, so it changes the computed GTF and
    // MTF.
    ComputeSample(cal, s);
    if (tfOffset) ApplyToolFaceOffset(s, *tfOffset);

    // Prints 20 fixed lines, each "name = value", in this order.
    const std::pair<const char*, float> fields[] = {
        {"inc", s.inc},     {"magAzi", s.magAzi}, {"temp", s.temp},   {"gtf", s.gtf},     {"mtf", s.mtf},
        {"dip", s.dip},     {"gt", s.gt},         {"mt", s.mt},       {"gx", s.gx},       {"gy", s.gy},
        {"gz", s.gz},       {"mx", s.mx},         {"my", s.my},       {"mz", s.mz},       {"rawGx", s.rawGx},
        {"rawGy", s.rawGy}, {"rawGz", s.rawGz},   {"rawMx", s.rawMx}, {"rawMy", s.rawMy}, {"rawMz", s.rawMz},
    };
    BufferedOutput out;
    for (const auto& [name, value] : fields) out.append(std::string(name) + " = " + FloatText(value) + "\n");
    out.finish();
    return 0;
}

constexpr Command kComputeCommands[] = {
    {"compute",
     "compute --temp T GX GY GZ MX MY MZ [--calibration FILE] [--tf-offset DEG]\n"
     "    the survey quantities of one raw reading (temperature and six sensor counts),\n"
     "    with the default calibration or a 912-byte calibration image; --tf-offset\n"
     "    subtracts the probe's tool-face offset from GTF and MTF",
     &RunCompute},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const Command> ComputeCommands()
{
    return kComputeCommands;
}

}  // namespace orv::cli
