/*
 * Adds the well-path features to the main window: three DATA menu items, a QC pane in the status
 * bar, optional report pages and a path window, all fed by one recomputation. Document and
 * list-model signals call scheduleRecompute, which merges a burst of signals into one Recompute on
 * the next event-loop pass. Recompute turns the survey records into stations, checks each against
 * the QC tolerances, computes the path, and pushes the result to the window, the QC pane and the
 * list's row marks. m_failed, m_path and m_note keep that result for MarkOf, ExportCsv and the
 * window. The parameters are loaded and saved beside the survey file.
 */
#include "well_commands.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "corv_doc.h"
#include "dialogs/well_input_dlg.h"
#include "dialogs/well_param_dlg.h"
#include "main_frame.h"
#include "message_box.h"
#include "orv/print/well_pages.h"
#include "orv/qt/utf8_text.h"
#include "orv/survey/file_io.h"
#include "orv/view/corv_view.h"
#include "orv/view/survey_list_model.h"
#include "orv/well/well_tables.h"
#include "print_commands.h"
#include "status_panes.h"
#include "well_path_wnd.h"

namespace orv::app {
namespace {

// Bit flags stored per record in m_failed, so one record can fail several checks; failing gravity
// and dip gives 1 | 4 = 5.
enum FailedCheck : std::uint8_t { kGravity = 1, kField = 2, kDip = 4 };

std::filesystem::path ToPath(const QString& path)
{
    // Builds the path from UTF-16, so the file name's characters carry over without going through
    // a narrow encoding.
    return std::filesystem::path(path.toStdU16String());
}

QMenu* DataMenu(CMainFrame& frame)
{
    // Matches the menu title exactly. If no menu is titled "DATA", null comes back and the
    // constructor adds no items.
    for (QAction* act : frame.menuBar()->actions())
        if (act->menu() && act->text() == QStringLiteral("DATA")) return act->menu();
    return nullptr;
}

// A name typed without an extension gets ".csv", as the other exports add theirs.
QString DefaultCsvChooser(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Export Well Path"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    // A cancel or an empty selection returns an empty string, and OnExportCsv then exports
    // nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

WellCommands::WellCommands(CMainFrame& frame)
    : QObject(&frame),
      m_frame(frame),
      m_window(new CWellPathWnd(&frame)),
      m_paramDlg(new CWellParamDlg(&frame)),
      m_qcPane(new QLabel),
      m_pathAction(new QAction(QStringLiteral("WELL PATH"), &frame)),
      m_paramAction(new QAction(QStringLiteral("WELL PATH PARAM"), &frame)),
      m_reportAction(new QAction(QStringLiteral("WELL PATH IN REPORT"), &frame))
{
    // The checked state of this item is read at print time, through reportPagesWanted.
    m_reportAction->setCheckable(true);
    m_reportAction->setStatusTip(QStringLiteral("The printed report ends with the station table and both plots"));
    // The file chooser is kept as a stored callable; by default it opens a save dialog over the
    // path window.
    m_chooseFile = [this] { return DefaultCsvChooser(m_window); };
    m_pathAction->setStatusTip(QStringLiteral("Well path, plan view and vertical section of the stations"));
    m_paramAction->setStatusTip(QStringLiteral("Tie-on, depth unit, vertical-section azimuth and check tolerances"));
    connect(m_pathAction, &QAction::triggered, this, &WellCommands::OnWellPath);
    connect(m_paramAction, &QAction::triggered, this, &WellCommands::OnWellParam);
    if (QMenu* data = DataMenu(frame)) {
        data->addSeparator();
        data->addAction(m_pathAction);
        data->addAction(m_paramAction);
        data->addAction(m_reportAction);
    }
    // The QC pane is inserted at index 2 among the status bar's permanent widgets.
    frame.statusBar()->insertPermanentWidget(2, m_qcPane);
    // The callback runs when a report is built and returns null when no well pages are wanted.
    frame.printCommands().addExtraPages([this](const orv::print::Report&) { return ReportPages(); });

    // The window's buttons lead to the same handlers as the menu items.
    connect(m_window, &CWellPathWnd::parametersRequested, this, &WellCommands::OnWellParam);
    connect(m_window, &CWellPathWnd::exportRequested, this, &WellCommands::OnExportCsv);
    connect(&frame.document(), &CORVDoc::documentOpened, this, &WellCommands::onDocumentOpened);
    connect(&frame.document(), &CORVDoc::documentSaved, this, &WellCommands::onDocumentSaved);
    // Closing the rig input dialog may change the declination, so it also triggers a recompute.
    connect(&frame.wellInputDlg(), &QDialog::finished, this, &WellCommands::scheduleRecompute);

    // Follow the survey and the list: ticks and depth edits (and their undoing), rebuilds
    // and rows added while reading.
    orv::view::SurveyListModel* model = frame.view()->listModel();
    connect(&frame.document(), &CORVDoc::recordsChanged, this, &WellCommands::scheduleRecompute);
    connect(model, &QAbstractItemModel::modelReset, this, &WellCommands::scheduleRecompute);
    connect(model, &QAbstractItemModel::rowsInserted, this, &WellCommands::scheduleRecompute);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &WellCommands::scheduleRecompute);
    // The list asks MarkOf for each record's mark text; an empty text means the row has no mark.
    model->setRowMarker([this](std::size_t record) { return MarkOf(record); });
    // Computes once at construction so the pane and the window match the document from the start.
    Recompute();
}

orv::well::WellParameters WellCommands::parameters() const
{
    orv::well::WellParameters params = m_paramDlg->params();
    // The declination always comes from the rig input dialog and overrides any value in the
    // parameter dialog.
    params.declination = m_frame.wellInputDlg().declination();
    return params;
}

void WellCommands::setParameters(const orv::well::WellParameters& params)
{
    m_paramDlg->setParams(params);
    m_frame.wellInputDlg().setDeclination(static_cast<float>(params.declination));
    scheduleRecompute();
}

void WellCommands::scheduleRecompute()
{
    // Several signals in one event-loop pass, such as a model reset followed by inserted rows,
    // lead to a single Recompute. A direct Recompute in the meantime clears m_pending, so the
    // queued call then does nothing.
    if (m_pending) return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_pending) Recompute();
    });
}

void WellCommands::Recompute()
{
    // The flag is cleared first so that a queued timer firing after this call skips a run it no
    // longer needs.
    m_pending = false;
    const orv::Survey& survey = m_frame.document().survey();
    const orv::well::WellParameters params = parameters();
    const auto stations = orv::well::StationsOf(survey.records, params.declination);

    // m_failed covers every record, not only stations, so it can be indexed by record index;
    // records that are not stations stay at 0.
    m_failed.assign(survey.records.size(), 0);
    std::vector<orv::well::StationQc> qc;
    qc.reserve(stations.size());
    std::size_t failing = 0;
    for (const auto& s : stations) {
        const auto check = orv::well::CheckStation(survey.records[s.recordIndex], params.qc);
        qc.push_back(check);
        // Gravity sets its flag whenever it fails; the field and dip flags are set only when their
        // results compare equal to false.
        const std::uint8_t failed = (check.gravityOk ? 0 : kGravity) | (check.fieldOk == false ? kField : 0) |
                                    (check.dipOk == false ? kDip : 0);
        m_failed[s.recordIndex] = failed;
        failing += failed != 0;
    }

    m_path.clear();
    m_note.clear();
    // With no station, or when the path computation reports an error, m_note is set and m_path is
    // left empty, so no partial path is shown or exported.
    if (stations.empty()) {
        m_note = QStringLiteral("No station: tick the stations in the survey list.");
    } else if (const auto error = orv::well::ComputeWellPath(stations, params, m_path)) {
        m_note = QStringFromUtf8(error->message());
        m_path.clear();
    }

    // The pane is empty with no stations; otherwise it reads, for example, "QC: all 5 stations
    // pass" or "QC: 2 of 5 stations fail".
    if (stations.empty())
        m_qcPane->clear();
    else if (failing == 0)
        m_qcPane->setText(QStringLiteral("QC: all %1 stations pass").arg(stations.size()));
    else
        m_qcPane->setText(QStringLiteral("QC: %1 of %2 stations fail").arg(failing).arg(stations.size()));

    // An empty note means the plots are shown; the failing list follows qc in station order.
    // Otherwise the window shows the note instead of plots.
    if (m_note.isEmpty()) {
        orv::well::WellPlotData data;
        data.path = m_path;
        data.tieOn = params.tieOn;
        data.vsAzimuth = params.vsAzimuth;
        data.unit = params.depthUnit;
        for (const auto& q : qc) data.failing.push_back(!q.passes());
        m_window->ShowPath(data, qc);
    } else {
        m_window->ShowNote(m_note);
    }
    // The marks are refreshed only after m_failed has been rebuilt, so the list reads the new
    // flags.
    m_frame.view()->listModel()->marksChanged();
}

QString WellCommands::MarkOf(std::size_t recordIndex) const
{
    // The marks are those of the last recompute; records replaced since have none yet.
    const auto& records = m_frame.document().survey().records;
    // Both sizes are checked because the records may have been replaced since the last recompute.
    // An index past either vector, or a record without flags, gives no mark.
    if (recordIndex >= m_failed.size() || recordIndex >= records.size() || m_failed[recordIndex] == 0) return {};
    const orv::SurveyRecord& r = records[recordIndex];
    const orv::well::QcSettings qc = m_paramDlg->params().qc;
    QStringList lines;
    if (m_failed[recordIndex] & kGravity)
        lines << QStringLiteral("GT %1 is not within 1 ± %2").arg(double(r.gt), 0, 'f', 4).arg(qc.gravityTolerance);
    // The field and dip lines appear only when a reference value is set. A gravity line reads, for
    // example, "GT 1.0123 is not within 1 ± 0.005".
    if ((m_failed[recordIndex] & kField) && qc.referenceField)
        lines << QStringLiteral("Mag Field %1 nT is not within %2 ± %3 nT")
                     .arg(double(orv::well::MagFieldOf(r)), 0, 'f', 0)
                     .arg(*qc.referenceField)
                     .arg(qc.fieldTolerance);
    if ((m_failed[recordIndex] & kDip) && qc.referenceDip)
        lines << QStringLiteral("DIP %1° is not within %2 ± %3°")
                     .arg(double(r.dip), 0, 'f', 2)
                     .arg(*qc.referenceDip)
                     .arg(qc.dipTolerance);
    return QStringLiteral("QC failed:\n") + lines.join(u'\n');
}

bool WellCommands::reportPagesWanted() const
{
    return m_reportAction->isChecked();
}

std::shared_ptr<const orv::print::PageProducer> WellCommands::ReportPages()
{
    // An unticked menu item, or data that cannot be built, gives null and no well pages; the error
    // case also shows a warning.
    if (!reportPagesWanted()) return nullptr;
    orv::print::WellReportData data;
    if (const auto error = orv::print::MakeWellReportData(m_frame.document().survey(), parameters(), data)) {
        tell(QStringLiteral("The report has no well path pages: %1").arg(QStringFromUtf8(error->message())),
             QStringLiteral("Warning"));
        return nullptr;
    }
    return orv::print::MakeWellPathPages(std::move(data));
}

void WellCommands::OnWellPath()
{
    // Recomputes before showing the window so it never opens with stale plots.
    Recompute();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WellCommands::OnWellParam()
{
    const orv::well::WellParameters before = parameters();
    // A cancelled dialog leaves the parameters, the modified flag and the plots as they were.
    if (m_paramDlg->exec() != QDialog::Accepted) return;
    // The parameters are written with the survey, so a change is one the survey must be
    // saved for (and asked about at closing).
    if (parameters() != before) m_frame.document().SetModifiedFlag(true);
    Recompute();
}

void WellCommands::OnExportCsv()
{
    // An empty path, from a cancel, exports nothing.
    const QString path = m_chooseFile();
    if (!path.isEmpty()) ExportCsv(path);
}

bool WellCommands::ExportCsv(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The extension is checked before any work is done, so a name such as path.txt is refused with
    // a warning and the file is left untouched.
    if (!name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        tell(QStringLiteral("A well path file name must end in .csv.\nThe well path was not exported to %1.").arg(name),
             QStringLiteral("Warning"));
        return false;
    }
    // Recomputes first so the file reflects the current survey and parameters, not the last
    // scheduled result.
    Recompute();
    if (!m_note.isEmpty()) {
        tell(QStringLiteral("%1\nThe well path was not exported.").arg(m_note), QStringLiteral("Warning"));
        return false;
    }
    const std::string text = orv::well::WellPathTable(m_path);
    // The table text is written as raw bytes; any error from the write is reported and counts as a
    // failed export.
    const auto error = orv::ReplaceFileContents(
        ToPath(path), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (error) {
        tell(QStringLiteral("%1\n%2").arg(name, QStringFromUtf8(error->message())), QStringLiteral("Warning"));
        return false;
    }
    m_frame.SetStatusText(QStringLiteral("Well path exported to %1").arg(name));
    return true;
}

// Adds a note to the status text the opening of the survey left there.
void WellCommands::addToStatus(const QString& note)
{
    // The result is the current full text, then "; " and the note, for example "<text left by the
    // opening>; well parameters read from <name>".
    m_frame.SetStatusText(QStringLiteral("%1; %2").arg(m_frame.statusPanes().statusText(), note));
}

void WellCommands::onDocumentOpened(const QString& surveyPath)
{
    // The parameters file's path is derived from the survey file's path.
    const auto file = orv::well::WellParametersPathFor(ToPath(surveyPath));
    orv::well::WellParameters params;
    if (const auto error = orv::well::LoadWellParameters(file, params)) {
        // The survey opens whatever happens here: missing or damaged, the defaults are
        // used, but the declination typed in Rig Information stays, as it always has.
        params = orv::well::WellParameters{};
        params.declination = m_frame.wellInputDlg().declination();
        // A missing file and a damaged one get different status notes, and both fall back to the
        // defaults.
        addToStatus(std::filesystem::exists(file)
                        ? QStringLiteral("%1; well parameters set to defaults").arg(QStringFromUtf8(error->message()))
                        : QStringLiteral("no well parameters beside the survey, defaults used"));
    } else {
        addToStatus(
            QStringLiteral("well parameters read from %1").arg(QString::fromStdU16String(file.filename().u16string())));
    }
    // setParameters only schedules a recompute. The direct Recompute that follows clears the
    // pending flag, so the scheduled call does nothing.
    setParameters(params);
    Recompute();
}

void WellCommands::onDocumentSaved(const QString& surveyPath)
{
    const auto file = orv::well::WellParametersPathFor(ToPath(surveyPath));
    // A failed parameter save does not undo the survey save; it only shows a warning.
    if (const auto error = orv::well::SaveWellParameters(file, parameters()))
        tell(QStringLiteral("The survey was saved, but its well parameters were not:\n%1")
                 .arg(QStringFromUtf8(error->message())),
             QStringLiteral("Warning"));
}

void WellCommands::tell(const QString& text, const QString& caption)
{
    // The message opens over the path window when it is visible and over the main frame otherwise.
    // messageShown then passes the same text and caption on to its listeners.
    ShowMessage(m_window->isVisible() ? static_cast<QWidget*>(m_window) : &m_frame, text, caption,
                QMessageBox::Warning);
    emit m_frame.messageShown(text, caption);
}

}  // namespace orv::app
