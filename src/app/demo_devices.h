#pragma once
// The simulated probe and Synchronizer of `orv --demo`, inside this process: the port
// named portPath() is a line to them (no pseudo-terminal, no thread), on every system.
// They keep their state for as long as this object lives.

// The simulator's headers come before Qt's, which defines "emit" as a macro.
#include "orv/sim/simulator.h"

#include <string>

#include "orv/device/byte_line.h"

namespace orv::app {

class DemoDevices
{
public:
    DemoDevices();
    DemoDevices(const DemoDevices&) = delete;
    DemoDevices& operator=(const DemoDevices&) = delete;

    // The name of the port to list first.
    const std::string& portPath() const { return m_path; }
    // Makes the line for that port; give it to the serial port of the link.
    orv::device::LineFactory lineFactory();

private:
    orv::sim::Simulator m_simulator;
    std::string m_path;
};

}  // namespace orv::app
