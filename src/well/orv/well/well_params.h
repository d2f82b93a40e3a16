#pragma once
// The well parameters kept beside a survey in NAME.well.json (NAME.DVM's own name with
// ".well.json" in place of ".DVM"). A UTF-8 JSON object:
//
//   {
//     "format": "orv-well-parameters", "version": 1,
//     "depthUnit": "m" | "ft",
//     "declination": degrees (-360 .. 360), added to MagAzi for the well's azimuth,
//     "vsAzimuth": degrees, the direction of the vertical section,
//     "tieOn": {"md", "inc" (0 .. 180), "azi", "tvd", "north", "east"},
//     "qc": {"gravityTolerance", "referenceField" (nT or null), "fieldTolerance" (nT),
//            "referenceDip" (degrees or null), "dipTolerance" (degrees)},
//     "location": {"latitude" (-90 .. 90), "longitude" (-180 .. 360),
//                  "height" (metres above the ellipsoid)}        -- optional
//     "date": "YYYY-MM-DD", the date the survey was run           -- optional
//   }
//
// Every member but "format" may be left out and then takes its default; tolerances are
// not negative and every number is finite. Members this version does not know are kept
// as they stand and written back by the next save.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "orv/survey/error.h"

namespace orv::well {

enum class DepthUnit { Metres, Feet };

// The point the first station joins: the surface unless the survey starts deeper.
struct TieOn {
    double md = 0, inc = 0, azi = 0, tvd = 0, north = 0, east = 0;
    bool operator==(const TieOn&) const = default;
};

struct QcSettings {
    double gravityTolerance = 0.003;       // against GT = 1.0
    std::optional<double> referenceField;  // nT; no field check without it
    double fieldTolerance = 300;           // nT
    std::optional<double> referenceDip;    // degrees; no dip check without it
    double dipTolerance = 0.25;            // degrees, compared on the circle
    bool operator==(const QcSettings&) const = default;
};

struct WellLocation {
    double latitude = 0, longitude = 0;  // degrees
    double height = 0;                   // metres above the ellipsoid
    bool operator==(const WellLocation&) const = default;
};

// A calendar date.
struct SurveyDate {
    int year = 2000, month = 1, day = 1;
    bool operator==(const SurveyDate&) const = default;
};

struct WellParameters {
    DepthUnit depthUnit = DepthUnit::Metres;
    double declination = 0;
    double vsAzimuth = 0;
    TieOn tieOn;
    QcSettings qc;
    std::optional<WellLocation> location;
    std::optional<SurveyDate> date;
    // Members of the file this version does not read: name -> their JSON text.
    std::map<std::string, std::string> otherMembers;
    bool operator==(const WellParameters&) const = default;
};

// NAME.well.json beside NAME.DVM (".DVM" in any letter case; another name gets the
// suffix appended).
std::filesystem::path WellParametersPathFor(const std::filesystem::path& surveyPath);

// Checks every value against its range; the message names the first one out of range.
std::optional<Error> ValidateWellParameters(const WellParameters& params);

std::string SerializeWellParameters(const WellParameters& params);
// All or nothing: `out` changes only when the whole text is valid.
std::optional<Error> ParseWellParameters(const std::string& text, WellParameters& out);

// A missing file is an Io error whose message says so; `out` changes only on success.
std::optional<Error> LoadWellParameters(const std::filesystem::path& path, WellParameters& out);
// Atomic replace; invalid parameters are refused, not written.
std::optional<Error> SaveWellParameters(const std::filesystem::path& path, const WellParameters& params);

// "m" or "ft".
const char* DepthUnitText(DepthUnit unit);
std::optional<DepthUnit> DepthUnitFromText(const std::string& text);

}  // namespace orv::well
