#include "geomag_commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "command_ids.h"
#include "dialogs/geomag_dlg.h"
#include "dialogs/well_input_dlg.h"
#include "main_frame.h"

namespace orv::app {

GeomagCommands::GeomagCommands(CMainFrame& frame)
    : QObject(&frame),
      m_frame(frame),
      m_dialog(new CGeomagDlg(&frame)),
      m_action(new QAction(QStringLiteral("GEOMAG REFERENCE..."), &frame))
{
    m_action->setData(ID_GEOMAG_REFERENCE);
    m_action->setStatusTip(QStringLiteral("Declination, dip and field strength from the World Magnetic Model"));
    connect(m_action, &QAction::triggered, this, &GeomagCommands::OnGeomagReference);
    for (QAction* entry : frame.menuBar()->actions()) {
        if (entry->menu() && entry->text() == QStringLiteral("DATA")) {
            entry->menu()->addSeparator();
            entry->menu()->addAction(m_action);
        }
    }
}

void GeomagCommands::OnGeomagReference()
{
    if (m_dialog->exec() != QDialog::Accepted || !m_dialog->result()) return;
    m_frame.wellInputDlg().m_declination = static_cast<float>(m_dialog->result()->declination);
}

}  // namespace orv::app
