/*
 * Builds the Well Path window from a table model of path stations with their check results, two
 * plot widgets for the plan view and the vertical section, a note label and two buttons. ShowPath
 * gives the same plot data to the model and both plots, then writes a summary into the note.
 * ShowNote empties all three and shows a message in place of a path. The buttons only emit the
 * window's signals, so whoever connects them does the work. The model keeps the path and the check
 * results side by side by row, and a row without a check result gets no mark and no highlight.
 */
#include "well_path_wnd.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "orv/qt/utf8_text.h"
#include "orv/well/well_tables.h"

namespace orv::app {

// The table of stations: path values with 2 decimals and the failed checks by name.
class WellPathModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Eight path columns, then QC last: data() treats column kColumns - 1 as the QC column, and
    // the value array and the title table follow the same column order.
    static constexpr int kColumns = 9;

    // Both vectors are moved in between the begin and end of a reset, so attached views ask for
    // every row again; the qc vector may be shorter than the path.
    void set(std::vector<orv::well::PathPoint> path, std::vector<orv::well::StationQc> qc)
    {
        beginResetModel();
        m_path = std::move(path);
        m_qc = std::move(qc);
        endResetModel();
    }

    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_path.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const kTitles[kColumns] = {"MD", "INC", "AZI", "TVD", "N", "E", "VS", "DLS", "QC"};
        if (role != Qt::DisplayRole) return {};
        // Row headers count from 1, so row 0 shows "1".
        if (orientation == Qt::Vertical) return section + 1;
        return section >= 0 && section < kColumns ? QString::fromLatin1(kTitles[section]) : QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const auto& p = m_path[std::size_t(index.row())];
        // A row counts as failed only when it has a check result and that result does not pass;
        // rows beyond the qc vector count as passing.
        const bool failed = std::size_t(index.row()) < m_qc.size() && !m_qc[std::size_t(index.row())].passes();
        switch (role) {
        case Qt::DisplayRole: {
            if (index.column() == kColumns - 1) return QcText(std::size_t(index.row()));
            const double values[] = {p.md, p.inc, p.azi, p.tvd, p.north, p.east, p.vs, p.dls};
            // Only AZI (column 2) goes through DirectionText; every other path column goes through
            // FixedText, both with 2 decimals.
            return QStringFromUtf8(index.column() == 2 ? orv::well::DirectionText(values[2], 2)
                                                       : orv::well::FixedText(values[index.column()], 2));
        }
        case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
        // A failed row is tinted light red in every column, not just in QC.
        case Qt::BackgroundRole: return failed ? QVariant(QColor(255, 190, 190)) : QVariant();
        default: return {};
        }
    }

    QString QcText(std::size_t row) const
    {
        // Returns an empty text for a row that has no check result.
        return row < m_qc.size() ? QString::fromLatin1(orv::well::ChecksText(m_qc[row])) : QString();
    }

private:
    std::vector<orv::well::PathPoint> m_path;
    std::vector<orv::well::StationQc> m_qc;
};

// One picture of the path, drawn by the same function as the report's.
class WellPlotWidget : public QWidget
{
public:
    WellPlotWidget(orv::well::WellPlotKind kind, QWidget* parent = nullptr) : QWidget(parent), m_kind(kind)
    {
        setMinimumSize(240, 220);
    }
    void set(const orv::well::WellPlotData& data)
    {
        m_data = data;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The rect is shrunk by one pixel on the right and bottom, so drawing at its edge stays on
        // the widget's last pixel column and row.
        orv::well::DrawWellPlot(painter, QRectF(rect()).adjusted(0, 0, -1, -1), m_kind, m_data);
    }

private:
    orv::well::WellPlotKind m_kind;
    orv::well::WellPlotData m_data;
};

// Qt::Window makes this a separate top-level window even when it has a parent; the child widgets
// are created without a parent and are reparented by the splitter and layouts below.
CWellPathWnd::CWellPathWnd(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_table(new QTableView),
      m_model(new WellPathModel(this)),
      m_plan(new WellPlotWidget(orv::well::WellPlotKind::Plan)),
      m_section(new WellPlotWidget(orv::well::WellPlotKind::Section)),
      m_note(new QLabel),
      m_parameters(new QPushButton(QStringLiteral("PARAMETERS..."))),
      m_export(new QPushButton(QStringLiteral("EXPORT CSV...")))
{
    setWindowTitle(QStringLiteral("Well Path"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are sized to the font height plus 4 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* plots = new QWidget;
    auto* plotRow = new QHBoxLayout(plots);
    plotRow->setContentsMargins(0, 0, 0, 0);
    plotRow->addWidget(m_plan);
    plotRow->addWidget(m_section);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_table);
    splitter->addWidget(plots);
    // Of the splitter's spare height, the table gets 2 parts and the plots 3.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_note, 1);
    buttons->addWidget(m_parameters);
    buttons->addWidget(m_export);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    // Clicks are only forwarded as the window's signals; nothing here acts on them.
    connect(m_parameters, &QPushButton::clicked, this, &CWellPathWnd::parametersRequested);
    connect(m_export, &QPushButton::clicked, this, &CWellPathWnd::exportRequested);
    resize(900, 760);
}

QWidget* CWellPathWnd::plot(orv::well::WellPlotKind kind) const
{
    return kind == orv::well::WellPlotKind::Plan ? m_plan : m_section;
}

void CWellPathWnd::ShowPath(const orv::well::WellPlotData& data, const std::vector<orv::well::StationQc>& qc)
{
    // The model takes its own copy of the path, because set() takes its vectors by value.
    m_model->set(data.path, qc);
    m_plan->set(data);
    m_section->set(data);
    std::size_t failing = 0;
    for (const auto& q : qc) failing += !q.passes();
    std::size_t undepthed = 0;
    // A station with MD exactly 0 counts as without depth; for example, 10 stations with 2 failing
    // and 1 at MD 0 give "10 stations, 2 failing the checks; 1 without depth (MD 0)".
    for (const auto& p : data.path) undepthed += p.md == 0;
    QString note = QStringLiteral("%1 stations, %2 failing the checks").arg(data.path.size()).arg(failing);
    if (undepthed > 0) note += QStringLiteral("; %1 without depth (MD 0)").arg(undepthed);
    m_note->setText(note);
    // Export is offered only when there is at least one station.
    m_export->setEnabled(!data.path.empty());
}

void CWellPathWnd::ShowNote(const QString& note)
{
    m_model->set({}, {});
    // The plots get a default-constructed WellPlotData, which clears them.
    m_plan->set({});
    m_section->set({});
    m_note->setText(note);
    m_export->setEnabled(false);
}

}  // namespace orv::app
