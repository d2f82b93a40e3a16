/*
 * Connects a ByteLine to a caller-owned Simulator without threads: write feeds bytes to the
 * simulator and queues its reply pieces, and deliverNext moves one piece per event-loop turn into
 * the receive buffer that read drains. A zero-delay single-shot timer drives delivery, and
 * m_deliveryQueued keeps at most one such timer pending. Once the simulator has hung up and every
 * queued piece has been delivered, the line emits failed once and refuses writes until it is
 * opened again.
 */
#include "orv/sim/simulator_line.h"

#include <QTimer>

#include <algorithm>
#include <cstring>
#include <span>

namespace orv::sim {

SimulatorLine::SimulatorLine(Simulator& simulator, QObject* parent) : device::ByteLine(parent), m_sim(simulator) {}

bool SimulatorLine::open(const QString&)
{
    // A line cannot be opened after the shared simulator has hung up, because that state lasts as
    // long as the simulator does.
    if (m_sim.hungUp()) return false;
    m_open = true;
    m_failed = false;
    m_pending.clear();
    m_received.clear();
    return true;
}

void SimulatorLine::close()
{
    m_open = false;
    m_pending.clear();
    m_received.clear();
}

qint64 SimulatorLine::read(char* data, qint64 maxSize)
{
    const qint64 n = std::min<qint64>(maxSize, m_received.size());
    if (n <= 0) return 0;
    std::memcpy(data, m_received.constData(), static_cast<std::size_t>(n));
    m_received.remove(0, static_cast<qsizetype>(n));
    return n;
}

bool SimulatorLine::write(const char* data, qint64 size)
{
    if (!m_open || m_failed || size < 0) return false;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size));
    for (auto& piece : m_sim.feedChunks(bytes)) m_pending.push_back(std::move(piece));
    // The timer is queued even when there is no reply, if the simulator has hung up, so that the
    // failure is still reported from the event loop rather than inside write.
    if (!m_deliveryQueued && (!m_pending.empty() || m_sim.hungUp())) {
        m_deliveryQueued = true;
        QTimer::singleShot(0, this, &SimulatorLine::deliverNext);
    }
    return true;
}

void SimulatorLine::deliverNext()
{
    m_deliveryQueued = false;
    if (!m_open || m_failed) return;
    if (!m_pending.empty()) {
        const auto piece = std::move(m_pending.front());
        m_pending.pop_front();
        m_received.append(reinterpret_cast<const char*>(piece.data()), static_cast<qsizetype>(piece.size()));
        // The next turn is queued before readyRead is emitted, so a handler that writes during
        // readyRead finds m_deliveryQueued set and does not start a second timer.
        if (!m_pending.empty() || m_sim.hungUp()) {
            m_deliveryQueued = true;
            QTimer::singleShot(0, this, &SimulatorLine::deliverNext);
        }
        emit readyRead();
        return;
    }
    if (m_sim.hungUp()) {
        // Everything sent before the hang-up has arrived; now the line goes.
        m_failed = true;
        emit failed(QStringLiteral("the line was closed or the device removed"));
    }
}

device::LineFactory SimulatorLineFactory(Simulator& simulator, const QString& path)
{
    // The lambda holds the simulator by reference and the path by value, so the simulator must
    // outlive the factory and every line it makes.
    return [&simulator, path](const QString& requested) -> std::unique_ptr<device::ByteLine> {
        if (requested != path) return nullptr;
        return std::make_unique<SimulatorLine>(simulator);
    };
}

}  // namespace orv::sim
