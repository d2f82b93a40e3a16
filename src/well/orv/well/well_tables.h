#pragma once
// The well path and the quality checks as tables of text: the CSV files the desktop
// exports and the lines orv-cli prints are the same bytes. Numbers are written with the
// C locale's decimal point whatever the process locale is.

#include <string>
#include <vector>

#include "orv/survey/records.h"
#include "orv/well/quality.h"
#include "orv/well/well_path.h"

namespace orv::well {

struct TableStyle {
    char separator = ',';
    const char* lineEnd = "\r\n";
};
inline constexpr TableStyle kCsv{',', "\r\n"};
inline constexpr TableStyle kTabbed{'\t', "\n"};

// "MD,INC,AZI,TVD,N,E,VS,DLS,Closure,ClosureAzi", then one line per station (the tie-on
// is not a line), every number with 4 decimals.
std::string WellPathTable(const std::vector<PathPoint>& path, TableStyle style = kCsv);

// "MD,GT,MagField,DIP,GT_OK,FIELD_OK,DIP_OK", then one line per station with 1/0 marks; a
// check that was not made leaves its mark empty.
std::string QualityTable(const std::vector<Station>& stations, const std::vector<SurveyRecord>& records,
                         const QcSettings& settings, TableStyle style = kCsv);

// A number with `decimals` digits after the point; never "-0.0000".
std::string FixedText(double value, int decimals);
// A direction in [0, 360) the same way; one that rounds up to 360 is written as 0.
std::string DirectionText(double degrees, int decimals);

}  // namespace orv::well
