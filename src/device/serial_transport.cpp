#include "orv/device/serial_transport.h"

#include <QTimer>

#include <algorithm>

namespace orv::device {

SerialPort::SerialPort(QObject* parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(int portNumber, const QString& path)
{
    if (isOpen() && m_portNumber != 0)
        return false;
    m_tail.clear();
    m_port.setPortName(path);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_portNumber = 0;
        m_path.clear();
        m_port.clearError();
        return false;
    }
    m_portNumber = portNumber;
    m_path = path;
    // Line setting failures are not fatal: a pseudo-terminal ignores some of them.
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.clear(QSerialPort::AllDirections);
    m_port.clearError();
    m_running = kRunningOpen;
    return true;
}

void SerialPort::Close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_tail.clear();
    m_portNumber = 0;
    m_path.clear();
    m_running = kRunningNone;
}

std::size_t SerialPort::bytesAvailable() const
{
    const qint64 queued = m_port.isOpen() ? m_port.bytesAvailable() : 0;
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
    if (got < want && m_port.isOpen()) {
        const qint64 n = m_port.read(reinterpret_cast<char*>(bytes.data() + got),
                                     static_cast<qint64>(want - got));
        if (n > 0)
            got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (got > 0 && bytesAvailable() > 0)
        scheduleDataReady();
    return bytes;
}

bool SerialPort::write(std::span<const std::uint8_t> bytes)
{
    if (!isOpen())
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (m_port.write(reinterpret_cast<const char*>(bytes.data()), size) != size)
        return false;
    // Push what the driver takes now; the rest leaves from the event loop. Waiting for
    // the write here would let readyRead run inside the caller.
    m_port.flush();
    return true;
}

void SerialPort::onReadyRead()
{
    emit dataReady();
}

void SerialPort::scheduleDataReady()
{
    if (m_notifyQueued)
        return;
    m_notifyQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_notifyQueued = false;
        if (bytesAvailable() > 0)
            emit dataReady();
    });
}

void SerialPort::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!m_port.isOpen())
        return;
    // QSerialPort keeps its read notifier armed after a failed read and would report the
    // same error again at every turn of the event loop; close the port now.
    // The error text QSerialPort keeps is often stale after a hang-up; say what happened.
    const QString reason = error == QSerialPort::ResourceError
                               ? QStringLiteral("the line was closed or the device removed")
                               : QStringLiteral("the line could not be read");
    m_tail += m_port.readAll();
    m_port.close();
    m_port.clearError();
    m_running = kRunningNone;
    const QString path = m_path;
    m_portNumber = 0;
    m_path.clear();
    if (!m_tail.isEmpty())
        scheduleDataReady();
    emit lineLost(path + QStringLiteral(" - ") + reason);
}

}  // namespace orv::device
