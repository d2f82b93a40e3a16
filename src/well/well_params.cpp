/*
 * Reads, checks and writes the JSON file of well parameters kept beside a survey file. Loading
 * caps the file size and reads it whole. Parsing rejects too-deep nesting before the parser
 * recurses, then reads member by member into a local WellParameters, which goes to the output only
 * after every step and the validation succeed. Members the code does not know are kept as JSON
 * text, and SerializeWellParameters writes them back before the known members. Saving validates
 * first, so parameters that fail the checks are not written.
 */
#include "orv/well/well_params.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "orv/survey/file_io.h"
#include "orv/survey/survey_file.h"

namespace orv::well {
namespace {

using nlohmann::json;

// Written into every saved file and required, as this exact string, by ParseWellParameters.
constexpr const char* kFormat = "orv-well-parameters";
// A file may leave out the version member, but if it has one it must be this integer.
constexpr int kVersion = 1;
// A well-parameter file is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t kMaxFileSize = 1 << 20;

Error Damaged(const std::string& what)
{
    // Every content error carries ErrorKind::BadFormat and this prefix; LoadWellParameters also
    // puts the file name in front.
    return Error(ErrorKind::BadFormat, "well parameters: " + what);
}

std::optional<Error> CheckRange(const char* name, double value, double low, double high)
{
    // NaN and infinities fail as well as values outside the closed range; the message names the
    // range with %g, for example "declination must be a number from -360 to 360".
    if (!std::isfinite(value) || value < low || value > high) {
        char text[160];
        std::snprintf(text, sizeof text, "%s must be a number from %g to %g", name, low, high);
        return Damaged(text);
    }
    return std::nullopt;
}

std::optional<Error> CheckFinite(const char* name, double value)
{
    if (!std::isfinite(value)) return Damaged(std::string(name) + " must be a finite number");
    return std::nullopt;
}

std::optional<Error> CheckTolerance(const char* name, double value)
{
    // A tolerance of zero is allowed.
    if (!std::isfinite(value) || value < 0) return Damaged(std::string(name) + " must be a number of 0 or more");
    return std::nullopt;
}

bool ValidDate(const SurveyDate& d)
{
    // Years 1 to 9999 keep the four-digit form DateText writes. year_month_day::ok checks the day
    // against the month's length, leap years included, so 2023-02-29 fails and 2024-02-29 passes.
    if (d.year < 1 || d.year > 9999) return false;
    const std::chrono::year_month_day ymd{std::chrono::year(d.year), std::chrono::month(unsigned(d.month)),
                                          std::chrono::day(unsigned(d.day))};
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && ymd.ok();
}

std::string DateText(const SurveyDate& d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::optional<SurveyDate> DateFromText(const std::string& text)
{
    // Exactly "YYYY-MM-DD": digits everywhere but the two dashes.
    if (text.size() != 10) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return std::nullopt;
    }
    // Every character was checked to be a digit or one of the two dashes, so std::stoi here only
    // sees digits.
    auto number = [&](std::size_t at, std::size_t n) { return std::stoi(text.substr(at, n)); };
    const SurveyDate d{number(0, 4), number(5, 2), number(8, 2)};
    if (!ValidDate(d)) return std::nullopt;
    return d;
}

// Reads an optional number member of `object` into `value`; a member of another type
// is an error.
std::optional<Error> ReadNumber(const json& object, const char* key, double& value, const std::string& where)
{
    const auto it = object.find(key);
    // An absent key leaves value as it was, so the caller's default stands; `where` is the member
    // path prefix used in messages.
    if (it == object.end()) return std::nullopt;
    if (!it->is_number()) return Damaged(where + key + " is not a number");
    value = it->get<double>();
    return std::nullopt;
}

// As ReadNumber, with null standing for "no value".
std::optional<Error> ReadOptionalNumber(const json& object, const char* key, std::optional<double>& value,
                                        const std::string& where)
{
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // null clears a value already set, while an absent key keeps it.
    if (it->is_null()) {
        value.reset();
        return std::nullopt;
    }
    if (!it->is_number()) return Damaged(where + key + " is not a number");
    value = it->get<double>();
    return std::nullopt;
}

std::optional<Error> ReadObject(const json& root, const char* key, const json*& object)
{
    const auto it = root.find(key);
    // object is cleared before the check, so an absent key yields nullptr and the caller skips
    // that section; when set, it points into root and is valid only while root is.
    object = nullptr;
    if (it == root.end()) return std::nullopt;
    if (!it->is_object()) return Damaged(std::string(key) + " is not an object");
    object = &*it;
    return std::nullopt;
}

// The deepest nesting of arrays and objects in a JSON text (strings skipped); reading
// and writing nested values recurses, so a hostile file must not nest without bound.
std::size_t NestingDepth(const std::string& text)
{
    // Brackets inside strings are ignored, and a backslash escapes the next character so \" does
    // not end a string; a closing bracket with nothing open is ignored. For [{"a":[1]}] the result
    // is 3.
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// ParseWellParameters rejects texts whose deepest nesting exceeds this.
constexpr std::size_t kMaxNesting = 64;

}  // namespace

std::filesystem::path WellParametersPathFor(const std::filesystem::path& surveyPath)
{
    std::filesystem::path result = surveyPath;
    // When HasSurveyFileExtension accepts the path its extension is removed, otherwise the whole
    // name is kept; then ".well.json" is added, so dir/run1 with an accepted extension gives
    // dir/run1.well.json.
    if (HasSurveyFileExtension(surveyPath)) result.replace_extension();
    result += ".well.json";
    return result;
}

const char* DepthUnitText(DepthUnit unit)
{
    // Any unit but Feet is written as metres; DepthUnitFromText reads back exactly these two
    // texts.
    return unit == DepthUnit::Feet ? "ft" : "m";
}

std::optional<DepthUnit> DepthUnitFromText(const std::string& text)
{
    if (text == "m") return DepthUnit::Metres;
    if (text == "ft") return DepthUnit::Feet;
    return std::nullopt;
}

std::optional<Error> ValidateWellParameters(const WellParameters& p)
{
    // All checks are evaluated and the first failing one in this order is returned; optional
    // members are checked only when present, and the date comes last.
    const std::optional<Error> checks[] = {
        CheckRange("declination", p.declination, -360, 360),
        CheckFinite("vsAzimuth", p.vsAzimuth),
        CheckFinite("tieOn.md", p.tieOn.md),
        CheckRange("tieOn.inc", p.tieOn.inc, 0, 180),
        CheckFinite("tieOn.azi", p.tieOn.azi),
        CheckFinite("tieOn.tvd", p.tieOn.tvd),
        CheckFinite("tieOn.north", p.tieOn.north),
        CheckFinite("tieOn.east", p.tieOn.east),
        CheckTolerance("qc.gravityTolerance", p.qc.gravityTolerance),
        p.qc.referenceField ? CheckFinite("qc.referenceField", *p.qc.referenceField) : std::nullopt,
        CheckTolerance("qc.fieldTolerance", p.qc.fieldTolerance),
        p.qc.referenceDip ? CheckFinite("qc.referenceDip", *p.qc.referenceDip) : std::nullopt,
        CheckTolerance("qc.dipTolerance", p.qc.dipTolerance),
        p.location ? CheckRange("location.latitude", p.location->latitude, -90, 90) : std::nullopt,
        p.location ? CheckRange("location.longitude", p.location->longitude, -180, 360) : std::nullopt,
        p.location ? CheckFinite("location.height", p.location->height) : std::nullopt,
    };
    for (const auto& error : checks)
        if (error) return error;
    if (p.date && !ValidDate(*p.date)) return Damaged("date must be a real calendar date");
    return std::nullopt;
}

std::string SerializeWellParameters(const WellParameters& p)
{
    // Unset optional numbers are written as null, which ReadOptionalNumber reads back as unset.
    auto optionalNumber = [](const std::optional<double>& v) { return v ? json(*v) : json(nullptr); };
    json root = json::object();
    // Kept unknown members go in first, so the known members below overwrite any with the same
    // name.
    for (const auto& [name, text] : p.otherMembers) root[name] = json::parse(text, nullptr, false);
    root["format"] = kFormat;
    root["version"] = kVersion;
    root["depthUnit"] = DepthUnitText(p.depthUnit);
    root["declination"] = p.declination;
    root["vsAzimuth"] = p.vsAzimuth;
    root["tieOn"] = {{"md", p.tieOn.md},   {"inc", p.tieOn.inc},     {"azi", p.tieOn.azi},
                     {"tvd", p.tieOn.tvd}, {"north", p.tieOn.north}, {"east", p.tieOn.east}};
    root["qc"] = {{"gravityTolerance", p.qc.gravityTolerance},
                  {"referenceField", optionalNumber(p.qc.referenceField)},
                  {"fieldTolerance", p.qc.fieldTolerance},
                  {"referenceDip", optionalNumber(p.qc.referenceDip)},
                  {"dipTolerance", p.qc.dipTolerance}};
    // location and date are left out when absent; the parser treats a missing member and null
    // alike for both.
    if (p.location)
        root["location"] = {
            {"latitude", p.location->latitude}, {"longitude", p.location->longitude}, {"height", p.location->height}};
    if (p.date) root["date"] = DateText(*p.date);
    // Two-space indentation and a closing newline.
    return root.dump(2) + "\n";
}

std::optional<Error> ParseWellParameters(const std::string& text, WellParameters& out)
{
    // Checked on the raw text before parsing, because the parser recurses once per level.
    if (NestingDepth(text) > kMaxNesting) return Damaged("the file nests values too deeply");
    // With exceptions off, invalid JSON yields a discarded value instead of throwing.
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return Damaged("the file is not valid JSON");
    if (!root.is_object()) return Damaged("the file does not hold a JSON object");
    const auto format = root.find("format");
    if (format == root.end() || !format->is_string() || format->get<std::string>() != kFormat)
        return Damaged("the file is not a well-parameter file");
    const auto version = root.find("version");
    // A version written as 1.0 is not an integer and is refused.
    if (version != root.end() && (!version->is_number_integer() || version->get<long long>() != kVersion))
        return Damaged("unknown version");

    WellParameters p;
    // Each member that is absent keeps the default of this freshly made WellParameters.
    if (const auto unit = root.find("depthUnit"); unit != root.end()) {
        const auto parsed = unit->is_string() ? DepthUnitFromText(unit->get<std::string>()) : std::nullopt;
        if (!parsed) return Damaged("depthUnit must be \"m\" or \"ft\"");
        p.depthUnit = *parsed;
    }
    if (auto e = ReadNumber(root, "declination", p.declination, "")) return e;
    if (auto e = ReadNumber(root, "vsAzimuth", p.vsAzimuth, "")) return e;

    const json* object = nullptr;
    if (auto e = ReadObject(root, "tieOn", object)) return e;
    if (object) {
        // Pairs each tieOn key with the field it fills, so one loop reads all six; keys missing
        // from tieOn keep their defaults.
        const std::pair<const char*, double*> fields[] = {{"md", &p.tieOn.md},       {"inc", &p.tieOn.inc},
                                                          {"azi", &p.tieOn.azi},     {"tvd", &p.tieOn.tvd},
                                                          {"north", &p.tieOn.north}, {"east", &p.tieOn.east}};
        for (const auto& [key, value] : fields)
            if (auto e = ReadNumber(*object, key, *value, "tieOn.")) return e;
    }
    if (auto e = ReadObject(root, "qc", object)) return e;
    if (object) {
        if (auto e = ReadNumber(*object, "gravityTolerance", p.qc.gravityTolerance, "qc.")) return e;
        if (auto e = ReadOptionalNumber(*object, "referenceField", p.qc.referenceField, "qc.")) return e;
        if (auto e = ReadNumber(*object, "fieldTolerance", p.qc.fieldTolerance, "qc.")) return e;
        if (auto e = ReadOptionalNumber(*object, "referenceDip", p.qc.referenceDip, "qc.")) return e;
        if (auto e = ReadNumber(*object, "dipTolerance", p.qc.dipTolerance, "qc.")) return e;
    }
    // Unlike tieOn, a location needs all three members; null stands for no location.
    if (const auto location = root.find("location"); location != root.end() && !location->is_null()) {
        if (!location->is_object()) return Damaged("location is not an object");
        WellLocation l;
        for (const auto& [key, value] : {std::pair<const char*, double*>{"latitude", &l.latitude},
                                         {"longitude", &l.longitude},
                                         {"height", &l.height}}) {
            if (!location->contains(key)) return Damaged(std::string("location.") + key + " is missing");
            if (auto e = ReadNumber(*location, key, *value, "location.")) return e;
        }
        p.location = l;
    }
    if (const auto date = root.find("date"); date != root.end() && !date->is_null()) {
        if (!date->is_string()) return Damaged("date must be a text YYYY-MM-DD");
        // DateFromText refuses anything but a real calendar date in exactly the YYYY-MM-DD form.
        p.date = DateFromText(date->get<std::string>());
        if (!p.date) return Damaged("date must be a real calendar date YYYY-MM-DD");
    }
    static const char* const kKnown[] = {"format", "version", "depthUnit", "declination", "vsAzimuth",
                                         "tieOn",  "qc",      "location",  "date"};
    // Every member outside kKnown is stored by name as its dumped JSON text, for
    // SerializeWellParameters to write back.
    for (const auto& [key, value] : root.items()) {
        if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown))
            p.otherMembers[key] = value.dump();
    }
    // Range checks run on the assembled values; on any error out is left untouched, because only
    // the local p was filled.
    if (auto e = ValidateWellParameters(p)) return e;
    out = std::move(p);
    return std::nullopt;
}

std::optional<Error> LoadWellParameters(const std::filesystem::path& path, WellParameters& out)
{
    std::error_code status;
    // A missing file is reported as such only when exists answered without an error; when that
    // check itself fails, open below reports the problem.
    if (!std::filesystem::exists(path, status) && !status)
        return Error(ErrorKind::Io, "No well-parameter file " + PathText(path.filename()));
    InputFile file;
    if (auto error = file.open(path)) return error;
    // A file over kMaxFileSize is refused before any of it is read.
    if (file.size() > kMaxFileSize) return Damaged(PathText(path.filename()) + " is not a well-parameter file");
    std::string text(std::size_t(file.size()), '\0');
    if (!file.read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())))
        return file.ioError() ? *file.ioError() : Damaged(PathText(path.filename()) + " is not a well-parameter file");
    if (auto error = ParseWellParameters(text, out))
        return Error(error->kind(), PathText(path.filename()) + ": " + error->message());
    return std::nullopt;
}

std::optional<Error> SaveWellParameters(const std::filesystem::path& path, const WellParameters& params)
{
    // Invalid parameters are refused before any text is built or the file is touched.
    if (auto error = ValidateWellParameters(params)) return error;
    const std::string text = SerializeWellParameters(params);
    return ReplaceFileContents(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace orv::well
