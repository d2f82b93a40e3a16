#pragma once
// The simulated probe and Synchronizer served on a pseudo-terminal from a thread of their
// own, as a device on a serial line.

#include <atomic>
#include <memory>
#include <thread>

#include "orv/sim/pty_server.h"
#include "orv/sim/scenario.h"
#include "orv/sim/simulator.h"

namespace orv::device::test {

class SimLine
{
public:
    explicit SimLine(sim::FaultPlan faults = {}, sim::ScenarioParams params = {}, bool pace = false)
        : m_scenario(sim::BuildScenario(params)),
          m_server(std::make_unique<sim::PtyServer>(sim::Simulator(m_scenario, std::move(faults)),
                                                    sim::PtyOptions{{}, pace}))
    {
        m_thread = std::thread([this] { m_server->serve(m_stop); });
    }
    ~SimLine() { stop(); }
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    const std::string& path() const { return m_server->slavePath(); }
    const sim::Scenario& scenario() const { return m_scenario; }

    // Ends the serving thread; the simulator may be inspected afterwards.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    sim::Simulator& simulatorAfterStop() { return m_server->simulator(); }

private:
    sim::Scenario m_scenario;
    std::unique_ptr<sim::PtyServer> m_server;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace orv::device::test
