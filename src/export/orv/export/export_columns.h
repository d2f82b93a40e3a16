#pragma once
// The column choice of the text export's settings dialog, without the dialog: the names
// not chosen (in id order) and the chosen ones (in export order), the row last clicked in
// each list, and the ADD, DEL, UP and DOWN buttons. The dialog shows this state and
// forwards clicks to it.

#include <string_view>
#include <vector>

#include "orv/export/text_format.h"

namespace orv::exports {

class ExportColumns
{
public:
    // Starts from the chosen ids of a valid format (IsValidFormat); nothing selected.
    explicit ExportColumns(const ExportFormat& format);

    // Quantity ids per row of each list.
    const std::vector<int>& available() const { return m_available; }
    const std::vector<int>& chosen() const { return m_chosen; }
    std::vector<std::string_view> availableNames() const;
    std::vector<std::string_view> chosenNames() const;

    // The row last clicked in each list, -1 for none. A click in one list clears the other;
    // a click beside the rows (any row outside the list) gives -1.
    int availableSel() const { return m_availableSel; }
    int chosenSel() const { return m_chosenSel; }
    void clickAvailable(int row);
    void clickChosen(int row);

    // Each returns whether it changed the lists.
    // ADD: moves the clicked available name to the end of the chosen list; the click
    // then stands on the following name.
    bool add();
    // DEL: moves the clicked chosen name back into the available list, before the first
    // name with a greater id; the click then stands on the following chosen name.
    bool del();
    // UP / DOWN: exchange the clicked chosen name with its neighbour; the click follows it.
    bool up();
    bool down();

    // The settings with this choice.
    ExportFormat format(bool exportTitle, bool spaceSeparator) const;

private:
    static int Clicked(int row, std::size_t rows);

    std::vector<int> m_available, m_chosen;
    int m_availableSel = -1, m_chosenSel = -1;
};

}  // namespace orv::exports
