/*
 * Drives a PtyServer from the slave side of its pseudo-terminal, the way a serial client would. A
 * Client opens the port raw and non-blocking and reads against a deadline. A Serving object runs
 * serve() on a thread until it is destroyed, and it must go before the server does. The tests
 * cover the symlink to the slave, short and long replies arriving whole, the line closing after a
 * hang-up, paced output leaving in bursts when pump() is called by hand, and refusal to put the
 * link over an existing file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "orv/device/frame_codec.h"
#include "orv/sim/pty_server.h"
#include "orv/survey/error.h"
#include "reply_frames.h"

namespace orv::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A serial-port client on the slave side.
class Client
{
public:
    // O_NONBLOCK makes read return at once with EAGAIN when nothing is waiting, so receive() can
    // keep checking its deadline.
    explicit Client(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios t{};
        // Raw mode keeps the terminal layer from altering the binary frames; it is set only when
        // the port opened and its settings could be read.
        if (m_fd >= 0 && tcgetattr(m_fd, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~Client()
    {
        if (m_fd >= 0) close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }

    void send(const Bytes& bytes)
    {
        // On a short write the assertion ends this call and fails the test.
        ASSERT_EQ(write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads until `want` bytes have arrived, the line hangs up or 5 s pass.
    Bytes receive(std::size_t want, bool* hungUp = nullptr)
    {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
            pollfd pfd{m_fd, POLLIN, 0};
            // The poll only waits up to 50 ms for data; the read below decides what happened
            // either way.
            poll(&pfd, 1, 50);
            std::uint8_t buf[512];
            const ssize_t n = read(m_fd, buf, sizeof buf);
            if (n > 0)
                got.insert(got.end(), buf, buf + n);
            else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                if (hungUp) *hungUp = true;
                break;
            }
        }
        return got;
    }

private:
    int m_fd;
};

Simulator MakeSim(FaultPlan plan = {})
{
    return Simulator(BuildScenario({}), std::move(plan));
}

// Runs serve() on a thread for the life of the object.
class Serving
{
public:
    // The lambda captures this object; m_stop is declared before m_thread, so it is initialised
    // before the thread can read it.
    explicit Serving(PtyServer& server) : m_thread([&] { server.serve(m_stop); }) {}
    // Setting the flag and then joining relies on serve() checking m_stop to return.
    ~Serving()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(PtyServer, ClientTalksToTheDevicesThroughTheLinkedPort)
{
    const std::string link = testing::TempDir() + "orv-sim-test-" + std::to_string(getpid());
    std::string slave;
    {
        PtyServer server(MakeSim(), {.linkPath = link});
        slave = server.slavePath();
        ASSERT_EQ(std::filesystem::read_symlink(link), slave);
        // Declared after the server, Serving is destroyed first, so the serving thread stops
        // before the server goes away.
        Serving serving(server);

        Client client(link);
        ASSERT_TRUE(client.ok());
        client.send(device::BuildCommandFrame(device::kClassProbe, 0x00));
        // A reply with no payload is 10 bytes long.
        const auto test = test::SplitReplies(client.receive(10));
        ASSERT_EQ(test.size(), 1u);
        EXPECT_EQ(test[0].code, 0x00);

        // A long stream (more than the terminal buffers) arrives whole.
        client.send(device::BuildCommandFrame(device::kClassProbe, 0x03));
        const std::size_t records = server.simulator().scenario().history.size();
        // The history reply is one 14-byte frame followed by one 38-byte frame per record.
        const auto history = test::SplitReplies(client.receive(14 + 38 * records));
        ASSERT_EQ(history.size(), records + 1);
        // The last frame's first payload word is the index of the last record.
        EXPECT_EQ(history.back().at<std::uint32_t>(9), records - 1);
    }
    // Leaving the block destroyed the server, which must take the link away with it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(PtyServer, HangUpClosesTheLineAfterTheLastFrame)
{
    PtyServer server(MakeSim({.hangUpAfter = 3}));
    Serving serving(server);
    Client client(server.slavePath());
    ASSERT_TRUE(client.ok());
    client.send(device::BuildCommandFrame(device::kClassProbe, 0x31));
    bool hungUp = false;
    // Asking for the full 32-frame reply means only the hang-up or the 5 s deadline can end the
    // read.
    const Bytes got = client.receive(32 * 44, &hungUp);
    EXPECT_EQ(got.size(), 3 * 44u);
    EXPECT_TRUE(hungUp);
}

TEST(PtyServer, PacedRepliesLeaveInBurstsWhenPumpedByHand)
{
    // No Serving here: the test calls pump() itself and reads pollTimeoutMs() to learn how long to
    // wait.
    PtyServer server(MakeSim(), {.pace = true});
    Client client(server.slavePath());
    ASSERT_TRUE(client.ok());
    // With nothing queued there is no deadline, so -1 means wait without a timeout.
    EXPECT_EQ(server.pollTimeoutMs(), -1);
    client.send(device::BuildCommandFrame(device::kClassProbe, 0x31));
    pollfd pfd{server.masterFd(), POLLIN, 0};
    // Waits until the command has reached the master side, so pump() has something to read.
    ASSERT_EQ(poll(&pfd, 1, 2000), 1);
    ASSERT_TRUE(server.pump());
    // One burst went out; the rest waits for its time on a 9600-baud line.
    EXPECT_GE(server.pollTimeoutMs(), 0);
    const std::size_t first = client.receive(1).size();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 32 * 44u);
    Bytes rest;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (first + rest.size() < 32 * 44 && std::chrono::steady_clock::now() < deadline) {
        const int wait = server.pollTimeoutMs();
        // Sleeps only for a positive wait; 0 or -1 goes straight to pumping.
        if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        server.pump();
        const Bytes more = client.receive(1);
        rest.insert(rest.end(), more.begin(), more.end());
    }
    EXPECT_EQ(first + rest.size(), 32 * 44u);
}

TEST(PtyServer, RefusesToReplaceAFileWithItsLink)
{
    const std::string path = testing::TempDir() + "orv-sim-file-" + std::to_string(getpid());
    {
        // The stream is closed at the end of this block, before the server tries the path.
        std::ofstream(path) << "keep me";
    }
    // The constructor must throw instead of removing the file to put its link there.
    EXPECT_THROW(PtyServer(MakeSim(), {.linkPath = path}), Error);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace orv::sim
