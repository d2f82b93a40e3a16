#pragma once
// The "Well Path" window: the stations with their path values and check marks, the plan
// view and the vertical section. It shows what it is given; the well commands keep it
// following the survey.

#include <QWidget>

#include <vector>

#include "orv/well/quality.h"
#include "orv/well/well_plot.h"

class QLabel;
class QPushButton;
class QTableView;

namespace orv::app {

class WellPathModel;
class WellPlotWidget;

class CWellPathWnd : public QWidget
{
    Q_OBJECT

public:
    explicit CWellPathWnd(QWidget* parent = nullptr);

    // The path with one check result per point, or a note in place of a path.
    void ShowPath(const orv::well::WellPlotData& data, const std::vector<orv::well::StationQc>& qc);
    void ShowNote(const QString& note);

    QTableView* table() const { return m_table; }
    WellPathModel* model() const { return m_model; }
    QLabel* noteLabel() const { return m_note; }
    QWidget* plot(orv::well::WellPlotKind kind) const;
    QPushButton* parametersButton() const { return m_parameters; }
    QPushButton* exportButton() const { return m_export; }

signals:
    void parametersRequested();
    void exportRequested();

private:
    QTableView* m_table;
    WellPathModel* m_model;
    WellPlotWidget* m_plan;
    WellPlotWidget* m_section;
    QLabel* m_note;
    QPushButton* m_parameters;
    QPushButton* m_export;
};

}  // namespace orv::app
