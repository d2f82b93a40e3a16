// orv-cli draws its progress bar on standard error, and only when that is a terminal:
// the data on standard output may go to a file meanwhile.

// The simulator's headers name a member "emit", which Qt defines as a macro: they come
// before any Qt header.
#include "orv/test/sim_line.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orv/test/pty_pair.h"

namespace orv::device {
namespace {

using test::PtyPair;
using test::SimLine;

struct TerminalRun {
    int status = -1;
    std::string out;       // standard output, a file
    std::string terminal;  // what reached the terminal, when standard error is one
    std::string err;       // standard error when it is a file
};

// Runs orv-cli with standard output on a file and standard error on a pseudo-terminal
// (or on a second file when `errOnTerminal` is false); standard input is never a terminal.
TerminalRun RunCli(const std::vector<std::string>& args, bool errOnTerminal)
{
    QTemporaryDir dir;
    const std::string outPath = dir.filePath("stdout").toStdString();
    const std::string errPath = dir.filePath("stderr").toStdString();
    PtyPair terminal;
    EXPECT_TRUE(terminal.ok());

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open("/dev/null", O_RDONLY), 0);
        dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        if (errOnTerminal)
            dup2(open(terminal.slavePath().c_str(), O_WRONLY | O_NOCTTY), 2);
        else
            dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        std::vector<char*> argv{const_cast<char*>(ORV_CLI_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ORV_CLI_PATH, argv.data());
        _exit(127);
    }
    TerminalRun run;
    std::vector<std::uint8_t> seen;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        const auto bytes = terminal.readAvailable();  // read as it comes: a full terminal blocks the writer
        seen.insert(seen.end(), bytes.begin(), bytes.end());
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto rest = terminal.readAvailable();
    seen.insert(seen.end(), rest.begin(), rest.end());
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.terminal.assign(seen.begin(), seen.end());
    const auto slurp = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

// A survey read reports its progress all along.
TEST(CliProgressTest, TheBarIsDrawnOnlyWhenStandardErrorIsATerminal)
{
    for (const bool errOnTerminal : {true, false}) {
        SCOPED_TRACE(errOnTerminal ? "standard error on a terminal" : "standard error on a file");
        SimLine line;
        QTemporaryDir dir;
        const std::string file = dir.filePath("well.DVM").toStdString();
        const auto r = RunCli({"--port", line.path(), "survey", "-o", file}, errOnTerminal);
        ASSERT_EQ(r.status, 0) << r.terminal << r.err;
        if (errOnTerminal) {
            EXPECT_NE(r.terminal.find("\r\033[K"), std::string::npos) << r.terminal;
            EXPECT_NE(r.terminal.find("100%"), std::string::npos) << r.terminal;
        } else {
            EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('%'), std::string::npos) << r.err;
        }
        // The data stays apart from the drawing.
        EXPECT_NE(r.out.find("matched: "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace orv::device
