#include "orv/device/serial_transport.h"

#include "event_wait.h"
#include "orv/test/pty_pair.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ctime>
#include <numeric>

namespace orv::device {
namespace {

using test::PtyPair;
using test::WaitUntil;

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

TEST(SerialPortTest, OpenAndCloseState)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialPort port;
    EXPECT_EQ(port.running(), SerialPort::kRunningNone);
    port.Close();  // nothing open: only the state is reset
    EXPECT_EQ(port.running(), SerialPort::kRunningNone);
    EXPECT_EQ(port.portNumber(), 0);

    EXPECT_FALSE(port.Open(4, QStringLiteral("/nonexistent/tty")));
    EXPECT_EQ(port.portNumber(), 0);
    EXPECT_FALSE(port.isOpen());

    ASSERT_TRUE(port.Open(3, QString::fromStdString(pty.slavePath())));
    EXPECT_EQ(port.portNumber(), 3);
    EXPECT_EQ(port.running(), SerialPort::kRunningOpen);
    // A second open is refused and leaves the open port alone.
    EXPECT_FALSE(port.Open(5, QString::fromStdString(pty.slavePath())));
    EXPECT_EQ(port.portNumber(), 3);
    EXPECT_TRUE(port.isOpen());

    port.Close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 0);
    EXPECT_EQ(port.running(), SerialPort::kRunningNone);
}

TEST(SerialPortTest, WritesReachTheLine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialPort port;
    EXPECT_FALSE(port.write(std::vector<std::uint8_t>{1, 2}));  // no port yet
    ASSERT_TRUE(port.Open(1, QString::fromStdString(pty.slavePath())));
    const std::vector<std::uint8_t> frame{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x46, 0x00, 0x00, 0x47};
    ASSERT_TRUE(port.write(frame));
    std::vector<std::uint8_t> seen;
    WaitUntil([&] {
        auto more = pty.readAvailable();
        seen.insert(seen.end(), more.begin(), more.end());
        return seen.size() >= frame.size();
    });
    EXPECT_EQ(seen, frame);
}

// 200 bytes arriving at once are taken in steps of at most 64 bytes and at most the
// capacity offered, each step announced by its own notification, in order.
TEST(SerialPortTest, ReceiveStepsAreBounded)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialPort port;
    ASSERT_TRUE(port.Open(1, QString::fromStdString(pty.slavePath())));

    std::vector<std::uint8_t> sent(200);
    std::iota(sent.begin(), sent.end(), std::uint8_t{0});
    std::vector<std::uint8_t> received;
    std::vector<std::size_t> steps;
    std::size_t capacity = 50;  // the first step offers less than 64
    QObject::connect(&port, &SerialPort::dataReady, [&] {
        auto bytes = port.readStep(capacity);
        capacity = 1024;
        if (bytes.empty()) return;
        steps.push_back(bytes.size());
        received.insert(received.end(), bytes.begin(), bytes.end());
    });
    ASSERT_TRUE(pty.write(sent));
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= sent.size(); }));
    EXPECT_EQ(received, sent);
    ASSERT_FALSE(steps.empty());
    EXPECT_LE(steps.front(), 50u);
    for (std::size_t n : steps) EXPECT_LE(n, SerialPort::kMaxReadStep);
    EXPECT_GE(steps.size(), 4u);
}

// The device side goes away: the port closes itself, the loss is told once, the event
// loop does not spin on the dead line, and bytes that had arrived are still handed out.
TEST(SerialPortTest, HangUpIsReportedOnceWithoutBusyLoop)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialPort port;
    ASSERT_TRUE(port.Open(2, QString::fromStdString(pty.slavePath())));
    QSignalSpy lost(&port, &SerialPort::lineLost);
    QSignalSpy ready(&port, &SerialPort::dataReady);

    const std::vector<std::uint8_t> tail{9, 8, 7, 6, 5};
    ASSERT_TRUE(pty.write(tail));
    ASSERT_TRUE(WaitUntil([&] { return port.bytesAvailable() == tail.size(); }));

    pty.closeMaster();
    ASSERT_TRUE(WaitUntil([&] { return lost.count() > 0; }));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.running(), SerialPort::kRunningNone);

    const double cpuBefore = CpuSeconds();
    WaitUntil([] { return false; }, 300);
    const double cpuUsed = CpuSeconds() - cpuBefore;
    EXPECT_EQ(lost.count(), 1);
    EXPECT_LT(cpuUsed, 0.1) << "the event loop kept running on the lost line";
    EXPECT_LT(ready.count(), 5);

    EXPECT_EQ(port.readStep(1024), tail);
    EXPECT_EQ(port.bytesAvailable(), 0u);
}

}  // namespace
}  // namespace orv::device
