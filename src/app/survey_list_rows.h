#pragma once
// The desktop list as the exports read it: its rows as they stand now, each with its own
// check box and the texts its cells show (a depth typed into a row included).

#include "orv/export/export_rows.h"
#include "orv/view/corv_view.h"

namespace orv::app {

class SurveyListRows final : public orv::exports::ListRows
{
public:
    explicit SurveyListRows(const orv::view::CORVView& view) : m_view(view) {}

    std::size_t rowCount() const override { return static_cast<std::size_t>(m_view.rowCount()); }
    bool isTicked(std::size_t row) const override { return m_view.isRowChecked(static_cast<int>(row)); }
    std::string cellText(std::size_t row, int column) const override
    {
        return m_view.cellText(static_cast<int>(row), column);
    }

private:
    const orv::view::CORVView& m_view;
};

}  // namespace orv::app
