#pragma once
// The serial line to the probe and the Synchronizer: one port at 9600 8N1 over
// QSerialPort, or over the line a factory makes for its path (a device simulated in this
// process). The line's readyRead is the receive notification; the consumer takes
// the queued bytes in receive steps of at most 64 bytes and gets one notification per
// step still due. When the line goes away (device unplugged, pseudo-terminal closed)
// the port is closed at once and the loss is signalled once; bytes that had already
// arrived are still handed out by the following receive steps.

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "orv/device/byte_line.h"

namespace orv::device {

class SerialPort : public QObject
{
    Q_OBJECT

public:
    static constexpr std::size_t kMaxReadStep = 64;
    static constexpr std::uint8_t kRunningNone = 255;  // never opened, or closed
    static constexpr std::uint8_t kRunningOpen = 1;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Opens `path` as COM `portNumber` with 9600 baud, 8 data bits, no parity, one stop
    // bit, and empties both queues. False when a port is already open (nothing changes)
    // or when the device cannot be opened (port number 0).
    bool Open(int portNumber, const QString& path);
    // Closes the port; without an open port it only resets the state.
    void Close();

    // Lines for the paths that are not serial ports of this machine; used from the next
    // Open on.
    void setLineFactory(LineFactory factory) { m_lineFactory = std::move(factory); }

    bool isOpen() const { return m_running == kRunningOpen; }
    int portNumber() const { return m_portNumber; }
    QString path() const { return m_path; }
    std::uint8_t running() const { return m_running; }

    // Bytes received and not yet taken, including those kept from a lost line.
    std::size_t bytesAvailable() const;
    // One receive step: takes at most min(64, bytesAvailable(), capacity) bytes. When
    // bytes remain, another dataReady follows from the event loop.
    std::vector<std::uint8_t> readStep(std::size_t capacity);
    // Hands the bytes to the driver without waiting for the line; false when no port is
    // open or the port refuses them.
    bool write(std::span<const std::uint8_t> bytes);

signals:
    void dataReady();
    // The line failed while open; the port is already closed. Emitted once per loss.
    void lineLost(const QString& reason);

private:
    void onReadyRead();
    void onLineFailed(const QString& reason);
    void scheduleDataReady();
    bool lineOpen() const { return m_line && m_line->isOpen(); }
    void retireLine();

    LineFactory m_lineFactory;
    std::unique_ptr<ByteLine> m_line;
    std::vector<std::unique_ptr<ByteLine>> m_retired;  // closed, deleted from the event loop
    QString m_path;
    int m_portNumber = 0;
    std::uint8_t m_running = kRunningNone;
    QByteArray m_tail;  // bytes that arrived before the line was lost
    bool m_notifyQueued = false;
};

}  // namespace orv::device
