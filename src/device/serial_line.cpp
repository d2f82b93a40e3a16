#include "orv/device/byte_line.h"

namespace orv::device {

SerialLine::SerialLine(QObject* parent) : ByteLine(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &ByteLine::readyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLine::onError);
}

bool SerialLine::open(const QString& path)
{
    m_port.setPortName(path);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_port.clearError();
        return false;
    }
    // Line setting failures are not fatal: a pseudo-terminal ignores some of them.
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.clear(QSerialPort::AllDirections);
    m_port.clearError();
    return true;
}

void SerialLine::close()
{
    if (m_port.isOpen()) m_port.close();
    m_port.clearError();
}

bool SerialLine::write(const char* data, qint64 size)
{
    if (m_port.write(data, size) != size) return false;
    // Push what the driver takes now; the rest leaves from the event loop. Waiting for
    // the write here would let readyRead run inside the caller.
    m_port.flush();
    return true;
}

void SerialLine::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
    if (!m_port.isOpen()) return;
    // The error text QSerialPort keeps is often stale after a hang-up; say what happened.
    emit failed(error == QSerialPort::ResourceError ? QStringLiteral("the line was closed or the device removed")
                                                    : QStringLiteral("the line could not be read"));
}

}  // namespace orv::device
