#include "demo_devices.h"

#include "orv/sim/pty_server.h"
#include "orv/sim/scenario.h"
#include "orv/sim/simulator.h"

namespace orv::app {

DemoDevices::DemoDevices()
    : m_server(std::make_unique<orv::sim::PtyServer>(orv::sim::Simulator(orv::sim::BuildScenario({}))))
{
    m_thread = std::thread([this] { m_server->serve(m_stop); });
}

DemoDevices::~DemoDevices()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

const std::string& DemoDevices::portPath() const { return m_server->slavePath(); }

}  // namespace orv::app
