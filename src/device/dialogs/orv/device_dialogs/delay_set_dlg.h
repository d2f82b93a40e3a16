#pragma once
// "Delay Setting": the probe's start delay (minutes) and sample interval (seconds) to
// write. The values are refreshed by every probe information reply.

#include <QDialog>

namespace orv::device {
class IntSpinEdit;
}

class CDelaySetDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CDelaySetDlg(QWidget* parent = nullptr);

    int delay() const { return m_delay; }
    int interval() const { return m_interval; }

    // The values the probe reported. While the dialog is open they replace what is shown
    // in a field the operator has not typed in yet.
    void setValues(int delay, int interval);

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_delay = 5;
    int m_interval = 10;
    orv::device::IntSpinEdit* m_delayEdit;
    orv::device::IntSpinEdit* m_intervalEdit;
};
