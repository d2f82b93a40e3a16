#pragma once
// The report commands of the main window: PRINT (with the print dialog), direct print,
// PRINT PREVIEW, PRINT SETTING and "Export PDF...". Each job starts with the "Printing
// Method" dialog, takes the survey and the list as they are at that moment, and draws its
// pages through the one report renderer at 600 dots per inch on every device, with
// progress and a way to cancel long jobs.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "orv/print/report.h"
#include "orv/print/report_output.h"

class QAction;
class QPrinter;

namespace orv::app {

class CMainFrame;
class CPrintSetDlg;

class PrintCommands : public QObject
{
    Q_OBJECT

public:
    explicit PrintCommands(CMainFrame& frame);
    ~PrintCommands() override;

    CPrintSetDlg& printSetDlg() { return *m_printSetDlg; }
    // The printer PRINT SETTING sets up and the print commands print on.
    QPrinter& printer();
    QAction* exportPdfAction() const { return m_exportPdf; }
    QAction* directPrintAction() const { return m_directPrint; }

    // Asks where the PDF goes; empty when the operator cancels.
    using PdfPathChooser = std::function<QString()>;
    void setPdfPathChooser(PdfPathChooser chooser) { m_choosePdfPath = std::move(chooser); }
    // Runs the print dialog on the printer for pages 1 to `pageCount`; false when cancelled.
    using PrintDialogRunner = std::function<bool(QPrinter&, int pageCount)>;
    void setPrintDialogRunner(PrintDialogRunner runner) { m_runPrintDialog = std::move(runner); }

    // How long a job runs before its progress dialog shows (milliseconds).
    void setProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }

    // Pages every job appends after the survey's (plots and the like), made for each job
    // from its report; a source may give none.
    using ExtraPages = std::function<std::shared_ptr<const print::PageProducer>(const print::Report&)>;
    void addExtraPages(ExtraPages source) { m_extraPages.push_back(std::move(source)); }

    // The preparation of every job: the "Printing Method" dialog, then the report of the
    // survey and the list as they are now. None when the operator cancels.
    std::optional<print::Report> OnPreparePrinting();

    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    void OnExportPdf();

private:
    void print(bool withDialog);
    // Runs `job` with a progress dialog that can cancel it and the status-bar progress.
    print::JobResult runWithProgress(const QString& what,
                                     const std::function<print::JobResult(const print::PageProgress&)>& job);
    void tell(const QString& text, const QString& caption, int icon);
    void warnOfMissingFonts();

    CMainFrame& m_frame;
    CPrintSetDlg* m_printSetDlg;
    std::unique_ptr<QPrinter> m_printer;
    QAction* m_directPrint = nullptr;
    QAction* m_exportPdf = nullptr;
    PdfPathChooser m_choosePdfPath;
    PrintDialogRunner m_runPrintDialog;
    std::vector<ExtraPages> m_extraPages;
    bool m_fontsWarned = false;
    int m_progressDelay = 1000;
};

}  // namespace orv::app
