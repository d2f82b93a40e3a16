#pragma once
// The geomagnetic reference command of the DATA menu: opens "Geomagnetic Reference" at
// the place and date kept in the well parameters and, on "Use", takes its declination
// into Rig Information (the declination the exports and the well path use), its total
// field and dip into the references of the station checks, and the place and date into
// the well parameters.

#include <QObject>

class QAction;

namespace orv::app {

class CGeomagDlg;
class CMainFrame;

class GeomagCommands : public QObject
{
    Q_OBJECT

public:
    // Adds the command to the frame's DATA menu; lives as a child of the frame.
    explicit GeomagCommands(CMainFrame& frame);

    QAction* action() const { return m_action; }
    CGeomagDlg& dialog() { return *m_dialog; }

    void OnGeomagReference();

private:
    CMainFrame& m_frame;
    CGeomagDlg* m_dialog;
    QAction* m_action;
};

}  // namespace orv::app
