#pragma once
// The survey list widget as the exports read it: its rows as shown, each row's own check
// box and the text its cells show.

#include "orv/export/export_rows.h"
#include "orv/view/corv_view.h"

namespace orv::app {

class ViewListRows final : public exports::ListRows {
public:
    explicit ViewListRows(const view::CORVView& view) : m_view(view) {}
    std::size_t rowCount() const override { return static_cast<std::size_t>(m_view.rowCount()); }
    bool isTicked(std::size_t row) const override { return m_view.isRowChecked(static_cast<int>(row)); }
    std::string cellText(std::size_t row, int column) const override { return m_view.cellText(static_cast<int>(row), column); }

private:
    const view::CORVView& m_view;
};

}  // namespace orv::app
