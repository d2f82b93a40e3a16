// The device dialogs as the operator reaches them from the menus, with the simulated probe
// and Synchronizer on a real pseudo-terminal. The simulator is served from this thread's
// event loop, so a test can read and change the devices' state between and during the
// exchanges, and count the commands that reached them.

// The simulator's headers come before any Qt header (they use a name Qt defines as a macro).
#include "orv/sim/pty_server.h"
#include "orv/sim/scenario.h"
#include "orv/sim/simulator.h"

#include <QDateTime>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "command_ids.h"
#include "orv/device/frame_codec.h"
#include "orv/device_dialogs/delay_set_dlg.h"
#include "orv/device_dialogs/infor_dlg.h"
#include "orv/device_dialogs/int_spin_edit.h"
#include "orv/device_dialogs/real_dis_dlg.h"
#include "orv/device_dialogs/rtc_probe_dlg.h"
#include "orv/survey/angles.h"
#include "orv/survey/byte_io.h"
#include "orv/survey/calibration.h"
#include "status_panes.h"

namespace orv::app::test {
namespace {

using orv::sim::DeviceSeconds;

constexpr int kPollMs = 1000;
// Long enough for two more polls of any timer that failed to stop, and for the reply
// time-out of an unanswered last poll.
constexpr int kAfterCloseMs = 2 * kPollMs + 300;

QString FieldText(QWidget* dialog, const char* name)
{
    auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    return field ? field->text() : QStringLiteral("<no field %1>").arg(QString::fromLatin1(name));
}

// A clock text "2024/03/15 -- 10:20:30" on the devices' seconds scale.
std::optional<DeviceSeconds> ParseClockText(const QString& text)
{
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy/MM/dd -- HH:mm:ss"));
    if (!t.isValid()) return std::nullopt;
    const QDate d = t.date();
    const QTime c = t.time();
    return orv::sim::SecondsFromCivil({d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second()});
}

class DeviceDialogsRoadTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        scenario = orv::sim::BuildScenario({});
        server = std::make_unique<orv::sim::PtyServer>(
            orv::sim::Simulator(scenario, {}, {}, [this](const std::string& line) { commandLog.push_back(line); }));
        // Answer as soon as a command arrives; the timer writes out what the line did not
        // take at once.
        notifier = std::make_unique<QSocketNotifier>(server->masterFd(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { server->pump(); });
        QObject::connect(&pumpTimer, &QTimer::timeout, [this] { server->pump(); });
        pumpTimer.start(5);

        frame->link().setPortList(orv::device::PortList({server->slavePath()}));
        frame->OnFindComPort();
        ASSERT_EQ(lastMessage(), QStringLiteral("COM 1 is Opened"));
        for (QMessageBox* box : frame->findChildren<QMessageBox*>()) box->close();
        messages->clear();
    }

    void TearDown() override
    {
        frame->link().closePort();
        pumpTimer.stop();
        notifier.reset();
        server.reset();
        FrameTest::TearDown();
    }

    orv::sim::ProbeState& probe() { return server->simulator().probe(); }
    orv::sim::SyncState& sync() { return server->simulator().sync(); }

    // Commands of one code that reached the device ("probe" or "sync ").
    int commandsReceived(const char* device, int code) const
    {
        const std::string prefix = std::string(device) + (code < 16 ? " 0x0" : " 0x") +
                                   QString::number(code, 16).toUpper().toStdString() + " ";
        int n = 0;
        for (const std::string& line : commandLog) n += line.rfind(prefix, 0) == 0;
        return n;
    }

    orv::sim::Scenario scenario;
    std::unique_ptr<orv::sim::PtyServer> server;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer pumpTimer;
    std::vector<std::string> commandLog;
};

// ---- PROBE > INFO ---------------------------------------------------------------------

TEST_F(DeviceDialogsRoadTest, InfoShowsWhatTheProbeReports)
{
    struct Case {
        const char* number;
        std::size_t stored;
        double battery;
        std::int16_t delay, interval;
    };
    // The scenario's own probe first, then a smaller and a larger one with a full and an
    // empty battery.
    const Case cases[] = {
        {scenario.params.probeNumber.c_str(), scenario.history.size(), scenario.params.batteryEnd,
         scenario.params.delayMinutes, scenario.params.intervalSeconds},
        {"TARN0007", 4000, 8.4, 999, 59},
        {"DUVOV0031", 4000, 5.9, 1, 1},
    };
    auto& dlg = frame->inforDlg();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        probe().number = c.number;
        probe().history.resize(c.stored);
        probe().battery = c.battery;
        probe().delayMinutes = c.delay;
        probe().intervalSeconds = c.interval;

        trigger(ID_PROBE_INFO);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.isVisible(); }, 5000));

        // The rules of the dialog applied to what went over the wire: the voltage in
        // tenths of a volt, kept in single precision.
        const bool large = QString::fromLatin1(c.number).startsWith(QStringLiteral("DUVOV"));
        const int capacity = large ? 10081 : 8000;
        const float volts = float(std::lround(c.battery * 10) / 10.0);
        const double charge = volts >= 8.0 ? 100.0 : volts <= 6.0 ? 0.0 : (volts - 6.0) * 0.5 * 100.0;

        EXPECT_EQ(FieldText(&dlg, "probeNo"), QString::fromLatin1(c.number));
        EXPECT_EQ(FieldText(&dlg, "probeType"), large ? QStringLiteral("DUVOV") : QStringLiteral("TARN"));
        EXPECT_EQ(FieldText(&dlg, "sampleDelay"), QStringLiteral("%1分").arg(c.delay));
        EXPECT_EQ(FieldText(&dlg, "sampleInterval"), QStringLiteral("%1秒").arg(c.interval));
        EXPECT_EQ(FieldText(&dlg, "memory"), QString::number(capacity));
        EXPECT_EQ(FieldText(&dlg, "batteryVoltage"), QString::asprintf("%0.2f", double(volts)));
        EXPECT_EQ(FieldText(&dlg, "storage"), QString::number(c.stored));
        EXPECT_EQ(FieldText(&dlg, "batteryPower"), QString::asprintf("%0.0f%%", charge));
        EXPECT_EQ(dlg.findChild<QProgressBar*>(QStringLiteral("storageBar"))->value(),
                  int(double(c.stored) / capacity * 100.0));
        EXPECT_EQ(dlg.findChild<QProgressBar*>(QStringLiteral("powerBar"))->value(), int(charge));

        QTest::keyClick(&dlg, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, 1000));
    }
    // The probe's information also refreshed the Delay Setting values.
    EXPECT_EQ(frame->delaySetDlg().delay(), 1);
    EXPECT_EQ(frame->delaySetDlg().interval(), 1);
    EXPECT_TRUE(messages->isEmpty()) << lastMessage().toStdString();
}

// ---- PROBE > SETTING ------------------------------------------------------------------

TEST_F(DeviceDialogsRoadTest, SettingWritesTheDialogValuesAndClearsTheProbe)
{
    // Values unlike the dialog's defaults and the scenario's, to see that the dialog shows
    // what the probe reported.
    probe().delayMinutes = 3;
    probe().intervalSeconds = 15;
    ASSERT_FALSE(probe().history.empty());

    QString shownDelay, shownInterval;
    std::shared_ptr<bool> dialogSeen;
    auto asked = HandleNextModal<QMessageBox>([&](QMessageBox* box) {
        dialogSeen = HandleNextModal<CDelaySetDlg>([&](CDelaySetDlg* d) {
            auto* delay = d->findChild<orv::device::IntSpinEdit*>(QStringLiteral("delay"));
            auto* interval = d->findChild<orv::device::IntSpinEdit*>(QStringLiteral("interval"));
            (void)QTest::qWaitFor([&] { return interval->text() == QStringLiteral("15"); }, 3000);
            shownDelay = delay->text();
            shownInterval = interval->text();
            delay->setText(QStringLiteral("7"));
            interval->setText(QStringLiteral("20"));
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Write")) b->click();
            if (d->isVisible()) d->reject();  // never leave the test hanging in the dialog
        });
        box->button(QMessageBox::Yes)->click();
    });
    trigger(ID_PROBE_SETTING);
    ASSERT_TRUE(*asked);
    ASSERT_TRUE(dialogSeen && *dialogSeen);
    EXPECT_EQ(shownDelay, QStringLiteral("3"));
    EXPECT_EQ(shownInterval, QStringLiteral("15"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return lastMessage() == QStringLiteral("Data cleared!"); }, 5000));
    EXPECT_EQ(lastCaption(), QStringLiteral("Connection Established"));
    EXPECT_EQ(frame->statusPanes().statusText(), QStringLiteral("Finished"));
    EXPECT_EQ(frame->statusPanes().progress(), 100);

    // The information request, the setting, then the clear — and the probe took them.
    const std::vector<std::string> expected{"probe 0x04", "probe 0x05", "probe 0x02"};
    std::vector<std::string> sent;
    for (const std::string& line : commandLog) sent.push_back(line.substr(0, 10));
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(probe().delayMinutes, 7);
    EXPECT_EQ(probe().intervalSeconds, 20);
    EXPECT_TRUE(probe().history.empty());
    EXPECT_EQ(frame->delaySetDlg().interval(), 20);  // the tolerance of the station matching
}

// ---- PROBE > REAL DATA ----------------------------------------------------------------

// The texts of the Realtime Data dialog for the probe's n-th real-time reading: the raw
// reading a fresh simulator gives for that poll, computed with the probe's calibration
// and tool-face offset.
std::vector<QString> ExpectedLiveTexts(const orv::sim::Scenario& scenario, std::uint32_t poll)
{
    orv::sim::Simulator twin(scenario);
    twin.probe().realTimePolls = poll;
    const std::vector<std::uint8_t> reply = twin.feed(orv::device::BuildCommandFrame(orv::device::kClassProbe, 0x19));
    if (reply.size() != 34) return {};
    orv::SensorSample s;
    s.temp = static_cast<float>(orv::LoadLE<std::int16_t>(&reply[9])) / 10.0f;
    float* raw[] = {&s.rawGx, &s.rawGy, &s.rawGz, &s.rawMx, &s.rawMy, &s.rawMz};
    for (int i = 0; i < 6; ++i) *raw[i] = orv::LoadLE<std::int16_t>(&reply[11 + 2 * i]);
    orv::ComputeSample(scenario.calibration, s);
    const float offset = scenario.params.toolFaceOffset;
    s.gtf = static_cast<float>(orv::NormalizeAngle(s.gtf - offset));
    s.mtf = static_cast<float>(orv::NormalizeAngle(s.mtf - offset));
    const auto f = [](const char* format, float v) { return QString::asprintf(format, double(v)); };
    return {f("%2.2f", s.inc), f("%2.1f", s.magAzi), f("%2.1f", s.gtf), f("%2.1f", s.mtf),
            f("%2.4f", s.gt),  f("%2.4f", s.mt),     f("%2.1f", s.dip), f("%2.1f", s.temp)};
}

TEST_F(DeviceDialogsRoadTest, RealDataShowsLiveReadingsAndPollingEndsHoweverTheDialogCloses)
{
    const char* const labels[] = {"INC", "AZI", "GTF", "MTF", "GT", "MT", "DIP", "TEMP"};
    std::map<std::uint32_t, std::vector<QString>> expected;
    const auto shown = [&](CRealDisDlg* d) {
        std::vector<QString> texts;
        for (const char* label : labels) texts.push_back(FieldText(d, label));
        return texts;
    };

    struct Way {
        const char* name;
        std::function<void(CRealDisDlg*)> close;
    };
    const Way ways[] = {
        {"Escape", [](CRealDisDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"Enter", [](CRealDisDlg* d) { QTest::keyClick(d, Qt::Key_Return); }},
        {"close box", [](CRealDisDlg* d) { d->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool live = false;
        // The first showing waits for a second reading, to see the fields follow the probe.
        const std::uint32_t wanted = &way == &ways[0] ? 2 : probe().realTimePolls + 1;
        auto seen = HandleNextModal<CRealDisDlg>([&](CRealDisDlg* d) {
            // A fresh showing starts empty, then shows the latest reading the probe answered.
            EXPECT_EQ(FieldText(d, "INC"), QString());
            live = QTest::qWaitFor(
                [&] {
                    const std::uint32_t polls = probe().realTimePolls;
                    if (polls < wanted) return false;
                    auto it = expected.find(polls - 1);
                    if (it == expected.end())
                        it = expected.emplace(polls - 1, ExpectedLiveTexts(scenario, polls - 1)).first;
                    return shown(d) == it->second;
                },
                10000);
            way.close(d);
            if (d->isVisible()) d->reject();
        });
        const int before = commandsReceived("probe", 0x19);
        trigger(ID_PROBE_REAL_DATA);
        ASSERT_TRUE(*seen);
        EXPECT_TRUE(live);
        EXPECT_GE(commandsReceived("probe", 0x19), before + 1);
        EXPECT_FALSE(frame->link().engine().realTimeOn());

        const int polls = commandsReceived("probe", 0x19);
        QTest::qWait(kAfterCloseMs);
        EXPECT_EQ(commandsReceived("probe", 0x19), polls);
    }
    EXPECT_EQ(commandsReceived("probe", 0x31), 3);
    EXPECT_TRUE(messages->isEmpty()) << lastMessage().toStdString();
}

// ---- PROBE / SYNCHRONIZER > RTC CALIB ---------------------------------------------------

TEST_F(DeviceDialogsRoadTest, ClockDialogReadsAndSetsEitherDeviceClockAndStopsPollingWhenClosed)
{
    // Each device's clock runs off the computer's by a known amount.
    constexpr DeviceSeconds kProbeOffset = -(2 * 86400 + 3 * 3600 + 25 * 60 + 7);
    constexpr DeviceSeconds kSyncOffset = 40 * 86400 + 3600 + 2 * 60 + 3;
    probe().clockOffset = kProbeOffset;
    sync().clockOffset = kSyncOffset;

    struct Device {
        int command;
        const char* device;
        const char* readButton;
        const char* setButton;
        DeviceSeconds offset;
        std::function<DeviceSeconds()> clockOffset;
    };
    const Device devices[] = {
        {ID_PROBE_RTC_CALIB, "probe", "readProbeTime", "calibrateProbeTime", kProbeOffset,
         [this] { return probe().clockOffset; }},
        {ID_SYNC_RTC_CALIB, "sync ", "readSyncTime", "calibrateSyncTime", kSyncOffset,
         [this] { return sync().clockOffset; }},
    };
    const auto near = [](const QString& text, DeviceSeconds expected) {
        const std::optional<DeviceSeconds> t = ParseClockText(text);
        return t && std::llabs(*t - expected) <= 2;
    };

    for (const Device& dev : devices) {
        SCOPED_TRACE(dev.device);
        QString currentAtOpen = QStringLiteral("?"), deviceAtOpen = QStringLiteral("?");
        bool clockShown = false, deviceTimeRead = false, clockSet = false, setTimeShown = false;
        QList<QTimer*> timers;
        auto seen = HandleNextModal<CRtcProbeDlg>([&](CRtcProbeDlg* d) {
            for (const char* name : {"clockTimer", "probeReadTimer", "syncReadTimer"})
                timers.push_back(d->findChild<QTimer*>(QString::fromLatin1(name)));
            currentAtOpen = FieldText(d, "currentTime");
            deviceAtOpen = FieldText(d, "deviceTime");
            clockShown =
                QTest::qWaitFor([&] { return near(FieldText(d, "currentTime"), orv::sim::HostLocalNow()); }, 3000);

            d->findChild<QPushButton*>(QString::fromLatin1(dev.readButton))->click();
            deviceTimeRead = QTest::qWaitFor(
                [&] { return near(FieldText(d, "deviceTime"), orv::sim::HostLocalNow() + dev.offset); }, 3000);

            d->findChild<QPushButton*>(QString::fromLatin1(dev.setButton))->click();
            clockSet = QTest::qWaitFor([&] { return std::llabs(dev.clockOffset()) <= 1; }, 3000);
            setTimeShown =
                QTest::qWaitFor([&] { return near(FieldText(d, "deviceTime"), orv::sim::HostLocalNow()); }, 3000);
            QTest::keyClick(d, Qt::Key_Escape);
            if (d->isVisible()) d->reject();
        });
        const int reads = commandsReceived(dev.device, 0x21);
        trigger(dev.command);
        ASSERT_TRUE(*seen);
        // Both fields start empty (also on a second showing), and fill as time passes.
        EXPECT_EQ(currentAtOpen, QString());
        EXPECT_EQ(deviceAtOpen, QString());
        EXPECT_TRUE(clockShown);
        EXPECT_TRUE(deviceTimeRead);
        EXPECT_TRUE(clockSet);
        EXPECT_TRUE(setTimeShown);
        EXPECT_EQ(commandsReceived(dev.device, 0x0E), 1);
        EXPECT_GE(commandsReceived(dev.device, 0x21), reads + 1);

        for (QTimer* t : timers) {
            ASSERT_NE(t, nullptr);
            EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
        }
        const int polled = commandsReceived(dev.device, 0x21);
        QTest::qWait(kAfterCloseMs);
        EXPECT_EQ(commandsReceived(dev.device, 0x21), polled);
    }
    EXPECT_TRUE(messages->isEmpty()) << lastMessage().toStdString();
}

}  // namespace
}  // namespace orv::app::test
