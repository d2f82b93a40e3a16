/*
 * Runs the text export on its action. The settings dialog must be accepted first, then a file name
 * is chosen, its extension checked and its file name lower-cased. The ticked rows are then written
 * in the dialog's format. Failures are shown as warnings and signalled through messageShown; a
 * successful write shows nothing.
 */
#include "export_txt_commands.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

#include <filesystem>

#include "dialogs/well_input_dlg.h"
#include "main_frame.h"
#include "message_box.h"
#include "orv/export/text_export.h"
#include "orv/export/txt_set_dlg.h"
#include "orv/qt/utf8_text.h"
#include "orv/view/corv_view.h"
#include "survey_list_rows.h"

namespace orv::app {
namespace {

const QString kWarning = QStringLiteral("Warning");
const QString kWrongExtension =
    QStringLiteral("A text export file name must end in .txt or .TXT.\nNothing was written to %1.");
const QString kReplaceQuestion = QStringLiteral("%1 already exists.\nDo you want to replace it?");

QString DefaultFileChooser(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The ALL filter lets any name be chosen, so the extension is checked after the dialog closes.
    dialog.setNameFilters({QStringLiteral("txt (*.txt *.TXT)"), QStringLiteral("ALL (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QString ToQString(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

}  // namespace

// The settings dialog is parented to the frame, so it keeps its format between exports for as long
// as the frame lives.
ExportTxtCommand::ExportTxtCommand(CMainFrame& frame, QAction& action)
    : QObject(&frame), m_frame(frame), m_dialog(new CTxtSetDlg(&frame))
{
    m_chooseFile = [this] { return DefaultFileChooser(&m_frame); };
    connect(&action, &QAction::triggered, this, &ExportTxtCommand::ExportText);
}

void ExportTxtCommand::tell(const QString& text)
{
    ShowMessage(&m_frame, text, kWarning, QMessageBox::Warning);
    emit messageShown(text, kWarning);
}

void ExportTxtCommand::ExportText()
{
    if (m_dialog->exec() != QDialog::Accepted) return;
    const QString chosen = m_chooseFile();
    if (chosen.isEmpty()) return;
    const std::filesystem::path chosenPath(chosen.toStdU16String());
    if (!orv::exports::HasTextExportExtension(chosenPath)) {
        tell(kWrongExtension.arg(QFileInfo(chosen).fileName()));
        return;
    }
    // Only the file name is lower-cased: a folder named in another case may not exist.
    const std::filesystem::path target = orv::exports::LowerCaseFileName(chosenPath);
    // The save dialog asked about the name as chosen; a different existing file that the
    // lower-cased name would replace is asked about here.
    std::error_code ec;
    // When lower-casing changed the name and a file of that name exists, only Yes goes on; No, or
    // closing the box, ends the command without writing.
    if (target != chosenPath && std::filesystem::exists(target, ec) &&
        AskMessage(&m_frame, kReplaceQuestion.arg(ToQString(target.filename())), QStringLiteral("Confirm Save As"),
                   QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;

    // The rows are read from the view at the moment of writing, after every question has been
    // answered.
    const SurveyListRows rows(*m_frame.view());
    if (const auto error =
            orv::exports::WriteTextExport(target, rows, m_dialog->format(), m_frame.wellInputDlg().declination()))
        tell(QStringFromUtf8(error->message()));
}

}  // namespace orv::app
