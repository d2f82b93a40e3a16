#include "orv/export/export_rows.h"

#include <charconv>

#include "orv/survey/angles.h"
#include "orv/survey/number_scan.h"

namespace orv::exports {
namespace {

// printf's "%0.<precision>f" of a float widened to double, with the C locale's point
// whatever the process locale is; a zero that carries a sign is written without it.
std::string FixedText(float value, int precision)
{
    char text[400];  // enough for any double in fixed notation
    const auto result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, precision);
    std::string out(text, result.ptr);
    if (out.size() > 1 && out[0] == '-' && out.find_first_not_of("0.", 1) == std::string::npos) out.erase(0, 1);
    return out;
}

}  // namespace

RebuiltListRows::RebuiltListRows(const Survey& survey, view::DisplayState state)
    : m_survey(survey), m_rows(view::BuildRowMap(survey.records, state))
{}

bool RebuiltListRows::isTicked(std::size_t row) const
{
    return row < m_rows.size() && m_survey.records[m_rows[row]].selected != 0;
}

std::string RebuiltListRows::cellText(std::size_t row, int column) const
{
    if (row >= m_rows.size()) return {};
    const std::size_t k = m_rows[row];
    return view::RecordCellText(m_survey.records[k], column, row, k, m_survey.sampleDelay, m_survey.sampleInterval);
}

std::vector<std::size_t> TickedRows(const ListRows& list)
{
    std::vector<std::size_t> rows;
    const std::size_t n = list.rowCount();
    for (std::size_t r = 0; r < n; ++r)
        if (list.isTicked(r)) rows.push_back(r);
    return rows;
}

float TrueAzimuth(std::string_view magAziText, float declination)
{
    const double magAzi = ScanLeadingNumber(magAziText).value_or(0.0);
    return static_cast<float>(NormalizeAngle(magAzi + static_cast<double>(declination)));
}

std::string TrueAzimuthText(std::string_view magAziText, float declination)
{
    std::string text = FixedText(TrueAzimuth(magAziText, declination), 2);
    return text == "360.00" ? "0.00" : text;
}

std::string DeclinationText(float declination)
{
    return FixedText(declination, 1);
}

}  // namespace orv::exports
