/*
 * Carries out the main window's report commands. Print, direct print, preview and PDF export each
 * start with OnPreparePrinting, which runs the method dialog and builds a print::Report from the
 * survey and the list's current rows. A renderer then draws the pages through runWithProgress,
 * which shows a cancellable dialog and mirrors the progress in the status bar. The printer is made
 * on first use and kept for the run, so page setup carries over between jobs. The file chooser and
 * print dialog are held as replaceable functions.
 */
#include "print_commands.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStringList>

#include "command_ids.h"
#include "command_table.h"
#include "corv_doc.h"
#include "dialogs/print_set_dlg.h"
#include "main_frame.h"
#include "message_box.h"
#include "orv/qt/utf8_text.h"
#include "orv/view/corv_view.h"

namespace orv::app {
namespace {

const QString kExportCaption = QStringLiteral("Export PDF");

// Offers every page from 1 to pageCount and allows a range; on acceptance the printer holds the
// operator's choice, which print() reads back through printRange, fromPage and toPage.
bool RunPrintDialog(QPrinter& printer, int pageCount, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

// An action of a command that the frame's own command list does not make.
QAction* MakeCommand(CMainFrame& frame, int id)
{
    // With no command text for the id, the menu text falls back to the id itself written as a
    // number.
    const CommandText* text = FindCommandText(id);
    auto* act = new QAction(text ? QStringFromUtf8(text->menuText) : QString::number(id), &frame);
    act->setData(id);
    const QString prompt = StatusPromptOf(id);
    if (!prompt.isEmpty()) {
        act->setStatusTip(prompt);
        act->setWhatsThis(prompt);
    }
    frame.addAction(act);
    return act;
}

}  // namespace

PrintCommands::PrintCommands(CMainFrame& frame) : m_frame(frame), m_printSetDlg(new CPrintSetDlg(&frame))
{
    m_choosePdfPath = [this] {
        return QFileDialog::getSaveFileName(&m_frame, kExportCaption, QString(), QStringLiteral("PDF (*.pdf)"));
    };
    m_runPrintDialog = [this](QPrinter& printer, int pageCount) {
        return RunPrintDialog(printer, pageCount, &m_frame);
    };

    // ID_FILE_PRINT and ID_FILE_PRINT_PREVIEW must already have actions in the frame; the
    // direct-print and PDF actions are made here.
    connect(frame.action(ID_FILE_PRINT), &QAction::triggered, this, &PrintCommands::OnFilePrint);
    connect(frame.action(ID_FILE_PRINT_PREVIEW), &QAction::triggered, this, &PrintCommands::OnFilePrintPreview);
    m_directPrint = MakeCommand(frame, ID_FILE_PRINT_DIRECT);
    connect(m_directPrint, &QAction::triggered, this, &PrintCommands::OnFilePrintDirect);
    m_exportPdf = MakeCommand(frame, ID_EXPORT_PDF);
    connect(m_exportPdf, &QAction::triggered, this, &PrintCommands::OnExportPdf);

    // "Export PDF..." follows PRINT PREVIEW in the menus that hold it.
    QAction* preview = frame.action(ID_FILE_PRINT_PREVIEW);
    for (QObject* owner : preview->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        if (!menu) continue;
        const QList<QAction*> items = menu->actions();
        const qsizetype at = items.indexOf(preview);
        // Example: menu items Print, Preview, Setup give at 1, so the export goes before Setup;
        // when Preview is last, a null anchor appends the export to the end.
        menu->insertAction(at + 1 < items.size() ? items[at + 1] : nullptr, m_exportPdf);
    }
}

PrintCommands::~PrintCommands() = default;

QPrinter& PrintCommands::printer()
{
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The layout's fixed offsets are printer dots at 600 per inch; every job is drawn at
    // that resolution so that the page looks the same on any printer.
    m_printer->setResolution(print::kReportDpi);
    return *m_printer;
}

void PrintCommands::tell(const QString& text, const QString& caption, int icon)
{
    // Does not wait for the box, then signals the frame's messageShown with the same text and
    // caption.
    ShowMessage(&m_frame, text, caption, static_cast<QMessageBox::Icon>(icon));
    emit m_frame.messageShown(text, caption);
}

// The report's layout is measured in its own fonts; with others the texts may not fit their
// places. Told once a run, and the job goes on.
void PrintCommands::warnOfMissingFonts()
{
    // The flag is set only once a warning is given, so while all fonts are present the check runs
    // again for each job.
    if (m_fontsWarned) return;
    const auto missing = print::MissingReportFonts();
    if (missing.empty()) return;
    m_fontsWarned = true;
    QStringList names;
    for (const auto& face : missing) names.append(orv::QStringFromUtf8(face));
    tell(QStringLiteral("The report's fonts are not installed: %1 (Debian package fonts-liberation).\n"
                        "The pages are drawn with other fonts, so some texts may not fit their places.")
             .arg(names.join(QStringLiteral(", "))),
         QStringLiteral("Warning"), QMessageBox::Warning);
}

std::optional<print::Report> PrintCommands::OnPreparePrinting()
{
    // "CANCEL" ends the job: nothing is printed.
    if (m_printSetDlg->exec() != QDialog::Accepted) return std::nullopt;
    warnOfMissingFonts();

    orv::view::CORVView& view = *m_frame.view();
    view.CommitCellEdit();
    // Method 1 gives PrintMethod::Single; any other value gives Multi.
    const auto method = m_printSetDlg->printMethod() == 1 ? print::PrintMethod::Single : print::PrintMethod::Multi;
    print::ReportData data =
        print::ReportDataOfSurvey(m_frame.document().survey(), {view.showsAll(), view.reverseOrder()}, method, false);
    // The rows as the list shows them now: their check boxes and "Rel Time" texts.
    data.lastClickedRow = view.lastClickedRow();
    const int rows = view.rowCount();
    // The rows ReportDataOfSurvey filled in are replaced by the list's own rows, so the report
    // follows the list's current order, checks and cell texts.
    data.rows.clear();
    data.rows.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        data.rows.push_back(
            {view.RecordIndexOfRow(row), view.isRowChecked(row), view.cellText(row, orv::view::kColRelTime)});
    print::Report report(std::move(data));
    // Each extra source is asked with the report as built so far; a null result adds nothing.
    for (const ExtraPages& source : m_extraPages)
        if (auto pages = source(report)) report.append(std::move(pages));

    // The warning waits for OK, but the report is still returned afterwards and the job goes on.
    if (report.data().method == print::PrintMethod::Single && report.singleHasSeveralSelected()) {
        const QString text = QStringLiteral("只能选择一组数据！"), caption = QStringLiteral("警告");
        emit m_frame.messageShown(text, caption);
        AskMessage(&m_frame, text, caption, QMessageBox::Warning, QMessageBox::Ok);
    }
    return report;
}

print::JobResult PrintCommands::runWithProgress(const QString& what,
                                                const std::function<print::JobResult(const print::PageProgress&)>& job)
{
    // Over whatever window is in front (the preview, during a preview), so that its
    // Cancel button can be reached.
    QWidget* front = QApplication::activeModalWidget();
    // The range is 0 to 1 until the job reports its page total; with autoClose and autoReset off,
    // reaching the maximum neither hides nor resets the dialog.
    QProgressDialog progress(what, QStringLiteral("Cancel"), 0, 1, front ? front : &m_frame);
    progress.setWindowTitle(QString::fromLatin1(kAppTitle));
    progress.setWindowModality(Qt::WindowModal);
    // Short jobs finish before this delay (1000 ms unless changed) and never show the dialog.
    progress.setMinimumDuration(m_progressDelay);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    m_frame.SetProgress(0);
    const print::JobResult result = job([&](int done, int total) {
        progress.setMaximum(total);
        progress.setLabelText(QStringLiteral("%1 page %2 of %3").arg(what).arg(done).arg(total));
        progress.setValue(done);  // lets the window breathe while the job is modal
        // Example: page 3 of 8 gives 100*3/8 = 37 percent; the 64-bit product avoids overflow and
        // max(total, 1) keeps a total of 0 from dividing by zero.
        m_frame.SetProgress(static_cast<int>(100LL * done / std::max(total, 1)));
        // The callback's result tells whether the job goes on; pressing Cancel makes it false.
        return !progress.wasCanceled();
    });
    m_frame.SetProgress(0);
    return result;
}

void PrintCommands::print(bool withDialog)
{
    const std::optional<print::Report> report = OnPreparePrinting();
    if (!report) return;
    QPrinter& device = printer();
    if (withDialog && !m_runPrintDialog(device, report->pageCount())) return;  // cancelled: ends silently
    // Set again after the print dialog, which works on the same printer, so the pages are drawn at
    // the report's resolution.
    device.setResolution(print::kReportDpi);
    int first = 1, last = report->pageCount();
    // Without a dialog, or when the dialog chose all pages, pages 1 to pageCount are printed.
    if (withDialog && device.printRange() == QPrinter::PageRange) {
        first = device.fromPage();
        last = device.toPage();
    }
    const print::JobResult result = runWithProgress(QStringLiteral("Printing"), [&](const print::PageProgress& p) {
        return print::PaintReport(*report, device, first, last, p);
    });
    if (result.status == print::JobResult::Status::Failed)
        tell(QStringLiteral("The report could not be printed: %1.").arg(QStringFromUtf8(result.message)),
             QString::fromLatin1(kAppTitle), QMessageBox::Warning);
    else if (result.status == print::JobResult::Status::Cancelled)
        m_frame.SetStatusText(QStringLiteral("Printing cancelled"));
}

void PrintCommands::OnFilePrint()
{
    print(true);
}

void PrintCommands::OnFilePrintDirect()
{
    print(false);
}

void PrintCommands::OnFilePrintPreview()
{
    const std::optional<print::Report> report = OnPreparePrinting();
    if (!report) return;
    // The preview paints on the shared printer, so it shows the current page setup.
    QPrintPreviewDialog preview(&printer(), &m_frame);
    preview.resize(m_frame.size());
    preview.setWindowTitle(QStringLiteral("PRINT PREVIEW"));
    bool failed = false;
    // paintRequested can come more than once while the preview is open; each time the whole report
    // is drawn again.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* device) {
        device->setResolution(print::kReportDpi);
        const print::JobResult result =
            runWithProgress(QStringLiteral("Preparing the preview"), [&](const print::PageProgress& p) {
                return print::PaintReport(*report, *device, 1, report->pageCount(), p);
            });
        // A failed or cancelled paint closes the preview by a queued reject, so the dialog is not
        // closed from inside its own paint request; only a failure is reported afterwards.
        if (!result.finished()) {
            failed = result.status == print::JobResult::Status::Failed;
            QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    preview.exec();
    if (failed) tell(QStringLiteral("命令失败。"), QString::fromLatin1(kAppTitle), QMessageBox::Warning);
}

void PrintCommands::OnFilePrintSetup()
{
    // On acceptance the dialog writes to the kept printer itself, so its result needs no handling
    // here.
    QPageSetupDialog dialog(&printer(), &m_frame);
    dialog.exec();
}

void PrintCommands::OnExportPdf()
{
    const std::optional<print::Report> report = OnPreparePrinting();
    if (!report) return;
    // An empty path means the operator cancelled: nothing is written.
    QString path = m_choosePdfPath();
    if (path.isEmpty()) return;
    // Example: "survey" becomes "survey.pdf", while "survey.PDF" is kept as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    const print::JobResult result = runWithProgress(QStringLiteral("Writing"), [&](const print::PageProgress& p) {
        return print::WriteReportPdf(*report, path, print::kReportDpi, p);
    });
    switch (result.status) {
    case print::JobResult::Status::Finished:
        tell(QStringLiteral("Successfully Exported\n%1")
                 .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
             kExportCaption, QMessageBox::Information);
        break;
    case print::JobResult::Status::Cancelled:
        m_frame.SetStatusText(QStringLiteral("PDF export cancelled; no file was written"));
        break;
    case print::JobResult::Status::Failed:
        tell(QStringLiteral("The report was not exported.\n%1").arg(QStringFromUtf8(result.message)), kExportCaption,
             QMessageBox::Warning);
        break;
    }
}

}  // namespace orv::app
