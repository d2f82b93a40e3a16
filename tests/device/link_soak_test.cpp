// The link engine against the simulated devices with random line faults, in virtual
// time: bytes take their time on the wire at 9600 baud and the timers fire when their
// time comes, so hundreds of sessions run in a moment. Every session must end; a read
// that ends complete must hold exactly the clean read, and one that does not may hold
// only records that arrived intact.
//
// ORV_SOAK_SEED=N replays one session; ORV_SOAK_SESSIONS=N changes how many run.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "orv/device/link_engine.h"
#include "orv/sim/scenario.h"
#include "orv/sim/simulator.h"
#include "orv/test/link_fixtures.h"
#include "orv/test/soak_faults.h"

namespace orv::device {
namespace {

using soak::FaultKind;

constexpr double kByteMs = 10.0 / 9.6;              // 10 bits a byte at 9600 baud
constexpr double kSessionLimitMs = 30 * 60 * 1000;  // far beyond any read of this survey

// The engine's host: the simulator at the far end of a line in virtual time.
class VirtualLine : public fixtures::NullHost
{
public:
    explicit VirtualLine(sim::Simulator& sim) : m_sim(sim) {}

    void attach(LinkEngine& engine) { m_engine = &engine; }

    void writeBytes(std::span<const std::uint8_t> bytes) override
    {
        double at = std::max(m_now, m_lineFreeAt) + static_cast<double>(bytes.size()) * kByteMs;
        for (auto& chunk : m_sim.feedChunks(bytes)) {
            at += static_cast<double>(chunk.size()) * kByteMs;
            m_arrivals.push_back({at, std::move(chunk)});
        }
        m_lineFreeAt = at;
    }
    void startTimer(int id, int periodMs) override { m_timers[id] = m_now + periodMs; }
    void stopTimer(int id) override { m_timers.erase(id); }
    void notify(const Notice& notice) override { messages.push_back(NoticeText(notice).text); }
    void readEnded(const ReadOutcome& o) override { outcome = o; }

    // Runs the line until the read the engine has begun ends; false if it never does.
    bool runRead()
    {
        outcome.reset();
        while (!outcome) {
            const auto timer = std::min_element(m_timers.begin(), m_timers.end(),
                                                [](const auto& a, const auto& b) { return a.second < b.second; });
            const bool haveBytes = !m_arrivals.empty();
            if (!haveBytes && timer == m_timers.end()) return false;  // nothing more can happen
            if (timer != m_timers.end() && (!haveBytes || timer->second <= m_arrivals.front().first)) {
                m_now = timer->second;
                const int id = timer->first;
                m_timers.erase(timer);
                m_engine->onTimer(id);
            } else {
                m_now = m_arrivals.front().first;
                const auto chunk = std::move(m_arrivals.front().second);
                m_arrivals.pop_front();
                m_engine->onBytesReceived(chunk);
            }
            if (m_now > kSessionLimitMs) return false;
        }
        return true;
    }

    std::optional<ReadOutcome> outcome;
    std::vector<std::string> messages;

private:
    sim::Simulator& m_sim;
    LinkEngine* m_engine = nullptr;
    double m_now = 0;
    double m_lineFreeAt = 0;
    std::deque<std::pair<double, std::vector<std::uint8_t>>> m_arrivals;
    std::map<int, double> m_timers;
};

bool SameStations(const std::vector<SyncRecord>& a, const std::vector<SyncRecord>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].stationNo != b[i].stationNo || a[i].time.value != b[i].time.value || a[i].valid != b[i].valid)
            return false;
    return true;
}

enum class Ending { Clean, Recovered, Incomplete, Timeout };
constexpr const char* kEndingNames[] = {"clean", "recovered by retry", "incomplete", "timeout"};

struct SessionResult {
    bool ended = false;
    Ending ending = Ending::Clean;
    Survey survey;
    bool probeComplete = false;
    bool syncComplete = false;
};

// READ PROBE, then the Synchronizer read when the probe read was complete (as the
// command-line survey does).
SessionResult RunSession(const sim::Scenario& scenario, const sim::FaultPlan& plan)
{
    SessionResult result;
    sim::Simulator sim(scenario, plan, [] { return sim::DeviceSeconds{1'800'000'000}; });
    VirtualLine line(sim);
    LinkEngine engine(result.survey, line);
    line.attach(engine);

    int repeats = 0;
    auto classify = [&](const ReadOutcome& o) {
        repeats += o.repeats;
        if (o.end == ReadEnd::TimedOut)
            result.ending = Ending::Timeout;
        else if (!o.complete())
            result.ending = Ending::Incomplete;
    };
    engine.probeReadProbe();
    if (!line.runRead()) return result;
    classify(*line.outcome);
    result.probeComplete = line.outcome->complete();
    if (result.probeComplete) {
        engine.syncRead();
        if (!line.runRead()) return result;
        classify(*line.outcome);
        result.syncComplete = line.outcome->complete();
    }
    if (result.probeComplete && result.syncComplete) result.ending = repeats ? Ending::Recovered : Ending::Clean;
    result.ended = true;
    return result;
}

TEST(LinkSoakTest, RandomLineFaultsNeverGiveWrongDataOrAHang)
{
    const sim::Scenario scenario = sim::BuildScenario({});
    const SessionResult clean = RunSession(scenario, {});
    ASSERT_TRUE(clean.ended && clean.ending == Ending::Clean);
    ASSERT_EQ(clean.survey.records.size(), scenario.history.size());
    ASSERT_FALSE(clean.survey.syncRecords.empty());

    const soak::SurveyFrames frames{scenario.history.size(), scenario.syncMarks.size()};
    const std::uint64_t replay = soak::EnvNumber("ORV_SOAK_SEED", 0);
    const std::uint64_t sessions = replay ? 1 : soak::EnvNumber("ORV_SOAK_SESSIONS", 400);
    std::map<FaultKind, std::array<int, 4>> table;
    for (std::uint64_t n = 0; n < sessions; ++n) {
        const soak::Session session = soak::MakeSession(replay ? replay : 1000 + n, frames);
        SCOPED_TRACE("replay with ORV_SOAK_SEED=" + std::to_string(session.seed) + ": " + session.describe());
        const SessionResult r = RunSession(scenario, session.plan);
        ASSERT_TRUE(r.ended) << "the session never ended";
        ++table[session.kind][static_cast<int>(r.ending)];

        const Survey& got = r.survey;
        if (r.probeComplete && r.syncComplete) {
            ASSERT_EQ(got.records.size(), clean.survey.records.size());
            for (std::size_t i = 0; i < got.records.size(); ++i)
                ASSERT_EQ(soak::ImageOf(got.records[i], false), soak::ImageOf(clean.survey.records[i], false))
                    << "record " << i;
            ASSERT_TRUE(SameStations(got.syncRecords, clean.survey.syncRecords));
            continue;
        }
        ASSERT_TRUE(soak::IntactSubsequence(got.records, clean.survey.records)) << "a record that is not the probe's";
        if (r.probeComplete) {
            ASSERT_EQ(got.records.size(), clean.survey.records.size());
        }
        for (const SurveyRecord& rec : got.records)
            ASSERT_EQ(rec.matched, 0) << "stations matched from an incomplete read";
    }

    std::cout << "soak outcomes over " << sessions << " sessions (engine, virtual time):\n";
    std::cout << "  fault    ";
    for (const char* name : kEndingNames) std::cout << " | " << name;
    std::cout << "\n";
    for (const auto& [kind, counts] : table) {
        char line[96];
        std::snprintf(line, sizeof line, "  %-9s | %5d | %18d | %10d | %7d\n", soak::KindName(kind), counts[0],
                      counts[1], counts[2], counts[3]);
        std::cout << line;
    }
}

}  // namespace
}  // namespace orv::device
