#pragma once
// "Realtime Data": the probe's live reading in large type, made smaller only as far as the
// screen needs. It has no buttons; however it ends (Enter, Escape, close box) it emits
// closed(), so whoever polls the probe stops.

#include <QLineEdit>

class QGridLayout;
#include <array>

#include "orv/device_dialogs/buttonless_dialog.h"
#include "orv/survey/calibration.h"

class CRealDisDlg : public orv::device::ButtonlessDialog
{
    Q_OBJECT

public:
    explicit CRealDisDlg(QWidget* parent = nullptr);

    void ShowSample(const orv::SensorSample& sample);
    const orv::SensorSample& lastSample() const { return m_sample; }

    void done(int result) override;

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Sets the type size and the sizes that follow from it; true when the dialog then fits
    // the screen it is on (with room for its frame).
    bool applyTypeSize(int points);

    QGridLayout* m_grid;
    orv::SensorSample m_sample;
    std::array<QLineEdit*, 8> m_fields{};
};
