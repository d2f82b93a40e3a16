#pragma once
// The survey list without a widget: its columns, the mapping between rows and records
// in each display state, and the text of every cell. The desktop list model, orv-cli,
// the report and the exports all read rows and cell texts through these functions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orv/survey/records.h"

namespace orv::view {

inline constexpr int kColumnCount = 21;

struct ColumnInfo {
    std::string_view title;
    int width;  // pixels
};
// "", "No.", "Rel Time", "MD", "INC", "MagAZI", ... "mz" with their widths.
const std::array<ColumnInfo, kColumnCount>& Columns();

enum Column : int {
    kColCheck = 0,
    kColNo,
    kColRelTime,
    kColMd,
    kColInc,
    kColMagAzi,
    kColGtf,
    kColMtf,
    kColDip,
    kColGt,
    kColMt,
    kColTemp,
    kColVoltage,
    kColStdTime,
    kColMagField,
    kColGx,
    kColGy,
    kColGz,
    kColMx,
    kColMy,
    kColMz
};

struct DisplayState {
    bool showAll = true;        // false: only records whose `selected` is non-zero
    bool reverseOrder = false;  // true: last record first
};

// "hh:mm:ss" of delay minutes plus k times the interval (the product as a 32-bit signed
// integer); hours not wrapped at 24. A negative span is written "-hh:mm:ss".
std::string RelTimeText(std::int16_t sampleDelay, std::int16_t sampleInterval, std::size_t k);

// The record index shown at each row, built in one pass (linear in the record count).
// With `showAll` false the rows are the records whose `selected` is non-zero.
std::vector<std::size_t> BuildRowMap(const std::vector<SurveyRecord>& records, DisplayState state);

// The text of one cell of a record row (column 0 is empty; its check box shows `selected`).
// Numbers use the C locale whatever the process locale is. Angles never read "-0.0";
// INC never reads "360.00" and MagAZI never "360.0" (both show as 0).
// `row` is the row's own index, shown in "No."; `recordIndex` drives "Rel Time".
std::string RecordCellText(const SurveyRecord& record, int column, std::size_t row, std::size_t recordIndex,
                           std::int16_t sampleDelay, std::int16_t sampleInterval);

// printf's "%0.<precision>f" of a float widened to double, in the C locale (precision 0 to 4
// take the fast road; others are exact too).
std::string FixedText(float value, int precision);

// The text of one cell of a Synchronizer row: "No." and "Std Time" only.
std::string SyncCellText(const SyncRecord& record, int column, std::size_t row);

}  // namespace orv::view
