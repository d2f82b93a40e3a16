/*
 * Adds a geomagnetic reference item to each top-level menu titled DATA and writes back what the
 * dialog yields when it is accepted with a result. If the frame has a WellCommands child, the
 * place and date are preloaded from the well parameters. The declination, total field, dip, place
 * and date are then written back to those parameters. Without that child, only the Rig Information
 * declination is set.
 */
#include "geomag_commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "command_ids.h"
#include "corv_doc.h"
#include "dialogs/geomag_dlg.h"
#include "dialogs/well_input_dlg.h"
#include "main_frame.h"
#include "well_commands.h"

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
        // The menu is matched by its exact title text, so the item appears only if a menu bar
        // entry is titled DATA.
        if (entry->menu() && entry->text() == QStringLiteral("DATA")) {
            entry->menu()->addSeparator();
            entry->menu()->addAction(m_action);
        }
    }
}

void GeomagCommands::OnGeomagReference()
{
    WellCommands* well = m_frame.findChild<WellCommands*>();
    if (well) {
        const orv::well::WellParameters params = well->parameters();
        if (params.location)
            m_dialog->setPlace(params.location->latitude, params.location->longitude, params.location->height);
        if (params.date) m_dialog->setDate(QDate(params.date->year, params.date->month, params.date->day));
    }
    if (m_dialog->exec() != QDialog::Accepted || !m_dialog->result()) return;

    const orv::MagneticField& field = *m_dialog->result();
    // What Use fills in is kept with the survey: the survey now has changes to save.
    m_frame.document().SetModifiedFlag(true);
    if (!well) {
        m_frame.wellInputDlg().setDeclination(static_cast<float>(field.declination));
        return;
    }
    orv::well::WellParameters params = well->parameters();
    params.declination = static_cast<float>(field.declination);
    params.qc.referenceField = field.total;
    params.qc.referenceDip = field.inclination;
    // The place comes from the dialog's own fields, so a place edited in the dialog replaces the
    // stored one.
    params.location = orv::well::WellLocation{m_dialog->latitude(), m_dialog->longitude(), m_dialog->heightMetres()};
    const QDate day = m_dialog->date();
    params.date = orv::well::SurveyDate{day.year(), day.month(), day.day()};
    well->setParameters(params);
}

}  // namespace orv::app
