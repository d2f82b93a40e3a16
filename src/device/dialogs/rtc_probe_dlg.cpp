/*
 * Shows the local clock beside a device clock and turns button presses into requests to read or
 * set the probe's or the Synchronizer's clock. Three timers share one interval. The clock timer
 * refreshes the current-time field on every tick while the dialog is shown. Each read timer emits
 * its request signal on every tick once its button starts it, and keeps doing so until the dialog
 * is hidden. Device times come back from outside through ShowDeviceTime. The calibrate buttons
 * emit the time given by m_clock, which setClock can replace.
 */
#include "orv/device_dialogs/rtc_probe_dlg.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "orv/device/dialog_rules.h"
#include "orv/device_dialogs/dialog_units.h"
#include "orv/qt/utf8_text.h"

using namespace orv::device;

namespace {

// Copies the calendar fields and drops anything below a second: 13:05:09.750 becomes hour 13,
// minute 5, second 9.
orv::CivilTime CivilOf(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    return {d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second()};
}

}  // namespace

CRtcProbeDlg::CRtcProbeDlg(QWidget* parent)
    : QDialog(parent),
      m_clock([] { return QDateTime::currentDateTime(); }),
      m_clockTimer(this),
      m_probeReadTimer(this),
      m_syncReadTimer(this),
      m_currentTime(new QLineEdit(this)),
      m_deviceTime(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("RTC synchronize"));
    setFont(DialogFont(10));

    m_clockTimer.setObjectName(QStringLiteral("clockTimer"));
    m_probeReadTimer.setObjectName(QStringLiteral("probeReadTimer"));
    m_syncReadTimer.setObjectName(QStringLiteral("syncReadTimer"));
    // None of the timers is single-shot, so a started read timer repeats its request every
    // kTickMs.
    for (QTimer* t : {&m_clockTimer, &m_probeReadTimer, &m_syncReadTimer}) t->setInterval(kTickMs);
    connect(&m_clockTimer, &QTimer::timeout, this, &CRtcProbeDlg::showCurrentTime);
    connect(&m_probeReadTimer, &QTimer::timeout, this, &CRtcProbeDlg::probeTimeRequested);
    connect(&m_syncReadTimer, &QTimer::timeout, this, &CRtcProbeDlg::syncTimeRequested);

    m_currentTime->setObjectName(QStringLiteral("currentTime"));
    m_deviceTime->setObjectName(QStringLiteral("deviceTime"));
    for (QLineEdit* e : {m_currentTime, m_deviceTime}) {
        // Read-only and unfocusable, because both fields are written only by code: one on clock
        // ticks, the other from device replies.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }

    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, Enter in a QDialog would press the auto-default button and could send a
        // clock-set request.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* readProbe = button("readProbeTime", QStringLiteral("Read Probe Time"));
    QPushButton* setProbe = button("calibrateProbeTime", QStringLiteral("Calibrate Probe Time"));
    QPushButton* readSync = button("readSyncTime", QStringLiteral("Read Synchronizer Time"));
    QPushButton* setSync = button("calibrateSyncTime", QStringLiteral("Calib Synchronizer Time"));
    // Pressing a read button again restarts its countdown.
    connect(readProbe, &QPushButton::clicked, &m_probeReadTimer, qOverload<>(&QTimer::start));
    connect(readSync, &QPushButton::clicked, &m_syncReadTimer, qOverload<>(&QTimer::start));
    // The time is read at the moment of the click, so each press sends the clock value of that
    // instant.
    connect(setProbe, &QPushButton::clicked, this, [this] { emit probeClockSetRequested(now()); });
    connect(setSync, &QPushButton::clicked, this, [this] { emit syncClockSetRequested(now()); });

    auto* times = new QGridLayout;
    times->addWidget(new QLabel(QStringLiteral("Current Time:"), this), 0, 0);
    times->addWidget(m_currentTime, 0, 1);
    times->addWidget(new QLabel(QStringLiteral("Equip Time:"), this), 1, 0);
    times->addWidget(m_deviceTime, 1, 1);
    times->setColumnStretch(1, 1);

    // The probe's buttons on the left, the Synchronizer's on the right.
    auto* buttons = new QGridLayout;
    buttons->addWidget(readProbe, 0, 0);
    buttons->addWidget(setProbe, 1, 0);
    buttons->addWidget(readSync, 0, 1);
    buttons->addWidget(setSync, 1, 1);
    buttons->setColumnStretch(0, 1);
    buttons->setColumnStretch(1, 1);

    auto* box = new QVBoxLayout(this);
    box->addLayout(times);
    // The gap is six vertical dialog units, so it scales with the dialog font rather than being
    // fixed in pixels.
    box->addSpacing(DialogUnitsToPixels(font(), 0, 6).height());
    box->addLayout(buttons);
    box->addStretch(1);

    resize(DialogUnitsToPixels(font(), 215, 102));
}

void CRtcProbeDlg::setClock(std::function<QDateTime()> clock)
{
    // Only later ticks and clicks use the new source; text already shown stays until the next
    // tick.
    m_clock = std::move(clock);
}

orv::CivilTime CRtcProbeDlg::now() const
{
    return CivilOf(m_clock());
}

void CRtcProbeDlg::showCurrentTime()
{
    m_currentTime->setText(orv::QStringFromUtf8(FormatClockTime(now())));
}

void CRtcProbeDlg::ShowDeviceTime(const orv::CivilTime& time)
{
    m_deviceTime->setText(orv::QStringFromUtf8(FormatClockTime(time)));
}

void CRtcProbeDlg::showEvent(QShowEvent* event)
{
    // Both fields fill as time passes: the current time at the first tick, the device time
    // when a reply arrives.
    if (!event->spontaneous()) {
        m_currentTime->clear();
        m_deviceTime->clear();
        m_clockTimer.start();
    }
    QDialog::showEvent(event);
}

void CRtcProbeDlg::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        m_clockTimer.stop();
        m_probeReadTimer.stop();
        m_syncReadTimer.stop();
    }
    QDialog::hideEvent(event);
}
