#pragma once
// The simulated probe and Synchronizer of `orv --demo`, served on a pseudo-terminal by a
// thread of their own for as long as this object lives.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace orv::sim {
class PtyServer;
}

namespace orv::app {

class DemoDevices
{
public:
    // Throws orv::Error when no pseudo-terminal can be opened.
    DemoDevices();
    ~DemoDevices();
    DemoDevices(const DemoDevices&) = delete;
    DemoDevices& operator=(const DemoDevices&) = delete;

    // The serial device to open.
    const std::string& portPath() const;

private:
    std::unique_ptr<orv::sim::PtyServer> m_server;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace orv::app
