#pragma once
// "RTC synchronize": the computer's clock beside the last device clock read, and the
// buttons that read (once a second, until the dialog closes) or set either device's clock.
// The dialog sends nothing itself: it asks through its signals, and the owner of the
// link sends the frames and hands device times back through ShowDeviceTime.

#include <QDateTime>
#include <QDialog>
#include <QTimer>
#include <functional>

#include "orv/survey/date_time.h"

class QLineEdit;

class CRtcProbeDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 1000;

    explicit CRtcProbeDlg(QWidget* parent = nullptr);

    // A device time as a reply reported it.
    void ShowDeviceTime(const orv::CivilTime& time);

    // Where "now" comes from (the computer's local time unless replaced).
    void setClock(std::function<QDateTime()> clock);

signals:
    void probeTimeRequested();
    void syncTimeRequested();
    void probeClockSetRequested(const orv::CivilTime& now);
    void syncClockSetRequested(const orv::CivilTime& now);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    orv::CivilTime now() const;
    void showCurrentTime();

    std::function<QDateTime()> m_clock;
    // Ticking a second apart while running: "clockTimer" shows the current time,
    // "probeReadTimer" polls the probe's clock, "syncReadTimer" the Synchronizer's.
    QTimer m_clockTimer;
    QTimer m_probeReadTimer;
    QTimer m_syncReadTimer;
    QLineEdit* m_currentTime;
    QLineEdit* m_deviceTime;
};
