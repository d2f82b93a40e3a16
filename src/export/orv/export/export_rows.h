#pragma once
// The rows the exports write: the ticked rows of the survey list in the order the list
// shows them, read through the texts its cells show, and the true azimuth that the
// exports add to the list's quantities.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "orv/survey/records.h"
#include "orv/view/survey_list.h"

namespace orv::exports {

// The survey list as the exports read it: rows top to bottom, each row's check box and
// the text of each of its cells (UTF-8, columns as in view::Column).
class ListRows
{
public:
    virtual ~ListRows() = default;
    virtual std::size_t rowCount() const = 0;
    virtual bool isTicked(std::size_t row) const = 0;
    virtual std::string cellText(std::size_t row, int column) const = 0;
};

// The list as a rebuild in `state` makes it: one row per record that the state shows,
// each box ticked when its record's `selected` is non-zero, the cells as the list
// computes them. The survey must outlive this object and stay unchanged meanwhile.
class RebuiltListRows final : public ListRows
{
public:
    RebuiltListRows(const Survey& survey, view::DisplayState state);

    std::size_t rowCount() const override { return m_rows.size(); }
    bool isTicked(std::size_t row) const override;
    std::string cellText(std::size_t row, int column) const override;

private:
    const Survey& m_survey;
    std::vector<std::size_t> m_rows;  // record index per row
};

// The rows whose box is ticked, in display order.
std::vector<std::size_t> TickedRows(const ListRows& list);

// The true azimuth of a row: the text of its MagAZI cell read as a decimal number (0 when
// it holds none), plus the declination, added in double precision, brought into [0, 360)
// and rounded to single precision.
float TrueAzimuth(std::string_view magAziText, float declination);

// The true azimuth as the exports write it, "%0.2f"; like the list's angles it never
// reads "-0.00" or "360.00" (both are 0.00).
std::string TrueAzimuthText(std::string_view magAziText, float declination);

// The declination as the exports write it, "%0.1f", never "-0.0".
std::string DeclinationText(float declination);

}  // namespace orv::exports
