#pragma once
// "Probe Information": what the probe last reported, read-only, with bars for the memory
// in use and the battery charge. No buttons: Enter, Escape or the close box end it.

#include "orv/device/dialog_rules.h"
#include "orv/device_dialogs/buttonless_dialog.h"

class QLineEdit;
class QProgressBar;

class CInforDlg : public orv::device::ButtonlessDialog
{
    Q_OBJECT

public:
    explicit CInforDlg(QWidget* parent = nullptr);

    void setInfo(const orv::device::ProbeInfo& info);

private:
    QLineEdit* m_probeNo;
    QLineEdit* m_probeType;
    QLineEdit* m_sampleDelay;
    QLineEdit* m_sampleInterval;
    QLineEdit* m_memory;
    QLineEdit* m_batteryVoltage;
    QLineEdit* m_storage;
    QLineEdit* m_batteryPower;
    QProgressBar* m_storageBar;
    QProgressBar* m_powerBar;
};
