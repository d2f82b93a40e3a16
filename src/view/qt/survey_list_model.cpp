/*
 * Keeps, per list row, the index of the record or Synchronizer record it shows and bit flags for
 * its box, for whether its MD cell shows a depth, and for being a Synchronizer row; rebuild and
 * the append and remove calls keep both vectors the same length. Every text is computed from the
 * survey when a view asks through data or cellText. A tick through setData changes only the row
 * and is signalled, while a typed depth is asked of the document at once. The document's notices
 * come back through followRecords, which re-reads the boxes and drops typed depths, and through a
 * repaint of every row when fields outside the records change.
 */
#include "orv/view/survey_list_model.h"

#include <QColor>

#include <utility>

#include "orv/qt/utf8_text.h"
#include "orv/survey/number_scan.h"
#include "orv/view/survey_document.h"

namespace orv::view {

namespace {

QFont ListFont()
{
    // Tahoma where installed; the other families give the platform's face and the Chinese
    // glyphs when it is missing.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Medium);  // 500
    return font;
}

}  // namespace

SurveyListModel::SurveyListModel(const Survey& survey, QObject* parent)
    : QAbstractTableModel(parent),
      m_survey(survey),
      m_font(ListFont()),
      m_background(QColor(200, 200, 200)),
      m_foreground(QColor(10, 10, 80)),
      m_markedBackground(QColor(255, 190, 190))
{}

// Delegates to the viewing constructor with the document's survey, so the rows read that survey as
// it changes. Both connections have this model as context and end with it.
SurveyListModel::SurveyListModel(SurveyDocument& document, QObject* parent) : SurveyListModel(document.survey(), parent)
{
    m_document = &document;
    connect(&document, &SurveyDocument::recordsChanged, this, [this](qsizetype first, qsizetype last) {
        followRecords(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    });
    connect(&document, &SurveyDocument::surveyFieldsChanged, this, [this] {
        // Sample delay and interval feed the Rel Time column, so every cell is repainted; no role
        // list means all roles.
        if (!m_index.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    });
}

int SurveyListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_index.size());
}

int SurveyListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

bool SurveyListModel::validRow(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_index.size();
}

const SurveyRecord* SurveyListModel::recordOfRow(int row) const
{
    // A row can outlive its record when the survey shrinks before the next rebuild; such a row has
    // no record.
    if (!validRow(row) || (m_flags[row] & kSyncRow)) return nullptr;
    const std::size_t k = m_index[row];
    return k < m_survey.records.size() ? &m_survey.records[k] : nullptr;
}

std::optional<std::size_t> SurveyListModel::recordIndexOfRow(int row) const
{
    if (!validRow(row) || (m_flags[row] & kSyncRow)) return std::nullopt;
    return m_index[row];
}

bool SurveyListModel::isSyncRow(int row) const
{
    return validRow(row) && (m_flags[row] & kSyncRow);
}

bool SurveyListModel::hasRowOfRecord(std::size_t recordIndex) const
{
    // Linear scan over all rows, skipping Synchronizer rows whose index numbers a different
    // vector.
    for (std::size_t r = 0; r < m_index.size(); ++r)
        if (!(m_flags[r] & kSyncRow) && m_index[r] == recordIndex) return true;
    return false;
}

bool SurveyListModel::isRowChecked(int row) const
{
    return validRow(row) && (m_flags[row] & kChecked);
}

std::string SurveyListModel::cellText(int row, int column) const
{
    if (!validRow(row) || column < 0 || column >= kColumnCount) return {};
    const auto rowNo = static_cast<std::size_t>(row);
    if (m_flags[row] & kSyncRow) {
        const std::size_t s = m_index[row];
        // A Synchronizer row whose record is gone shows only its row number.
        if (s >= m_survey.syncRecords.size()) return column == kColNo ? std::to_string(row) : std::string();
        return SyncCellText(m_survey.syncRecords[s], column, rowNo);
    }
    // A typed depth wins over everything; otherwise the MD cell is blank unless the row was built
    // with its record selected. A row built unselected and ticked later stays blank until text is
    // typed or the list is rebuilt.
    if (column == kColMd) {
        if (const auto typed = m_typedMd.find(row); typed != m_typedMd.end()) return typed->second;
        if (!(m_flags[row] & kMdShown)) return {};
    }
    const SurveyRecord* record = recordOfRow(row);
    if (!record) return column == kColNo ? std::to_string(row) : std::string();
    // The MD cell follows the row's state when it was built, not the record's flag now.
    if (column == kColMd) {
        // RecordCellText blanks MD for unselected records, so a copy marked selected keeps showing
        // the depth of a row built as a station after its record is deselected.
        SurveyRecord shown = *record;
        shown.selected = 1;
        return RecordCellText(shown, column, rowNo, m_index[row], m_survey.sampleDelay, m_survey.sampleInterval);
    }
    return RecordCellText(*record, column, rowNo, m_index[row], m_survey.sampleDelay, m_survey.sampleInterval);
}

QVariant SurveyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !validRow(index.row()) || index.column() >= kColumnCount) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The check column has no text; its box comes through Qt::CheckStateRole.
        if (index.column() == kColCheck) return {};
        return QStringFromUtf8(cellText(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (index.column() != kColCheck) return {};
        return isRowChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::FontRole: return m_font;
    // The marker is asked on every paint of every cell, so it should answer quickly.
    case Qt::BackgroundRole: return rowMark(index.row()).isEmpty() ? m_background : m_markedBackground;
    case Qt::ToolTipRole: {
        const QString mark = rowMark(index.row());
        return mark.isEmpty() ? QVariant() : QVariant(mark);
    }
    case Qt::ForegroundRole: return m_foreground;
    default: return {};
    }
}

QVariant SurveyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= kColumnCount) return {};
        if (role == Qt::DisplayRole) {
            const std::string_view title = Columns()[section].title;
            return QStringFromUtf8(title);
        }
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role == Qt::FontRole) return m_font;
        return {};
    }
    // Vertical headers are left to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SurveyListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !validRow(index.row())) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Synchronizer rows are neither checkable nor editable.
    if (m_flags[index.row()] & kSyncRow) return f;
    if (index.column() == kColCheck) f |= Qt::ItemIsUserCheckable;
    // Only stations (rows whose box is ticked) take a depth typed by hand.
    if (index.column() == kColMd && (m_flags[index.row()] & kChecked)) f |= Qt::ItemIsEditable;
    return f;
}

bool SurveyListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Synchronizer rows refuse every edit.
    if (!index.isValid() || !validRow(index.row()) || (m_flags[index.row()] & kSyncRow)) return false;
    const int row = index.row();
    if (role == Qt::CheckStateRole && index.column() == kColCheck) {
        const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
        // An unchanged box succeeds without signals, so no duplicate checkToggled reaches the
        // view.
        if (checked == bool(m_flags[row] & kChecked)) return true;
        m_flags[row] = checked ? (m_flags[row] | kChecked) : (m_flags[row] & ~kChecked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // The MD cell's editability follows the box.
        const QModelIndex md = this->index(row, kColMd);
        emit dataChanged(md, md, {});
        // The record is untouched here; writeCheckToRecord is the separate step that carries the
        // box to the document.
        emit checkToggled(row, checked);
        return true;
    }
    if (role == Qt::EditRole && index.column() == kColMd && (m_flags[row] & kChecked)) {
        const QByteArray typed = value.toString().toUtf8();
        // No number at all gives depth 0 through value_or: "12.5m" sets 12.5 and "abc" sets 0.
        const auto number = ScanLeadingNumber(std::string_view(typed.constData(), typed.size()));
        // A depth the record cannot keep (an infinity, a NaN, beyond a float) is refused.
        if (number && !FitsStoredType(*number, StoredType::Float)) return false;
        // A viewing list refuses the depth, and the typed text is not kept either.
        if (!m_document) return false;
        const std::size_t k = m_index[row];
        // A record index beyond the survey sends no request, yet the typed text still stays in the
        // cell.
        if (k < m_survey.records.size()) {
            m_document->SetRecordDepth(k, static_cast<float>(number.value_or(0.0)));
            emit recordEdited(k);
        }
        // After the document's notice, which drops what was typed into its record's row.
        m_typedMd[row] = typed.toStdString();
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    return false;
}

bool SurveyListModel::writeCheckToRecord(int row)
{
    if (!m_document || !recordOfRow(row)) return false;
    const std::size_t k = m_index[row];
    // Sends the row's current box; recordEdited is emitted whether or not the document changes
    // anything.
    m_document->SetRecordSelected(k, (m_flags[row] & kChecked) != 0);
    emit recordEdited(k);
    return true;
}

void SurveyListModel::followRecords(std::size_t first, std::size_t last)
{
    // One dataChanged spans the first through last matching row; rows in between that do not match
    // are repainted too.
    int firstRow = -1;
    int lastRow = -1;
    for (std::size_t r = 0; r < m_index.size(); ++r) {
        const std::size_t k = m_index[r];
        if ((m_flags[r] & kSyncRow) || k < first || k > last || k >= m_survey.records.size()) continue;
        const int row = static_cast<int>(r);
        // Only the box follows the record; kMdShown stays as the row was built.
        m_flags[r] = m_survey.records[k].selected != 0 ? (m_flags[r] | kChecked) : (m_flags[r] & ~kChecked);
        m_typedMd.erase(row);
        if (firstRow < 0) firstRow = row;
        lastRow = row;
    }
    if (firstRow >= 0) emit dataChanged(index(firstRow, 0), index(lastRow, kColumnCount - 1));
}

void SurveyListModel::rebuild(DisplayState state)
{
    beginResetModel();
    m_index = BuildRowMap(m_survey.records, state);
    m_flags.assign(m_index.size(), 0);
    for (std::size_t r = 0; r < m_index.size(); ++r) {
        // BuildRowMap only yields indexes inside the records, so no bounds check is needed here.
        if (m_survey.records[m_index[r]].selected != 0) m_flags[r] = kChecked | kMdShown;
    }
    // Typed texts are keyed by row number, which a rebuild reassigns, so they all go.
    m_typedMd.clear();
    endResetModel();
}

void SurveyListModel::appendRecordRow(std::size_t recordIndex)
{
    const int row = static_cast<int>(m_index.size());
    // An index beyond the records gives a plain unchecked row with a blank MD cell.
    const bool selected = recordIndex < m_survey.records.size() && m_survey.records[recordIndex].selected != 0;
    beginInsertRows({}, row, row);
    m_index.push_back(recordIndex);
    m_flags.push_back(selected ? kChecked | kMdShown : 0);
    endInsertRows();
}

void SurveyListModel::appendSyncRow(std::size_t syncIndex)
{
    const int row = static_cast<int>(m_index.size());
    beginInsertRows({}, row, row);
    m_index.push_back(syncIndex);
    m_flags.push_back(kSyncRow);
    endInsertRows();
}

void SurveyListModel::removeAllRows()
{
    beginResetModel();
    m_index.clear();
    m_flags.clear();
    m_typedMd.clear();
    endResetModel();
}

void SurveyListModel::removeLastRow()
{
    if (m_index.empty()) return;
    const int row = static_cast<int>(m_index.size()) - 1;
    beginRemoveRows({}, row, row);
    m_index.pop_back();
    m_flags.pop_back();
    // Drops the removed row's typed text so a row appended later under the same number does not
    // inherit it.
    m_typedMd.erase(row);
    endRemoveRows();
}

void SurveyListModel::setRowMarker(RowMarker marker)
{
    m_marker = std::move(marker);
    marksChanged();
}

void SurveyListModel::marksChanged()
{
    // Only background and tool tip depend on the marker, so only those roles are announced.
    if (!m_index.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

QString SurveyListModel::rowMark(int row) const
{
    if (!m_marker) return {};
    const auto record = recordIndexOfRow(row);
    // Synchronizer rows and rows that do not exist are never marked.
    return record ? m_marker(*record) : QString();
}

}  // namespace orv::view
