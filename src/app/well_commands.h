#pragma once
// The well path in the desktop program: the DATA menu's "WELL PATH" window and "WELL PATH
// PARAM" dialog, the check marks in the survey list with their count in the status bar,
// the CSV export of the path, and the well-parameter file read and written with the
// survey. It follows the survey: every change of the records or the parameters brings
// path, marks and count up to date.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "orv/survey/error.h"
#include "orv/well/quality.h"
#include "orv/well/well_params.h"
#include "orv/well/well_path.h"

class QAction;
class QLabel;

namespace orv::print {
class PageProducer;
}

namespace orv::app {

class CMainFrame;
class CWellParamDlg;
class CWellPathWnd;

class WellCommands : public QObject
{
    Q_OBJECT

public:
    // Adds the menu items and the status pane to `frame`, which owns this object.
    explicit WellCommands(CMainFrame& frame);

    // The parameters in use: the dialog's, with the Rig Information dialog's declination.
    orv::well::WellParameters parameters() const;
    void setParameters(const orv::well::WellParameters& params);

    // Brings path, marks, count and window up to date now (changes otherwise do it once
    // the event loop runs).
    void Recompute();

    const std::vector<orv::well::PathPoint>& path() const { return m_path; }
    // Why there is no path (no station, a bad record), empty when there is one.
    QString pathNote() const { return m_note; }
    // The text of a survey-list row's mark: the failed checks of a station, empty otherwise.
    QString MarkOf(std::size_t recordIndex) const;

    // Writes the path as CSV; false after telling the operator why.
    bool ExportCsv(const QString& path);
    // Asks for the export file; empty when the operator cancels.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    // Whether the operator asked for the well-path pages at the end of the report.
    bool reportPagesWanted() const;
    // The well-path pages every report job appends when they are asked for: none when
    // they are not, and none, after telling the operator what the report lacks and why,
    // when the survey has no path.
    std::shared_ptr<const orv::print::PageProducer> ReportPages();

    void OnWellPath();
    void OnWellParam();
    void OnExportCsv();

    CWellPathWnd* window() const { return m_window; }
    CWellParamDlg* paramDlg() const { return m_paramDlg; }
    QLabel* qcPane() const { return m_qcPane; }
    QAction* wellPathAction() const { return m_pathAction; }
    QAction* wellParamAction() const { return m_paramAction; }
    QAction* reportPagesAction() const { return m_reportAction; }

private:
    void scheduleRecompute();
    void onDocumentOpened(const QString& surveyPath);
    void addToStatus(const QString& note);
    void onDocumentSaved(const QString& surveyPath);
    void tell(const QString& text, const QString& caption);

    CMainFrame& m_frame;
    CWellPathWnd* m_window;
    CWellParamDlg* m_paramDlg;
    QLabel* m_qcPane;
    QAction* m_pathAction;
    QAction* m_paramAction;
    QAction* m_reportAction;
    std::function<QString()> m_chooseFile;
    bool m_pending = false;

    std::vector<orv::well::PathPoint> m_path;
    QString m_note;
    // Per record index: the failed checks of a station (bit 0 GT, 1 field, 2 dip), 0 for
    // a station that passes and for every other record.
    std::vector<std::uint8_t> m_failed;
};

}  // namespace orv::app
