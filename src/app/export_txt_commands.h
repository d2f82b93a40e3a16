#pragma once
// EXPORT TXT: the settings dialog, then the file name, then the ticked rows of the list
// written as text with the declination of the Rig Information dialog.

#include <QObject>
#include <QString>

#include <functional>

class CTxtSetDlg;
class QAction;

namespace orv::app {

class CMainFrame;

class ExportTxtCommand : public QObject
{
    Q_OBJECT

public:
    // Asks for the export file's name; empty when the operator cancels.
    using FileChooser = std::function<QString()>;

    // Handles `action` for the frame's list; lives as long as the frame.
    ExportTxtCommand(CMainFrame& frame, QAction& action);

    CTxtSetDlg& dialog() { return *m_dialog; }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    void ExportText();

signals:
    // A message box was shown (text and caption).
    void messageShown(const QString& text, const QString& caption);

private:
    void tell(const QString& text);

    CMainFrame& m_frame;
    CTxtSetDlg* m_dialog;
    FileChooser m_chooseFile;
};

}  // namespace orv::app
