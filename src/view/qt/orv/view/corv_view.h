#pragma once
// The survey list: one row per record (or per Synchronizer record while those are read),
// with a check box per row for the record's selection, the display filters, the
// selection commands and in-place editing of a station's measured depth. The edits are
// asked of the document; the rows follow the document's change notices.

#include <QTableView>

#include <cstddef>
#include <optional>
#include <string>

#include "orv/survey/records.h"
#include "orv/view/survey_list.h"

class QMenu;

namespace orv::view {

class SurveyDocument;
class SurveyListModel;
class SurveyListDelegate;

class CORVView : public QTableView
{
    Q_OBJECT

public:
    // A list that only shows the survey (no edits reach it).
    explicit CORVView(const Survey& survey, QWidget* parent = nullptr);
    // The list of a document: edits go to the document, and the list follows its notices.
    explicit CORVView(SurveyDocument& document, QWidget* parent = nullptr);
    ~CORVView() override;

    // Display settings: all records or only selected ones; stored or reverse order.
    bool showsAll() const { return m_showAll != 0; }
    bool reverseOrder() const { return m_reverseOrder != 0; }
    // Taken by the next rebuild of the list.
    void setDisplay(bool showAll, bool reverseOrder)
    {
        m_showAll = showAll ? 1 : 0;
        m_reverseOrder = reverseOrder ? 1 : 0;
    }
    // Row under the last mouse click in the list, -1 before any.
    int lastClickedRow() const { return m_lastClickedRow; }

    // Rebuilds every row for the current display settings.
    void RefreshList();
    // Appends the row of one record (during a history read); nothing when the record is not
    // selected and only selected records are shown. The list follows its last row.
    void AddRecordRow(std::size_t recordIndex);
    // Appends the row of one Synchronizer record and follows the last row.
    void AddSyncRow(std::size_t syncIndex);
    void DeleteAllRows();
    void DeleteLastRow();
    // The record shown at a row; none for a Synchronizer row or a row that does not exist.
    std::optional<std::size_t> RecordIndexOfRow(int row) const;

    // The document changed (a file was opened, a new survey): all records, stored order.
    void OnUpdate();
    // First showing of a document: as OnUpdate, and the list shows its last rows.
    void OnInitialUpdate();

    // Rows as shown, for printing and the exports.
    int rowCount() const;
    bool isRowChecked(int row) const;
    std::string cellText(int row, int column) const;

    SurveyListModel* listModel() const { return m_model; }
    // Where a row's check box is drawn, in viewport coordinates (empty when not visible).
    QRect checkBoxRect(int row) const;
    // The context menu "编辑": Copy, with Cut and Paste disabled.
    QMenu* contextMenu() const { return m_contextMenu; }

    // The selected rows as the list shows them, for a spreadsheet: the column titles, then
    // one line per row in list order, cells separated by tabs (the check box as 1 or 0).
    QString SelectedRowsText() const;

public slots:
    void OnSelAll();
    void OnSelNone();
    void OnReverseSel();
    void OnDispAll();
    void OnDispSel();
    void OnDispReverse();
    void OnDispAutoSel();
    // Makes exactly the matched records selected and shows only them, in the current order.
    void ShowAutoSelection();
    // Ends an open depth edit: the typed text stays in its cell and sets its record's depth.
    void CommitCellEdit();
    // Puts SelectedRowsText() on the clipboard (nothing when no row is selected).
    void OnEditCopy();

signals:
    // A click, an edit or a command of the list changed records.
    void surveyEdited();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CORVView(const Survey& survey, SurveyListModel* model, QWidget* parent);
    void followDocument(SurveyDocument& document);
    void followChangedRecords(qsizetype first, qsizetype last);
    void onCheckToggled(int row, bool checked);
    void followLastRow();

    const Survey& m_survey;
    SurveyDocument* m_document = nullptr;
    int m_showAll = 1;
    int m_reverseOrder = 0;
    int m_lastClickedRow = -1;
    SurveyListModel* m_model = nullptr;
    SurveyListDelegate* m_delegate = nullptr;
    QMenu* m_contextMenu = nullptr;
    bool m_checkClicked = false;  // a mouse release on a check box is being handled
    bool m_followPending = false;
    bool m_committingEdit = false;
};

}  // namespace orv::view
