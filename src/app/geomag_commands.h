#pragma once
// The geomagnetic reference command of the DATA menu: opens "Geomagnetic Reference"
// and, on "Use", takes its declination into Rig Information (the declination the
// exports use).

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
