// The whole road over a real pseudo-terminal: LinkDriver and QSerialPort on one side, the
// simulated probe and Synchronizer on the other.

// The simulator's headers name a member "emit", which Qt defines as a macro: they come
// before any Qt header.
#include "orv/test/sim_line.h"

#include "event_wait.h"
#include "orv/device/link_driver.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace orv::device {
namespace {

using test::SimLine;
using test::WaitUntil;

// A driver on the simulator's line, with what the operator would have seen.
struct Session {
    explicit Session(SimLine& line) : driver(doc)
    {
        driver.setPortList(PortList({line.path()}));
        QObject::connect(&driver, &LinkDriver::notice,
                         [this](const Notice& notice) { messages.push_back(NoticeText(notice).text); });
        QObject::connect(&driver, &LinkDriver::statusText,
                         [this](const QString& text) { status = text.toStdString(); });
        QObject::connect(&driver, &LinkDriver::progress, [this](int p) { progress = p; });
    }

    // Runs a read chain to its end (finished, timed out or line lost).
    bool read(void (LinkEngine::*command)(), int ms = 10000)
    {
        (driver.engine().*command)();
        return WaitUntil(
            [&] {
                const auto& e = driver.engine();
                return (!e.readPending() && !e.readInProgress()) || lost.count() > 0;
            },
            ms);
    }
    int count(const std::string& text) const
    {
        return static_cast<int>(std::count(messages.begin(), messages.end(), text));
    }

    orv::Survey doc;
    LinkDriver driver;
    QSignalSpy lost{&driver, &LinkDriver::lineLost};
    std::vector<std::string> messages;
    std::string status;
    int progress = -1;
};

double AngleGap(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// The scenario's records as a clean read brings them in.
const orv::Survey& CleanProbeRead()
{
    static const orv::Survey survey = [] {
        SimLine line;
        Session s(line);
        EXPECT_TRUE(s.driver.openPort(1));
        EXPECT_TRUE(s.read(&LinkEngine::probeReadProbe));
        return s.doc;
    }();
    return survey;
}

TEST(LinkEndToEndTest, PortSearchAndSwitch)
{
    SimLine line;
    orv::Survey doc;
    LinkDriver driver(doc);
    std::vector<std::string> shown;
    QObject::connect(&driver, &LinkDriver::notice,
                     [&](const Notice& notice) { shown.push_back(NoticeText(notice).text); });
    // COM 1 and 2 cannot be opened; the simulator is COM 3.
    driver.setPortList(PortList({"/nonexistent/ttyA", "/nonexistent/ttyB", line.path()}));
    EXPECT_EQ(driver.findComPort(), 3);
    driver.switchPort(3);  // the open port: nothing happens, nothing is shown
    driver.switchPort(1);  // fails: COM 3 is taken up again
    EXPECT_EQ(driver.openPortNumber(), 3);
    driver.closePort();
    driver.engine().probeTest();  // refused while no port is open
    driver.switchPort(2);         // fails with nothing to go back to
    EXPECT_EQ(driver.openPortNumber(), 0);
    driver.switchPort(3);
    EXPECT_EQ(driver.openPortNumber(), 3);
    const std::vector<std::string> expected{"COM 3 is Opened", "Fail to open COM port\nCOM 3 stays open.",
                                            "No COM port has opened", "Fail to open COM port", "Port switch to COM 3"};
    EXPECT_EQ(shown, expected);

    driver.closePort();
    driver.setPortList(PortList({"/nonexistent/ttyA"}));
    EXPECT_EQ(driver.findComPort(), 1);
    EXPECT_EQ(shown.back(), "No available COM port");
}

// READ PROBE of the built-in survey, then the Synchronizer read: every designed station
// is matched, selected, and comes back with its designed INC and azimuth.
TEST(LinkEndToEndTest, ProbeAndSynchronizerReadMatchTheDesignedStations)
{
    SimLine line;
    Session s(line);
    QSignalSpy appended(&s.driver, &LinkDriver::recordAppended);
    QSignalSpy rebuilt(&s.driver, &LinkDriver::rebuildList);
    ASSERT_TRUE(s.driver.openPort(1));

    ASSERT_TRUE(s.read(&LinkEngine::probeReadProbe));
    const auto& scenario = line.scenario();
    ASSERT_EQ(s.doc.records.size(), scenario.history.size());
    EXPECT_EQ(appended.count(), static_cast<int>(scenario.history.size()));
    EXPECT_EQ(s.status, "Data reading finished");
    EXPECT_EQ(s.progress, 100);
    EXPECT_EQ(s.doc.probeNo, u"DUVOV0012");
    EXPECT_EQ(s.doc.sampleInterval, scenario.params.intervalSeconds);
    EXPECT_EQ(rebuilt.count(), 0);  // nothing to match yet

    ASSERT_TRUE(s.read(&LinkEngine::syncRead));
    EXPECT_EQ(s.status, "Finished");
    EXPECT_EQ(s.doc.syncRecords.size(), scenario.syncKeep);
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_FALSE(s.driver.engine().lastReadIncomplete());

    // Each station's mark picks a sample standing at the station: the one nearest to the
    // mark (of two equally near, the earlier), within half an interval.
    ASSERT_EQ(scenario.stations.size(), scenario.syncKeep);
    const double halfInterval = scenario.params.intervalSeconds / 2.0 + 0.5;
    for (std::size_t k = 0; k < scenario.stations.size(); ++k) {
        const auto& st = scenario.stations[k];
        EXPECT_EQ(s.doc.syncRecords[k].stationNo, static_cast<std::int32_t>(k));
        const auto c = sim::CivilFromSeconds(st.time);
        const double mark = MakeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second).value;
        int near = 0;
        for (const auto& r : s.doc.records) {
            if (!r.matched || std::fabs(r.time.value - mark) * 86400.0 > halfInterval) continue;
            ++near;
            EXPECT_EQ(r.selected, 1) << "station " << k;
            EXPECT_NEAR(r.inc, st.inc, 0.15) << "station " << k;
            if (st.inc > 3.0) {
                EXPECT_LT(AngleGap(r.magAzi, st.azimuth), 0.3) << "station " << k << " azimuth " << r.magAzi;
            }
        }
        EXPECT_EQ(near, 1) << "station " << k;
    }
    std::size_t matched = 0;
    for (const auto& r : s.doc.records) matched += r.matched != 0;
    EXPECT_EQ(matched, scenario.stations.size());
    EXPECT_TRUE(s.messages.empty()) << s.messages.front();
}

// The engine's timers run as QTimers: the real-time poll brings samples once a second
// until it is stopped; clock replies come back from the device that was asked.
TEST(LinkEndToEndTest, RealTimePollAndClocks)
{
    SimLine line;
    Session s(line);
    QSignalSpy samples(&s.driver, &LinkDriver::liveSample);
    QSignalSpy times(&s.driver, &LinkDriver::deviceTime);
    ASSERT_TRUE(s.driver.openPort(1));

    s.driver.engine().probeRealDataStart();
    ASSERT_TRUE(WaitUntil([&] { return samples.count() >= 2; }, 5000));
    EXPECT_TRUE(s.driver.timerActive(kTimerRealtime));
    s.driver.engine().probeRealDataStop();
    EXPECT_FALSE(s.driver.timerActive(kTimerRealtime));
    const auto sample = samples.last().at(0).value<orv::SensorSample>();
    EXPECT_GT(sample.gt, 0.9f);  // a unit of gravity, whatever the orientation
    EXPECT_LT(sample.gt, 1.1f);

    s.driver.engine().requestSyncTime();
    ASSERT_TRUE(WaitUntil([&] { return times.count() == 1; }));
    EXPECT_EQ(times.last().at(1).value<ClockSource>(), ClockSource::Synchronizer);
    s.driver.engine().requestProbeTime();
    ASSERT_TRUE(WaitUntil([&] { return times.count() == 2; }));
    EXPECT_EQ(times.last().at(1).value<ClockSource>(), ClockSource::Probe);
    EXPECT_GE(times.last().at(0).value<orv::CivilTime>().year, 2024);
    EXPECT_TRUE(s.messages.empty()) << s.messages.front();
}

// Faults on the line that the receive scan must ride out.
struct LineFault {
    const char* name;
    sim::FaultPlan plan;
    std::size_t missingRecords;  // record frames the fault destroys
};

class LinkFaultTest : public ::testing::TestWithParam<LineFault>
{};

TEST_P(LinkFaultTest, HistoryReadSurvives)
{
    const auto& clean = CleanProbeRead();
    SimLine line(GetParam().plan);
    Session s(line);
    ASSERT_TRUE(s.driver.openPort(1));
    ASSERT_TRUE(s.read(&LinkEngine::probeReadProbe, 60000));
    EXPECT_EQ(s.status, "Data reading finished");
    ASSERT_EQ(s.doc.records.size() + GetParam().missingRecords, clean.records.size());
    if (GetParam().missingRecords == 0) {
        for (std::size_t i = 0; i < clean.records.size(); ++i) {
            EXPECT_EQ(s.doc.records[i].inc, clean.records[i].inc) << i;
            EXPECT_EQ(s.doc.records[i].time.value, clean.records[i].time.value) << i;
        }
    }
    if (GetParam().missingRecords == 0) {
        EXPECT_TRUE(s.messages.empty()) << s.messages.front();
    } else {
        // A record lost on the line is told, never passed off as a complete read.
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_EQ(s.messages.front(), "Only " + std::to_string(s.doc.records.size()) + " of " +
                                          std::to_string(clean.records.size()) +
                                          " records were received. Please read the probe again.");
        EXPECT_TRUE(s.driver.engine().lastReadIncomplete());
    }
}

sim::FaultPlan Noise()
{
    sim::FaultPlan p;
    p.noiseBytes = 9;
    return p;
}
sim::FaultPlan Split()
{
    sim::FaultPlan p;
    p.chunkSize = 7;
    p.chunkGap = std::chrono::milliseconds(0);
    return p;
}
sim::FaultPlan NoiseAndSplit()
{
    sim::FaultPlan p = Noise();
    p.chunkSize = 3;
    p.chunkGap = std::chrono::milliseconds(0);
    return p;
}
// Frames 1 info, 2..33 parameter blocks, 34 tool face, 35 count, 36.. records.
sim::FaultPlan CorruptRecord()
{
    sim::FaultPlan p;
    p.corrupt = {60};
    return p;
}

INSTANTIATE_TEST_SUITE_P(Faults, LinkFaultTest,
                         ::testing::Values(LineFault{"noise", Noise(), 0}, LineFault{"split", Split(), 0},
                                           LineFault{"noise_split", NoiseAndSplit(), 0},
                                           LineFault{"corrupt_record", CorruptRecord(), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last record never arrives intact: the read ends with "Connection Timeout!" and
// keeps what it got.
TEST(LinkEndToEndTest, StreamStoppingPartWayTimesOut)
{
    const std::size_t total = CleanProbeRead().records.size();
    sim::FaultPlan plan;
    plan.corrupt = {35 + total};  // the last record frame
    SimLine line(plan);
    Session s(line);
    ASSERT_TRUE(s.driver.openPort(1));
    ASSERT_TRUE(s.read(&LinkEngine::probeReadProbe));
    EXPECT_TRUE(s.driver.engine().lastReadIncomplete());
    EXPECT_EQ(s.count("Connection Timeout!"), 1);
    EXPECT_EQ(s.doc.records.size(), total - 1);
}

// The line is hung up in the middle of the history: the loss is told once, the records
// that arrived are kept in order, and the event loop goes back to sleep.
TEST(LinkEndToEndTest, HangUpMidReadKeepsRecordsAndDoesNotSpin)
{
    const auto& clean = CleanProbeRead();
    sim::FaultPlan plan;
    plan.hangUpAfter = 35 + 60;  // info, 32 blocks, tool face, count, 60 records
    SimLine line(plan);
    Session s(line);
    ASSERT_TRUE(s.driver.openPort(1));
    ASSERT_TRUE(s.read(&LinkEngine::probeReadProbe));
    ASSERT_EQ(s.lost.count(), 1);
    EXPECT_FALSE(s.driver.port().isOpen());

    const std::size_t got = s.doc.records.size();
    EXPECT_EQ(got, 60u);
    for (std::size_t i = 0; i < got; ++i) EXPECT_EQ(s.doc.records[i].time.value, clean.records[i].time.value) << i;

    const std::clock_t cpu0 = std::clock();
    WaitUntil([] { return false; }, 300);
    EXPECT_LT(static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC, 0.1);
    EXPECT_EQ(s.lost.count(), 1);
    int lostMessages = 0;
    for (const auto& m : s.messages) lostMessages += m.rfind("Connection lost", 0) == 0;
    EXPECT_EQ(lostMessages, 1);
    EXPECT_EQ(s.doc.records.size(), got);
}

}  // namespace
}  // namespace orv::device
