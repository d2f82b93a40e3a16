#include "orv/sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "orv/survey/error.h"

namespace orv::sim {
namespace {

// One byte at 9600 baud, 8N1: ten bit times.
constexpr auto kByteTime = std::chrono::microseconds(1042);
// Bytes written at once when pacing.
constexpr std::size_t kPaceBurst = 8;
// Before hanging up: how long the client's input must have stayed empty, and how long
// to wait for it at most.
constexpr auto kHangUpLinger = std::chrono::milliseconds(20);
constexpr auto kHangUpGiveUp = std::chrono::seconds(2);

[[noreturn]] void Fail(const std::string& what)
{
    throw Error(ErrorKind::Io, what + ": " + std::strerror(errno));
}

void MakeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0) Fail("cannot read the terminal settings");
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    if (tcsetattr(fd, TCSANOW, &t) != 0) Fail("cannot set the terminal to raw mode");
}

}  // namespace

PtyServer::PtyServer(Simulator simulator, PtyOptions options)
    : m_sim(std::move(simulator)), m_options(std::move(options))
{
    try {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0) Fail("cannot open a pseudo-terminal");
        if (fcntl(m_master, F_SETFD, FD_CLOEXEC) != 0 ||
            fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK) != 0)
            Fail("cannot configure the pseudo-terminal");
        if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) Fail("cannot unlock the pseudo-terminal");
        char name[PATH_MAX];
        if (ptsname_r(m_master, name, sizeof name) != 0) Fail("cannot name the pseudo-terminal");
        m_slavePath = name;
        MakeRaw(m_master);
        // Holding the slave side open keeps the line alive between clients (otherwise the
        // master reports a hang-up whenever no client has it open).
        m_slaveHold = open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_slaveHold < 0) Fail("cannot open " + m_slavePath);
        MakeRaw(m_slaveHold);

        if (!m_options.linkPath.empty()) {
            struct stat st {};
            if (lstat(m_options.linkPath.c_str(), &st) == 0) {
                if (!S_ISLNK(st.st_mode)) {
                    errno = EEXIST;
                    Fail("will not replace " + m_options.linkPath);
                }
                unlink(m_options.linkPath.c_str());
            }
            if (symlink(m_slavePath.c_str(), m_options.linkPath.c_str()) != 0)
                Fail("cannot create the link " + m_options.linkPath);
            m_linked = true;
        }
    } catch (...) {
        hangUp();
        throw;
    }
}

PtyServer::~PtyServer()
{
    hangUp();
}

void PtyServer::hangUp()
{
    if (m_linked) {
        // Only remove the link while it is still ours.
        char target[PATH_MAX];
        const ssize_t n = readlink(m_options.linkPath.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == m_slavePath)
            unlink(m_options.linkPath.c_str());
        m_linked = false;
    }
    if (m_slaveHold >= 0) close(m_slaveHold);
    if (m_master >= 0) close(m_master);
    m_slaveHold = m_master = -1;
    m_out.clear();
}

bool PtyServer::pump()
{
    if (m_master < 0) return false;
    readInput();
    writeDue();
    if (m_sim.hungUp() && m_out.empty() && hangUpDue()) hangUp();
    return m_master >= 0;
}

void PtyServer::readInput()
{
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = read(m_master, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // EAGAIN: nothing more waiting
        for (auto& chunk : m_sim.feedChunks(std::span(buf, static_cast<std::size_t>(n))))
            m_out.push_back({std::move(chunk), 0});
    }
}

void PtyServer::writeDue()
{
    while (!m_out.empty()) {
        const auto now = Clock::now();
        if (now < m_nextWrite) return;
        Pending& front = m_out.front();
        std::size_t n = front.bytes.size() - front.written;
        if (m_options.pace) n = std::min(n, kPaceBurst);
        const ssize_t w = write(m_master, front.bytes.data() + front.written, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // the client is not reading: try again when the line is writable
        front.written += static_cast<std::size_t>(w);
        if (m_options.pace) m_nextWrite = now + kByteTime * w;
        if (front.written == front.bytes.size()) {
            m_out.pop_front();
            if (m_sim.faults().chunkSize && !m_out.empty())
                m_nextWrite = std::max(m_nextWrite, now + m_sim.faults().chunkGap);
        }
    }
}

bool PtyServer::hangUpDue()
{
    // Let the client read the last frames first: closing the master discards what the
    // slave side still holds. Give up waiting after a while (nobody may be reading).
    const auto now = Clock::now();
    if (m_hangUpStart == Clock::time_point{}) m_hangUpStart = now;
    int pending = 0;
    if (ioctl(m_slaveHold, FIONREAD, &pending) != 0) pending = 0;
    if (pending > 0) m_hangUpQuiet = now;
    return now - m_hangUpStart >= kHangUpGiveUp ||
           (now - m_hangUpStart >= kHangUpLinger && pending == 0 && now - m_hangUpQuiet >= kHangUpLinger);
}

int PtyServer::pollTimeoutMs() const
{
    if (m_master >= 0 && m_out.empty() && m_sim.hungUp()) return static_cast<int>(kHangUpLinger.count());
    if (m_out.empty()) return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_nextWrite - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, INT_MAX));
}

void PtyServer::serve(const std::atomic<bool>& stop)
{
    constexpr int kStopCheckMs = 50;
    while (!stop.load() && m_master >= 0) {
        int timeout = pollTimeoutMs();
        pollfd pfd{m_master, POLLIN, 0};
        if (timeout == 0) pfd.events |= POLLOUT;  // output due: wake when the line takes it
        if (timeout < 0 || timeout > kStopCheckMs) timeout = kStopCheckMs;
        if (poll(&pfd, 1, timeout) < 0 && errno != EINTR) break;
        pump();
    }
}

}  // namespace orv::sim
