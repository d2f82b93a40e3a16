// Well commands: path (minimum curvature) and qc (quality checks per station).

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "orv/survey/file_io.h"
#include "orv/survey/survey_file.h"
#include "orv/well/quality.h"
#include "orv/well/well_params.h"
#include "orv/well/well_path.h"
#include "orv/well/well_tables.h"
#include "output.h"
#include "well_parameters.h"

namespace orv::cli {
namespace {

// A whole option value as one finite number; "12abc", "" and "nan" are refused.
double StrictNumber(const std::string& text, const std::string& what)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars does not accept a leading '+', so one is skipped: "+5" reads as 5, while "+"
    // alone leaves an empty range and is refused.
    const char* first = text.data() + (!text.empty() && text[0] == '+');
    const auto result = std::from_chars(first, end, value);
    // from_chars accepts "inf" and "nan", which the isfinite check turns away; an out-of-range
    // value such as "1e999" sets ec and is refused too.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        throw UsageError(what + ": \"" + text + "\" is not a number");
    return value;
}

well::TieOn ParseTieOn(const std::string& text)
{
    std::vector<double> values;
    std::size_t start = 0;
    // Looping while start <= size also reads the field after a trailing comma: "1,2," yields "1",
    // "2" and then "", which StrictNumber refuses; an empty value gives one empty field and is
    // refused the same way.
    while (start <= text.size()) {
        // find returns npos when no comma is left, and min clamps that to the end of the text.
        const std::size_t end = std::min(text.find(',', start), text.size());
        values.push_back(StrictNumber(text.substr(start, end - start), "--tie-on"));
        start = end + 1;
    }
    // The count is checked only after every field has parsed, so a bad number is reported before a
    // wrong count.
    if (values.size() != 6) throw UsageError("--tie-on takes six numbers MD,INC,AZI,TVD,N,E");
    return {values[0], values[1], values[2], values[3], values[4], values[5]};
}

Survey LoadSurvey(const std::string& path)
{
    Survey survey;
    // The path text is converted from UTF-8 before loading; I/O errors are reported as they stand,
    // others prefixed with the path.
    if (auto error = LoadSurveyFile(PathFromUtf8(path), survey))
        throw CommandError(error->kind() == ErrorKind::Io ? error->message() : path + ": " + error->message());
    return survey;
}

std::vector<well::Station> StationsOrFail(const Survey& survey, double declination, const std::string& file)
{
    auto stations = well::StationsOf(survey.records, declination);
    // An empty station list is an error here, so callers always get at least one station.
    if (stations.empty()) throw CommandError(file + ": no record is selected, so the survey has no station");
    return stations;
}

void TakeFile(std::string& file, const std::string& arg)
{
    // A leftover argument that IsOption flags is reported as an unknown option before the one-file
    // check.
    if (IsOption(arg)) throw UsageError("unknown option " + arg);
    if (!file.empty()) throw UsageError("unexpected argument " + arg);
    file = arg;
}

void CheckParameters(const well::WellParameters& params)
{
    if (auto error = well::ValidateWellParameters(params)) throw UsageError(error->message());
}

int RunPath(const std::vector<std::string>& args)
{
    std::string file;
    bool csv = false;
    std::optional<double> declination, vsAzimuth;
    std::optional<well::DepthUnit> unit;
    std::optional<well::TieOn> tieOn;
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "--csv") {
            csv = true;
        } else if (arg == "--declination") {
            declination = StrictNumber(cursor.valueOf(arg), arg);
        } else if (arg == "--vs-azimuth") {
            vsAzimuth = StrictNumber(cursor.valueOf(arg), arg);
        } else if (arg == "--units") {
            unit = well::DepthUnitFromText(cursor.valueOf(arg));
            if (!unit) throw UsageError("--units takes m or ft");
        } else if (arg == "--tie-on") {
            tieOn = ParseTieOn(cursor.valueOf(arg));
        } else {
            TakeFile(file, arg);
        }
    }
    if (file.empty()) throw UsageError("path needs a survey file");

    const Survey survey = LoadSurvey(file);
    // Precedence runs from built-in defaults to FILE.well.json beside the survey to command-line
    // options, and the merged set is validated as a whole.
    well::WellParameters params = WellParametersBeside(file);
    if (declination) params.declination = *declination;
    if (vsAzimuth) params.vsAzimuth = *vsAzimuth;
    if (unit) params.depthUnit = *unit;
    if (tieOn) params.tieOn = *tieOn;
    CheckParameters(params);

    const auto stations = StationsOrFail(survey, params.declination, file);
    // Stations without depth only draw a warning; the path is still computed.
    WarnOfStationsWithoutDepth(well::StationsWithoutDepth(stations), stations.size());
    std::vector<well::PathPoint> path;
    if (auto error = well::ComputeWellPath(stations, params, path)) throw CommandError(file + ": " + error->message());
    BufferedOutput out;
    // The whole table is built as one string, which BufferedOutput then writes in blocks.
    out.append(well::WellPathTable(path, csv ? well::kCsv : well::kTabbed));
    out.finish();
    return 0;
}

int RunQc(const std::vector<std::string>& args)
{
    std::string file;
    bool csv = false;
    std::optional<double> field, dip, fieldTol, dipTol, gravityTol;
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "--csv")
            csv = true;
        else if (arg == "--field")
            field = StrictNumber(cursor.valueOf(arg), arg);
        else if (arg == "--dip")
            dip = StrictNumber(cursor.valueOf(arg), arg);
        else if (arg == "--field-tol")
            fieldTol = StrictNumber(cursor.valueOf(arg), arg);
        else if (arg == "--dip-tol")
            dipTol = StrictNumber(cursor.valueOf(arg), arg);
        else if (arg == "--gravity-tol")
            gravityTol = StrictNumber(cursor.valueOf(arg), arg);
        else
            TakeFile(file, arg);
    }
    if (file.empty()) throw UsageError("qc needs a survey file");

    const Survey survey = LoadSurvey(file);
    well::WellParameters params = WellParametersBeside(file);
    well::QcSettings& qc = params.qc;
    if (field) qc.referenceField = *field;
    if (dip) qc.referenceDip = *dip;
    if (fieldTol) qc.fieldTolerance = *fieldTol;
    if (dipTol) qc.dipTolerance = *dipTol;
    if (gravityTol) qc.gravityTolerance = *gravityTol;
    // The reference field and dip must come from the parameters file or the options; these checks
    // come before the general validation so the message names the option to give.
    if (!qc.referenceField) throw UsageError("qc needs the reference field (--field F, in nT)");
    if (!qc.referenceDip) throw UsageError("qc needs the reference dip (--dip D, in degrees)");
    CheckParameters(params);

    const auto stations = StationsOrFail(survey, params.declination, file);
    std::size_t passing = 0;
    // Each station maps back to its record through recordIndex; the bool from passes() adds 1 or 0
    // to the count.
    for (const auto& s : stations) passing += well::CheckStation(survey.records[s.recordIndex], qc).passes();
    BufferedOutput out;
    out.append(well::QualityTable(stations, survey.records, qc, csv ? well::kCsv : well::kTabbed));
    out.finish();
    // The summary goes to stderr after the table, so stdout holds only the table, and the exit
    // status is 0 however many pass.
    std::fprintf(stderr, "%zu of %zu stations pass\n", passing, stations.size());
    return 0;
}

constexpr Command kWellCommands[] = {
    {"path",
     "path FILE.DVM [--declination D] [--units m|ft] [--vs-azimuth A]\n"
     "         [--tie-on MD,INC,AZI,TVD,N,E] [--csv]\n"
     "    the well path of the selected records by minimum curvature, one line per station:\n"
     "    MD, INC, AZI, TVD, N, E, VS, DLS (per 30 m or 100 ft), closure and its direction;\n"
     "    options override FILE.well.json beside the survey",
     &RunPath},
    {"qc",
     "qc FILE.DVM --field F --dip D [--field-tol T] [--dip-tol T] [--gravity-tol T] [--csv]\n"
     "    quality checks per station: GT against 1, Mag Field against F (nT), DIP against D\n"
     "    (degrees) with 1/0 marks; \"N of M stations pass\" on stderr, exit 0 either way",
     &RunQc},
};

}  // namespace

well::WellParameters WellParametersBeside(const std::string& surveyPath)
{
    well::WellParameters params;
    const auto path = well::WellParametersPathFor(PathFromUtf8(surveyPath));
    // A load error is reported only when the file exists, so a survey without a parameters file
    // quietly uses the defaults.
    if (auto error = well::LoadWellParameters(path, params); error && std::filesystem::exists(path))
        std::fprintf(stderr, "orv-cli: warning: %s; the defaults are used\n", error->message().c_str());
    return params;
}

void CarryWellParameters(const std::string& from, const std::string& to)
{
    const auto source = well::WellParametersPathFor(PathFromUtf8(from));
    const auto target = well::WellParametersPathFor(PathFromUtf8(to));
    std::error_code ec;
    // The error_code overloads keep filesystem failures from throwing; nothing is copied when the
    // source is missing or names the same file as the target.
    if (!std::filesystem::exists(source, ec) || std::filesystem::equivalent(source, target, ec)) return;
    well::WellParameters params;
    // An unreadable source only warns; the new survey is kept without parameters.
    if (auto error = well::LoadWellParameters(source, params)) {
        std::fprintf(stderr, "orv-cli: warning: %s; not carried to %s\n", error->message().c_str(),
                     PathText(target).c_str());
        return;
    }
    // A failed save is an error even though the survey itself was already written.
    if (auto error = well::SaveWellParameters(target, params))
        throw CommandError(to + " was written, but its well parameters were not: " + error->message());
}

void WarnOfStationsWithoutDepth(std::size_t undepthed, std::size_t stations)
{
    // Nothing is printed when every station has a depth.
    if (undepthed > 0)
        std::fprintf(stderr, "orv-cli: warning: %zu of %zu stations have no depth (MD 0)\n", undepthed, stations);
}

std::span<const Command> WellCommands()
{
    return kWellCommands;
}

}  // namespace orv::cli
