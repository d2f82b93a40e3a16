#pragma once
// The simulated probe and Synchronizer as a line inside this process: what the computer
// writes is fed to the Simulator, and its replies arrive from the event loop, one piece
// (frame, or chunk when the fault plan splits frames) per turn, never inside write().
// No pseudo-terminal and no thread, so it runs the same on every system. The Simulator
// belongs to the caller and outlives the line, so the devices keep their state (history,
// clocks, settings) while the port is closed and opened again.

// The simulator's headers come before Qt's, which defines "emit" as a macro.
#include "orv/sim/simulator.h"

#include <deque>
#include <vector>

#include "orv/device/byte_line.h"

namespace orv::sim {

class SimulatorLine : public device::ByteLine
{
    Q_OBJECT

public:
    explicit SimulatorLine(Simulator& simulator, QObject* parent = nullptr);

    bool open(const QString& path) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    qint64 bytesAvailable() const override { return m_received.size(); }
    qint64 read(char* data, qint64 maxSize) override;
    bool write(const char* data, qint64 size) override;

private:
    void deliverNext();

    Simulator& m_sim;
    bool m_open = false;
    bool m_deliveryQueued = false;
    bool m_failed = false;
    std::deque<std::vector<std::uint8_t>> m_pending;
    QByteArray m_received;
};

// Lines for `path`: a SimulatorLine on `simulator` for exactly that path, none (a real
// port) for any other.
device::LineFactory SimulatorLineFactory(Simulator& simulator, const QString& path);

}  // namespace orv::sim
