// The link driver on the simulated devices inside this process: the same road as over a
// pseudo-terminal, with no pty and no thread.

// The simulator's headers come before Qt's, which defines "emit" as a macro.
#include "orv/sim/simulator_line.h"

#include "event_wait.h"
#include "orv/device/link_driver.h"
#include "orv/sim/scenario.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::device {
namespace {

using test::WaitUntil;

const QString kSimPath = QStringLiteral("simulator");

// A driver whose first port is the in-process line, with what the operator would see.
struct InProcessSession {
    explicit InProcessSession(sim::FaultPlan faults = {})
        : scenario(sim::BuildScenario({})), simulator(scenario, std::move(faults)), driver(doc)
    {
        driver.port().setLineFactory(sim::SimulatorLineFactory(simulator, kSimPath));
        driver.setPortList(PortList({kSimPath.toStdString()}));
        QObject::connect(&driver, &LinkDriver::notice,
                         [this](const Notice& notice) { messages.push_back(NoticeText(notice).text); });
        QObject::connect(&driver, &LinkDriver::statusText,
                         [this](const QString& text) { status = text.toStdString(); });
    }

    bool read(void (LinkEngine::*command)())
    {
        (driver.engine().*command)();
        return WaitUntil(
            [&] {
                const auto& e = driver.engine();
                return (!e.readPending() && !e.readInProgress()) || lost.count() > 0;
            },
            20000);
    }

    sim::Scenario scenario;
    sim::Simulator simulator;
    orv::Survey doc;
    LinkDriver driver;
    QSignalSpy lost{&driver, &LinkDriver::lineLost};
    std::vector<std::string> messages;
    std::string status;
};

TEST(SimulatorLine, ProbeAndSynchronizerReadsComplete)
{
    InProcessSession s;
    ASSERT_TRUE(s.driver.openPort(1));
    ASSERT_TRUE(s.read(&LinkEngine::probeReadProbe));
    EXPECT_EQ(s.status, "Data reading finished");
    ASSERT_EQ(s.doc.records.size(), s.scenario.history.size());
    EXPECT_EQ(s.doc.probeNo, u"DUVOV0012");

    ASSERT_TRUE(s.read(&LinkEngine::syncRead));
    EXPECT_EQ(s.status, "Finished");
    EXPECT_EQ(s.doc.syncRecords.size(), s.scenario.syncKeep);
    std::size_t matched = 0;
    for (const auto& r : s.doc.records) matched += r.matched != 0;
    EXPECT_EQ(matched, s.scenario.stations.size());
    EXPECT_FALSE(s.driver.engine().lastReadIncomplete());
    EXPECT_TRUE(s.messages.empty()) << s.messages.front();

    // The devices keep their state while the port is closed and opened again.
    s.driver.closePort();
    ASSERT_TRUE(s.driver.openPort(1));
    s.doc = {};
    ASSERT_TRUE(s.read(&LinkEngine::probeReadProbe));
    EXPECT_EQ(s.doc.records.size(), s.scenario.history.size());
}

// Frames split into pieces arriving on separate turns of the event loop, with noise
// between them, are reassembled; a damaged record is reported, never passed off.
TEST(SimulatorLine, FaultsOnTheLineAreRiddenOutOrReported)
{
    sim::FaultPlan split;
    split.noiseBytes = 5;
    split.chunkSize = 3;
    split.chunkGap = std::chrono::milliseconds(0);
    sim::FaultPlan corrupt;
    corrupt.corrupt = {60};  // a record frame
    const struct {
        const char* name;
        sim::FaultPlan plan;
        std::size_t missing;
    } cases[] = {{"noise and split", split, 0}, {"corrupt record", corrupt, 1}};
    for (const auto& c : cases) {
        InProcessSession s(c.plan);
        ASSERT_TRUE(s.driver.openPort(1)) << c.name;
        ASSERT_TRUE(s.read(&LinkEngine::probeReadProbe)) << c.name;
        EXPECT_EQ(s.doc.records.size() + c.missing, s.scenario.history.size()) << c.name;
        EXPECT_EQ(s.driver.engine().lastReadIncomplete(), c.missing > 0) << c.name;
        EXPECT_EQ(s.messages.size(), c.missing > 0 ? 1u : 0u) << c.name;
    }
}

// The devices hang up in the middle of the history: the loss is told once, the records
// that arrived before it are kept, and the port is closed for good.
TEST(SimulatorLine, HangUpMidReadIsToldOnceAndKeepsTheRecords)
{
    sim::FaultPlan plan;
    plan.hangUpAfter = 35 + 60;  // info, 32 blocks, tool face, count, 60 records
    InProcessSession s(plan);
    ASSERT_TRUE(s.driver.openPort(1));
    ASSERT_TRUE(s.read(&LinkEngine::probeReadProbe));
    ASSERT_EQ(s.lost.count(), 1);
    EXPECT_FALSE(s.driver.port().isOpen());
    EXPECT_EQ(s.doc.records.size(), 60u);
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(s.lost.count(), 1);
    EXPECT_FALSE(s.driver.openPort(1));
}

}  // namespace
}  // namespace orv::device
