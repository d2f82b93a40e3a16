#include "orv/view/corv_view.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include "orv/qt/utf8_text.h"
#include "orv/view/survey_document.h"
#include "orv/view/survey_list_model.h"
#include "survey_list_delegate.h"

namespace orv::view {

CORVView::CORVView(const Survey& survey, QWidget* parent) : CORVView(survey, new SurveyListModel(survey), parent) {}

CORVView::CORVView(SurveyDocument& document, QWidget* parent)
    : CORVView(document.survey(), new SurveyListModel(document), parent)
{
    followDocument(document);
}

CORVView::CORVView(const Survey& survey, SurveyListModel* model, QWidget* parent)
    : QTableView(parent), m_survey(survey), m_model(model), m_delegate(new SurveyListDelegate(this))
{
    m_model->setParent(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    const auto& columns = Columns();
    for (int c = 0; c < kColumnCount; ++c) setColumnWidth(c, columns[c].width);

    const QColor background(200, 200, 200);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::AlternateBase, background);
    pal.setColor(QPalette::Text, QColor(10, 10, 80));
    setPalette(pal);
    setFont(m_model->listFont());
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);  // compact report rows
    // The widths suit a small list font; with a larger platform font a column is widened just
    // enough that its title and a full time stamp stay readable.
    const QFontMetrics metrics(m_model->listFont());
    for (int c = 1; c < kColumnCount; ++c) {
        const QString sample =
            c == kColStdTime ? QStringLiteral("0000-00-00 00:00:00") : QStringFromUtf8(columns[c].title);
        setColumnWidth(c, std::max(columns[c].width, metrics.horizontalAdvance(sample) + 12));
    }

    m_contextMenu = new QMenu(QCoreApplication::translate("orv", "编辑"), this);
    // The list is read-only to the clipboard: Copy only; Cut and Paste are shown disabled.
    for (const char* text : {"Cut(&T)\tCtrl+X", "Copy(&C)\tCtrl+C", "Paste(&P)\tCtrl+V"}) {
        QAction* act = m_contextMenu->addAction(QStringFromUtf8(text));
        if (QStringFromUtf8(text).startsWith(QLatin1String("Copy")))
            connect(act, &QAction::triggered, this, &CORVView::OnEditCopy);
        else
            act->setEnabled(false);
    }

    connect(m_model, &SurveyListModel::checkToggled, this, &CORVView::onCheckToggled);
    connect(m_model, &SurveyListModel::recordEdited, this, &CORVView::surveyEdited);
}

CORVView::~CORVView() = default;

void CORVView::followDocument(SurveyDocument& document)
{
    m_document = &document;
    connect(&document, &SurveyDocument::recordsRewritten, this, &CORVView::RefreshList);
    connect(&document, &SurveyDocument::recordsChanged, this, &CORVView::followChangedRecords);
    connect(&document, &SurveyDocument::recordsReset, this, &CORVView::DeleteAllRows);
    connect(&document, &SurveyDocument::syncRecordsReset, this, &CORVView::DeleteAllRows);
    connect(&document, &SurveyDocument::recordAppended, this,
            [this](qsizetype index) { AddRecordRow(static_cast<std::size_t>(index)); });
    connect(&document, &SurveyDocument::syncRecordAppended, this,
            [this](qsizetype index) { AddSyncRow(static_cast<std::size_t>(index)); });
    connect(&document, &SurveyDocument::syncRecordRemovedLast, this, &CORVView::DeleteLastRow);
    connect(&document, &SurveyDocument::surveyReplaced, this, &CORVView::OnUpdate);
    connect(&document, &SurveyDocument::editsClosing, this, &CORVView::CommitCellEdit);
}

// ---- rows ---------------------------------------------------------------------------

void CORVView::RefreshList()
{
    CommitCellEdit();
    m_model->rebuild(DisplayState{m_showAll != 0, m_reverseOrder != 0});
}

void CORVView::followChangedRecords(qsizetype first, qsizetype last)
{
    // The rows follow their records in place (the model sees to it). A record that became a
    // station without a row (an untick undone after the list was rebuilt) belongs in a list
    // of the selected records: it is rebuilt to show it.
    if (m_showAll != 0) return;
    const auto& records = m_survey.records;
    for (auto k = static_cast<std::size_t>(first); k <= static_cast<std::size_t>(last) && k < records.size(); ++k) {
        if (records[k].selected != 0 && !m_model->hasRowOfRecord(k)) {
            RefreshList();
            return;
        }
    }
}

void CORVView::AddRecordRow(std::size_t recordIndex)
{
    if (recordIndex >= m_survey.records.size()) return;
    if (m_survey.records[recordIndex].selected == 0 && m_showAll == 0) return;
    m_model->appendRecordRow(recordIndex);
    followLastRow();
}

void CORVView::AddSyncRow(std::size_t syncIndex)
{
    m_model->appendSyncRow(syncIndex);
    followLastRow();
}

void CORVView::DeleteAllRows()
{
    CommitCellEdit();
    m_model->removeAllRows();
}

void CORVView::DeleteLastRow()
{
    CommitCellEdit();
    m_model->removeLastRow();
}

std::optional<std::size_t> CORVView::RecordIndexOfRow(int row) const
{
    return m_model->recordIndexOfRow(row);
}

int CORVView::rowCount() const
{
    return m_model->rowCount();
}

bool CORVView::isRowChecked(int row) const
{
    return m_model->isRowChecked(row);
}

std::string CORVView::cellText(int row, int column) const
{
    return m_model->cellText(row, column);
}

QString CORVView::SelectedRowsText() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.append(index.row());
    if (rows.isEmpty()) return {};
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < kColumnCount; ++c)
        cells.append(m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    lines.append(cells.join(u'\t'));
    for (int row : rows) {
        cells.clear();
        cells.append(RecordIndexOfRow(row) ? QString::number(isRowChecked(row) ? 1 : 0) : QString());
        for (int c = 1; c < kColumnCount; ++c) cells.append(QStringFromUtf8(cellText(row, c)));
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n') + u'\n';
}

void CORVView::OnEditCopy()
{
    const QString text = SelectedRowsText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void CORVView::followLastRow()
{
    // Rows may arrive in bursts; scroll once the burst has been taken in.
    if (m_followPending) return;
    m_followPending = true;
    QTimer::singleShot(0, this, [this] {
        m_followPending = false;
        scrollToBottom();
    });
}

// ---- document notifications ---------------------------------------------------------

void CORVView::OnUpdate()
{
    m_reverseOrder = 0;
    m_showAll = 1;
    RefreshList();
}

void CORVView::OnInitialUpdate()
{
    OnUpdate();
    m_lastClickedRow = -1;
    m_checkClicked = false;
    followLastRow();
}

// ---- commands -----------------------------------------------------------------------

// Each selection command is the document's; the list follows its notice. A command that
// changes no record still shows every row as its record is.

void CORVView::OnSelAll()
{
    if (m_document && m_document->SelectAll())
        emit surveyEdited();
    else
        RefreshList();
}

void CORVView::OnSelNone()
{
    if (m_document && m_document->SelectNone())
        emit surveyEdited();
    else
        RefreshList();
}

void CORVView::OnReverseSel()
{
    if (m_document && m_document->ReverseSelection())
        emit surveyEdited();
    else
        RefreshList();
}

void CORVView::OnDispAll()
{
    m_showAll = 1;
    RefreshList();
}

void CORVView::OnDispSel()
{
    m_showAll = 0;
    RefreshList();
}

void CORVView::OnDispReverse()
{
    m_reverseOrder = m_reverseOrder ? 0 : 1;
    RefreshList();
}

void CORVView::OnDispAutoSel()
{
    ShowAutoSelection();
}

void CORVView::ShowAutoSelection()
{
    m_showAll = 0;
    if (m_document && m_document->AutoSelect())
        emit surveyEdited();
    else
        RefreshList();
}

// ---- check boxes, in-place edit, context menu ---------------------------------------

QRect CORVView::checkBoxRect(int row) const
{
    const QModelIndex index = m_model->index(row, kColCheck);
    if (!index.isValid()) return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (option.rect.isEmpty()) return {};
    return m_delegate->checkBoxRect(option, index, this);
}

void CORVView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) m_lastClickedRow = index.row();
    }
    QTableView::mousePressEvent(event);
}

void CORVView::mouseReleaseEvent(QMouseEvent* event)
{
    // The delegate toggles a box on the release of a click on it; only a toggle made
    // while this flag is up is the operator's and changes the row's record.
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    m_checkClicked = event->button() == Qt::LeftButton && index.isValid() && index.column() == kColCheck &&
                     checkBoxRect(index.row()).contains(pos);
    QTableView::mouseReleaseEvent(event);
    m_checkClicked = false;
}

void CORVView::onCheckToggled(int row, bool checked)
{
    if (!m_checkClicked) return;  // a box changed by key: the row differs from its record until the next rebuild
    m_checkClicked = false;
    m_model->writeCheckToRecord(row);
}

void CORVView::CommitCellEdit()
{
    QWidget* editor = m_delegate->openEditor();
    if (!editor || state() != QAbstractItemView::EditingState || m_committingEdit) return;
    m_committingEdit = true;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_committingEdit = false;
}

void CORVView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        OnEditCopy();
        event->accept();
        return;
    }
    if (event == QKeySequence::Cut || event == QKeySequence::Paste) {
        event->accept();
        return;
    }
    // Space toggles the box of the current row wherever the current cell is (the item
    // view alone would toggle it only from the box's own column). Never the record.
    const bool space = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    const QModelIndex current = currentIndex();
    if (space && event->modifiers() == Qt::NoModifier && current.isValid() && current.column() != kColCheck) {
        const QModelIndex box = m_model->index(current.row(), kColCheck);
        if (m_model->flags(box) & Qt::ItemIsUserCheckable) {
            m_model->setData(box, m_model->isRowChecked(box.row()) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void CORVView::contextMenuEvent(QContextMenuEvent* event)
{
    m_contextMenu->popup(event->globalPos());
    event->accept();
}

}  // namespace orv::view
