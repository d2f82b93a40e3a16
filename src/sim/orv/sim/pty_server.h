#pragma once
// Puts a Simulator on a pseudo-terminal: a serial-port client opens slavePath() and talks
// to the simulated devices. The server keeps the slave side open itself, so the line
// stays usable while clients come and go.
//
// Use it either on a thread of its own (serve() until the flag is set) or from an event
// loop: call pump() whenever masterFd() is readable, and again after pollTimeoutMs() when
// that is not -1 (paced or chunked output waiting). Not thread-safe: one thread at a time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "orv/sim/simulator.h"

namespace orv::sim {

struct PtyOptions {
    std::string linkPath{};  // if not empty, a symbolic link to the slave path (removed again at the end)
    bool pace = false;       // write replies at about 9600 baud instead of at once
};

class PtyServer
{
public:
    // Opens the pseudo-terminal; throws orv::Error when that fails.
    explicit PtyServer(Simulator simulator, PtyOptions options = {});
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    const std::string& slavePath() const { return m_slavePath; }
    const std::string& linkPath() const { return m_options.linkPath; }
    int masterFd() const { return m_master; }  // -1 once hung up

    // Reads what is waiting, answers it and writes what is due; never blocks.
    // Returns false once the line is hung up.
    bool pump();
    // Milliseconds until pump() has output to write, -1 when nothing is waiting.
    int pollTimeoutMs() const;
    // Pumps until stop is set or the line is hung up.
    void serve(const std::atomic<bool>& stop);

    bool hungUp() const { return m_master < 0; }
    Simulator& simulator() { return m_sim; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        std::vector<std::uint8_t> bytes;
        std::size_t written = 0;
    };

    void readInput();
    void writeDue();
    bool hangUpDue();
    void hangUp();

    Simulator m_sim;
    PtyOptions m_options;
    int m_master = -1;
    int m_slaveHold = -1;
    std::string m_slavePath;
    bool m_linked = false;
    std::deque<Pending> m_out;
    Clock::time_point m_nextWrite{};
    Clock::time_point m_hangUpStart{};  // when the simulator hung up and the output had drained
    Clock::time_point m_hangUpQuiet{};  // last time the client still had bytes to read
};

}  // namespace orv::sim
