#pragma once
// A serial line as a stream of bytes each way, whatever carries it: a real port
// (SerialLine, over QSerialPort) or a device simulated in this process. SerialPort does the
// receive steps and the loss handling on top of any line.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>
#include <memory>

namespace orv::device {

class ByteLine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens at 9600 baud, 8 data bits, no parity, one stop bit, with both queues empty.
    virtual bool open(const QString& path) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual qint64 read(char* data, qint64 maxSize) = 0;
    // Takes all the bytes or none; never waits for them to leave.
    virtual bool write(const char* data, qint64 size) = 0;

signals:
    void readyRead();
    // The open line broke (device removed, far end closed); received bytes can still be
    // read until close().
    void failed(const QString& reason);
};

// Makes the line for a port path; nullptr for a path that is a real serial port.
using LineFactory = std::function<std::unique_ptr<ByteLine>(const QString& path)>;

// A serial port of this machine.
class SerialLine : public ByteLine
{
    Q_OBJECT

public:
    explicit SerialLine(QObject* parent = nullptr);

    bool open(const QString& path) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 bytesAvailable() const override { return m_port.bytesAvailable(); }
    qint64 read(char* data, qint64 maxSize) override { return m_port.read(data, maxSize); }
    bool write(const char* data, qint64 size) override;

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
};

}  // namespace orv::device
