/*
 * Runs the Excel export. A replaceable chooser asks for a path, and the extension decides the
 * workbook format or the name is refused. Any depth being typed is committed, and the survey list
 * rows are written with the Rig Information declination. Each outcome after a name is chosen goes
 * through tell, which shows a box and also emits the frame's messageShown signal.
 */
#include "export_excel_commands.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <filesystem>

#include "dialogs/well_input_dlg.h"
#include "main_frame.h"
#include "message_box.h"
#include "orv/export/excel_export.h"
#include "orv/qt/utf8_text.h"
#include "orv/workbook/workbook_file.h"
#include "survey_list_rows.h"

namespace orv::app {
namespace {

const QString kXlsFilter = QStringLiteral("Microsoft Office Excel Work Sheet(*.xls)");
const QString kXlsxFilter = QStringLiteral("Microsoft Office Excel Workbook(*.xlsx)");
const QString kSuccess = QStringLiteral("Successfully Exported");
const QString kWrongExtension =
    QStringLiteral("An Excel work sheet's name must end in .xls or .xlsx.\nNothing was exported to %1.");
const QString kNotExported = QStringLiteral("%1\n%2\nNothing was exported; the file was left as it was.");

QString ChooseWorkbookName(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kXlsFilter, kXlsxFilter});
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    // Keeps the suffix added to a name typed without one in step with the chosen filter; for
    // example, "well" becomes well.xlsx under the Workbook filter.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kXlsxFilter ? QStringLiteral("xlsx") : QStringLiteral("xls"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

ExportExcelCommand::ExportExcelCommand(CMainFrame& frame)
    : QObject(&frame), m_frame(frame), m_chooseName([this] { return ChooseWorkbookName(&m_frame); })
{}

void ExportExcelCommand::tell(const QString& text, const QString& caption, int icon)
{
    ShowMessage(&m_frame, text, caption, static_cast<QMessageBox::Icon>(icon));
    emit m_frame.messageShown(text, caption);
}

void ExportExcelCommand::run()
{
    const QString path = m_chooseName();
    // An empty path means the operator cancelled, and nothing is told.
    if (path.isEmpty()) return;
    const std::filesystem::path file(path.toStdU16String());
    const QString name = QFileInfo(path).fileName();
    if (!orv::workbook::WorkbookFormatOfPath(file)) {
        tell(kWrongExtension.arg(name), QStringLiteral("Warning"), QMessageBox::Warning);
        return;
    }
    orv::view::CORVView& view = *m_frame.view();
    view.CommitCellEdit();  // a depth being typed counts as shown
    // The wait cursor is restored as soon as the export returns, whether it failed or not.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto error = orv::exports::ExportExcel(file, SurveyListRows(view), m_frame.wellInputDlg().declination());
    QApplication::restoreOverrideCursor();
    if (error) {
        tell(kNotExported.arg(name, QStringFromUtf8(error->message())), QStringLiteral("Warning"),
             QMessageBox::Warning);
        return;
    }
    tell(kSuccess, QString(), QMessageBox::NoIcon);
}

}  // namespace orv::app
