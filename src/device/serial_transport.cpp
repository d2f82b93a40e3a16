#include "orv/device/serial_transport.h"

#include <QTimer>

#include <algorithm>

namespace orv::device {

SerialPort::SerialPort(QObject* parent) : QObject(parent) {}

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(int portNumber, const QString& path)
{
    if (isOpen() && m_portNumber != 0) return false;
    m_tail.clear();
    retireLine();
    std::unique_ptr<ByteLine> line = m_lineFactory ? m_lineFactory(path) : nullptr;
    if (!line) line = std::make_unique<SerialLine>();
    if (!line->open(path)) {
        m_portNumber = 0;
        m_path.clear();
        return false;
    }
    m_line = std::move(line);
    connect(m_line.get(), &ByteLine::readyRead, this, &SerialPort::onReadyRead);
    connect(m_line.get(), &ByteLine::failed, this, &SerialPort::onLineFailed);
    m_portNumber = portNumber;
    m_path = path;
    m_running = kRunningOpen;
    return true;
}

void SerialPort::Close()
{
    retireLine();
    m_tail.clear();
    m_portNumber = 0;
    m_path.clear();
    m_running = kRunningNone;
}

std::size_t SerialPort::bytesAvailable() const
{
    const qint64 queued = lineOpen() ? m_line->bytesAvailable() : 0;
    return static_cast<std::size_t>(m_tail.size() + queued);
}

std::vector<std::uint8_t> SerialPort::readStep(std::size_t capacity)
{
    const std::size_t want = std::min({kMaxReadStep, bytesAvailable(), capacity});
    std::vector<std::uint8_t> bytes(want);
    std::size_t got = 0;
    if (!m_tail.isEmpty()) {
        got = std::min(want, static_cast<std::size_t>(m_tail.size()));
        std::copy_n(m_tail.constData(), got, reinterpret_cast<char*>(bytes.data()));
        m_tail.remove(0, static_cast<qsizetype>(got));
    }
    if (got < want && lineOpen()) {
        const qint64 n = m_line->read(reinterpret_cast<char*>(bytes.data() + got), static_cast<qint64>(want - got));
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (got > 0 && bytesAvailable() > 0) scheduleDataReady();
    return bytes;
}

bool SerialPort::write(std::span<const std::uint8_t> bytes)
{
    if (!isOpen()) return false;
    return m_line->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

void SerialPort::onReadyRead()
{
    emit dataReady();
}

void SerialPort::scheduleDataReady()
{
    if (m_notifyQueued) return;
    m_notifyQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_notifyQueued = false;
        if (bytesAvailable() > 0) emit dataReady();
    });
}

void SerialPort::retireLine()
{
    if (!m_line) return;
    m_line->close();
    disconnect(m_line.get(), nullptr, this, nullptr);
    // This may run inside one of the line's own signals: the line is deleted from the
    // event loop, never while it may still be emitting.
    m_retired.push_back(std::move(m_line));
    QTimer::singleShot(0, this, [this] { m_retired.clear(); });
}

void SerialPort::onLineFailed(const QString& reason)
{
    if (!lineOpen()) return;
    // A real port keeps its read notifier armed after a failed read and would report the
    // same error again at every turn of the event loop; close the line now, keeping what
    // had arrived. The line goes once the event loop is back, not inside its own signal.
    const qint64 queued = m_line->bytesAvailable();
    if (queued > 0) {
        QByteArray rest(static_cast<qsizetype>(queued), Qt::Uninitialized);
        const qint64 n = m_line->read(rest.data(), queued);
        m_tail += rest.left(static_cast<qsizetype>(std::max<qint64>(n, 0)));
    }
    retireLine();
    m_running = kRunningNone;
    const QString path = m_path;
    m_portNumber = 0;
    m_path.clear();
    if (!m_tail.isEmpty()) scheduleDataReady();
    emit lineLost(path + QStringLiteral(" - ") + reason);
}

}  // namespace orv::device
