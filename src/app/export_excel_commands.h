#pragma once
// EXPORT EXCEL: the ticked rows of the survey list into the sheet "Sheet1" of an .xls or
// .xlsx workbook chosen in a save dialog, with the declination of the Rig Information
// dialog. "Successfully Exported" follows only a complete write; anything else is told
// and leaves the chosen file as it was.

#include <QObject>
#include <QString>

#include <functional>

namespace orv::app {

class CMainFrame;

class ExportExcelCommand : public QObject
{
    Q_OBJECT

public:
    // Asks for the workbook's name; empty when the operator cancels.
    using NameChooser = std::function<QString()>;

    explicit ExportExcelCommand(CMainFrame& frame);

    void setNameChooser(NameChooser chooser) { m_chooseName = std::move(chooser); }

    // The command's handler.
    void run();

private:
    void tell(const QString& text, const QString& caption, int icon);

    CMainFrame& m_frame;
    NameChooser m_chooseName;
};

}  // namespace orv::app
