/*
 * Runs the built orv-sim program as a child process and talks to it through its port. The program
 * must print the port path as its first line of stdout, point the --link symlink at it, answer a
 * probe command written to that port, and on SIGTERM exit with status 0 and remove the link. A bad
 * option must end it with status 2, and a scenario file that cannot be read with status 1.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orv/device/frame_codec.h"

// The test's own environment is passed on to the child through posix_spawn.
extern char** environ;

namespace {

// orv-sim as a child process with its stdout on a pipe (stderr goes to /dev/null).
class Program
{
public:
    explicit Program(std::vector<std::string> args)
    {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout becomes the pipe's write end, and the child drops its copy of the
        // read end.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), ORV_SIM_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A failed spawn leaves m_pid at -1, so the destructor sends no signal.
        if (posix_spawn(&m_pid, ORV_SIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent keeps only the read end; with its write end closed, the child's exit shows up
        // as end of file instead of a read that never returns.
        close(out[1]);
        m_out = out[0];
    }
    // Kills and reaps a child that finish() has not already waited for.
    ~Program()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
    }

    // The first line of stdout, waiting up to 10 s.
    std::string firstLine()
    {
        std::string line;
        char c;
        while (line.find('\n') == std::string::npos) {
            pollfd pfd{m_out, POLLIN, 0};
            // Each byte gets its own 10 s wait; a timeout, end of file or error returns whatever
            // part of the line has arrived.
            if (poll(&pfd, 1, 10000) != 1 || read(m_out, &c, 1) != 1) break;
            line += c;
        }
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }

    // Sends a signal (0: none) and returns the exit status, or -1.
    int finish(int sig)
    {
        if (sig) kill(m_pid, sig);
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid) return -1;
        m_pid = -1;
        // A child ended by a signal also gives -1, so 0 after SIGTERM means the program handled
        // the signal and exited normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

TEST(OrvSimProgram, PrintsThePortAnswersAndStopsCleanlyOnSigterm)
{
    // The process id keeps the link and scenario names apart for test runs that share the temp
    // directory.
    const std::string link = testing::TempDir() + "orv-sim-program-" + std::to_string(getpid());
    const std::string scenario = link + ".txt";
    std::ofstream(scenario) << "probe = TARN0012\nstation = 0 0 0\nstation = 30 2 90\n";
    Program sim({"--scenario", scenario, "--link", link});
    const std::string port = sim.firstLine();
    ASSERT_EQ(port.rfind("/dev/", 0), 0u) << port;
    EXPECT_EQ(std::filesystem::read_symlink(link), port);

    const int fd = open(port.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    tcgetattr(fd, &t);
    // Raw mode stops the terminal layer from echoing or translating the binary frame bytes.
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    const auto info = orv::device::BuildCommandFrame(orv::device::kClassProbe, 0x04);
    ASSERT_EQ(write(fd, info.data(), info.size()), static_cast<ssize_t>(info.size()));
    std::vector<std::uint8_t> reply;
    // Collects the 41-byte reply, giving up after 5 s without data.
    while (reply.size() < 41) {
        pollfd pfd{fd, POLLIN, 0};
        std::uint8_t buf[64];
        if (poll(&pfd, 1, 5000) != 1) break;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        reply.insert(reply.end(), buf, buf + n);
    }
    close(fd);
    ASSERT_EQ(reply.size(), 41u);
    // The string runs to the first zero byte, so the probe number must be followed by one inside
    // the reply.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[10])), "TARN0012");

    EXPECT_EQ(sim.finish(SIGTERM), 0);
    // symlink_status looks at the link itself, so a link left dangling would still count as
    // existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    std::filesystem::remove(scenario);
}

TEST(OrvSimProgram, RefusesBadOptionsAndScenarios)
{
    // Each temporary Program is waited on within its own statement: status 2 for an unusable
    // option value or an unknown option, 1 for a missing scenario file.
    EXPECT_EQ(Program({"--drop", "two"}).finish(0), 2);
    EXPECT_EQ(Program({"--colour"}).finish(0), 2);
    EXPECT_EQ(Program({"--scenario", "/nonexistent/scenario.txt"}).finish(0), 1);
}

}  // namespace
