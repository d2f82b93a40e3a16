/*
 * Holds the export column choice as two id lists, available ids in ascending order and chosen ids
 * in export order, plus one clicked row per list. A click sets one selection and clears the other;
 * add and del move the selected id between the lists, up and down reorder chosen ids, and format
 * copies the chosen order into an ExportFormat.
 */
#include "orv/export/export_columns.h"

#include <algorithm>
#include <utility>

namespace orv::exports {
namespace {

std::vector<std::string_view> NamesOf(const std::vector<int>& ids)
{
    std::vector<std::string_view> names;
    names.reserve(ids.size());
    for (const int id : ids) names.push_back(QuantityName(id));
    return names;
}

}  // namespace

ExportColumns::ExportColumns(const ExportFormat& format)
{
    for (const std::int32_t id : format.chosen()) m_chosen.push_back(id);
    // Available gets every id the format did not choose, in ascending order, which the sorted
    // insert in del relies on.
    for (int id = 0; id < kQuantityCount; ++id)
        if (std::find(m_chosen.begin(), m_chosen.end(), id) == m_chosen.end()) m_available.push_back(id);
}

std::vector<std::string_view> ExportColumns::availableNames() const
{
    return NamesOf(m_available);
}
std::vector<std::string_view> ExportColumns::chosenNames() const
{
    return NamesOf(m_chosen);
}

int ExportColumns::Clicked(int row, std::size_t rows)
{
    return row >= 0 && static_cast<std::size_t>(row) < rows ? row : -1;
}

void ExportColumns::clickAvailable(int row)
{
    m_availableSel = Clicked(row, m_available.size());
    m_chosenSel = -1;
}

void ExportColumns::clickChosen(int row)
{
    m_chosenSel = Clicked(row, m_chosen.size());
    m_availableSel = -1;
}

bool ExportColumns::add()
{
    if (m_availableSel < 0 || static_cast<std::size_t>(m_availableSel) >= m_available.size()) return false;
    const auto at = m_available.begin() + m_availableSel;
    m_chosen.push_back(*at);
    // The selection index stays put and so names the next id: available [3, 5, 9] with row 1 adds
    // 5 and leaves row 1 on 9; after the last id it points past the end and the next add returns
    // false.
    m_available.erase(at);
    return true;
}

bool ExportColumns::del()
{
    if (m_chosenSel < 0 || static_cast<std::size_t>(m_chosenSel) >= m_chosen.size()) return false;
    const auto at = m_chosen.begin() + m_chosenSel;
    const int id = *at;
    m_chosen.erase(at);
    // upper_bound keeps the ascending order: returning 5 to [2, 7] gives [2, 5, 7].
    m_available.insert(std::upper_bound(m_available.begin(), m_available.end(), id), id);
    return true;
}

bool ExportColumns::up()
{
    // A click left on a row that a DEL has since removed moves nothing.
    if (m_chosenSel < 1 || static_cast<std::size_t>(m_chosenSel) >= m_chosen.size()) return false;
    std::swap(m_chosen[m_chosenSel - 1], m_chosen[m_chosenSel]);
    --m_chosenSel;
    return true;
}

bool ExportColumns::down()
{
    // The last row cannot move down; the + 1 test also rejects a selection past the end.
    if (m_chosenSel < 0 || static_cast<std::size_t>(m_chosenSel) + 1 >= m_chosen.size()) return false;
    std::swap(m_chosen[m_chosenSel], m_chosen[m_chosenSel + 1]);
    ++m_chosenSel;
    return true;
}

ExportFormat ExportColumns::format(bool exportTitle, bool spaceSeparator) const
{
    ExportFormat f;
    f.exportTitle = exportTitle ? 1 : 0;
    f.spaceSeparator = spaceSeparator ? 1 : 0;
    // Fits because the chosen ids are distinct 0..21 when the constructor got a valid format;
    // slots after chosenCount keep the -1 of FilledIds.
    std::copy(m_chosen.begin(), m_chosen.end(), f.chosenIds.begin());
    f.chosenCount = static_cast<std::int32_t>(m_chosen.size());
    return f;
}

}  // namespace orv::exports
