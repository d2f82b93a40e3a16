/*
 * Owns one simulator built from a default scenario and makes line factories for it under the port
 * name m_path.
 */
#include "demo_devices.h"

#include "orv/qt/utf8_text.h"
#include "orv/sim/scenario.h"
#include "orv/sim/simulator_line.h"

namespace orv::app {

DemoDevices::DemoDevices() : m_simulator(orv::sim::BuildScenario({})), m_path("simulator") {}

orv::device::LineFactory DemoDevices::lineFactory()
{
    return orv::sim::SimulatorLineFactory(m_simulator, QStringFromUtf8(m_path));
}

}  // namespace orv::app
