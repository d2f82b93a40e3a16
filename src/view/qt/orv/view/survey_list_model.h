#pragma once
// The table model behind the survey list. It keeps, per row, only the index of the record
// (or Synchronizer record) the row shows, the row's own check box and whether its MD cell
// is shown; every text is computed on demand from the survey. A row keeps its check box
// and any depth typed into it until the next rebuild, or until its record changes.
// The model never writes the survey: a tick or a typed depth is asked of the document.

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orv/survey/records.h"
#include "orv/view/survey_list.h"

namespace orv::view {

class SurveyDocument;

class SurveyListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // A list that only shows the survey: ticks stay in their rows, depths are refused.
    explicit SurveyListModel(const Survey& survey, QObject* parent = nullptr);
    // A list over the document's survey, which takes the list's edits and whose change
    // notices the rows follow.
    explicit SurveyListModel(SurveyDocument& document, QObject* parent = nullptr);

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column 0, Qt::CheckStateRole: changes the row's box only (see checkToggled).
    // Column 3 of a ticked record row, Qt::EditRole: keeps the typed text in the cell and
    // asks the document to make its leading number the row's record's measured depth.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Rebuilds every row for the display state in one pass.
    void rebuild(DisplayState state);
    // Appends one row for a record (the caller decides whether it belongs to the display).
    void appendRecordRow(std::size_t recordIndex);
    void appendSyncRow(std::size_t syncIndex);
    void removeAllRows();
    void removeLastRow();

    // The record a row shows; none for a Synchronizer row or a row that does not exist.
    std::optional<std::size_t> recordIndexOfRow(int row) const;
    bool isSyncRow(int row) const;
    // Whether a row shows the record.
    bool hasRowOfRecord(std::size_t recordIndex) const;
    bool isRowChecked(int row) const;
    // The text a cell shows (UTF-8); empty for a cell that does not exist.
    std::string cellText(int row, int column) const;

    // The list's font: Tahoma, weight 500, with the platform's faces for missing glyphs.
    const QFont& listFont() const { return m_font; }

    // Asks the document to write the row's check box into its record's `selected`; false
    // for a row without a record or a list without a document.
    bool writeCheckToRecord(int row);

    // Records first..last changed: their rows show the records' boxes and depths again
    // (a depth typed into such a row is dropped), the rows stay where they are.
    void followRecords(std::size_t first, std::size_t last);

    // Marks record rows: a record for which `marker` gives a text is drawn on the marked
    // background, with the text as its tool tip. The texts stay as they are.
    using RowMarker = std::function<QString(std::size_t recordIndex)>;
    void setRowMarker(RowMarker marker);
    // The marker's answers changed: every row is drawn again.
    void marksChanged();

signals:
    // A row's box was changed through setData (a click or a key); the record is untouched.
    void checkToggled(int row, bool checked);
    // A record edit was asked through the model (a written box, an edited depth).
    void recordEdited(std::size_t recordIndex);

private:
    enum RowFlag : std::uint8_t { kChecked = 1, kMdShown = 2, kSyncRow = 4 };

    bool validRow(int row) const;
    QString rowMark(int row) const;
    const SurveyRecord* recordOfRow(int row) const;

    const Survey& m_survey;
    SurveyDocument* m_document = nullptr;
    std::vector<std::size_t> m_index;      // record or Synchronizer index per row
    std::vector<std::uint8_t> m_flags;     // RowFlag bits per row
    std::map<int, std::string> m_typedMd;  // depth texts typed into rows since the rebuild
    QFont m_font;
    QBrush m_background;
    QBrush m_foreground;
    QBrush m_markedBackground;
    RowMarker m_marker;
};

}  // namespace orv::view
