// Shows one device dialog filled with example values:
//   orv_dialogs_demo com|delay|info|real|rtc
#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include "example_values.h"
#include "orv/device_dialogs/com_set_dlg.h"
#include "orv/device_dialogs/delay_set_dlg.h"
#include "orv/device_dialogs/infor_dlg.h"
#include "orv/device_dialogs/real_dis_dlg.h"
#include "orv/device_dialogs/rtc_probe_dlg.h"

// Each argument fills one dialog with the example values and runs it modally; the exit status is 0
// when it is accepted, 1 when it is not, and 2 when no known name is given.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("ORV"));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    if (which == QLatin1String("com")) {
        CComSetDlg dlg;
        dlg.setPortNames({"/dev/ttyS0", "/dev/ttyS1", "/dev/serial/by-id/usb-probe-adapter-if00-port0"});
        dlg.setPortNumber(3);
        return dlg.exec() == QDialog::Accepted ? 0 : 1;
    }
    if (which == QLatin1String("delay")) {
        CDelaySetDlg dlg;
        dlg.setValues(5, 10);
        return dlg.exec() == QDialog::Accepted ? 0 : 1;
    }
    if (which == QLatin1String("info")) {
        CInforDlg dlg;
        dlg.setInfo(orv::device::examples::DuvovProbe());
        return dlg.exec() == QDialog::Accepted ? 0 : 1;
    }
    if (which == QLatin1String("real")) {
        CRealDisDlg dlg;
        // The sample is sent only once the event loop is running, after the dialog is shown,
        // because showing clears the live fields.
        QTimer::singleShot(0, &dlg, [&] { dlg.ShowSample(orv::device::examples::LiveSample()); });
        return dlg.exec() == QDialog::Accepted ? 0 : 1;
    }
    if (which == QLatin1String("rtc")) {
        CRtcProbeDlg dlg;
        // Each probe-time poll is answered at once with a fixed time, and one more is sent at
        // start so the device field is filled before any poll.
        QObject::connect(&dlg, &CRtcProbeDlg::probeTimeRequested, &dlg, [&] {
            dlg.ShowDeviceTime({2024, 3, 15, 10, 20, 30});
        });
        QTimer::singleShot(0, &dlg, [&] { dlg.ShowDeviceTime({2024, 3, 15, 10, 20, 30}); });
        return dlg.exec() == QDialog::Accepted ? 0 : 1;
    }
    QTextStream(stderr) << "usage: orv_dialogs_demo com|delay|info|real|rtc\n";
    return 2;
}
