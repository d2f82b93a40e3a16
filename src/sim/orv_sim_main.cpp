// orv-sim: a simulated probe and Synchronizer on a pseudo-terminal.
// Prints the port path on stdout, logs to stderr, serves until SIGINT or SIGTERM.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "orv/sim/pty_server.h"
#include "orv/survey/error.h"

namespace {

constexpr const char* kUsage = "usage: orv-sim [options]\n"
                               "  --scenario FILE     survey scenario to serve (default: the built-in survey)\n"
                               "  --link PATH         also make PATH a symbolic link to the port\n"
                               "  --pace              send replies at about 9600 baud (default: at once)\n"
                               "faults (reply frames are numbered from 1):\n"
                               "  --drop N            do not send reply frame N (repeatable)\n"
                               "  --corrupt N         send reply frame N with a bad checksum (repeatable)\n"
                               "  --noise BYTES       send BYTES noise bytes before every frame\n"
                               "  --chunk BYTES       send replies in pieces of BYTES bytes\n"
                               "  --stop-after N      stop answering after N frames\n"
                               "  --hang-up-after N   close the line after N frames\n";

// Thrown only while the command line is parsed and caught right after the loop, so it stays apart
// from the orv::Error raised while the survey is built and served.
struct UsageError {
    std::string message;
};

// Parses the whole of text as an unsigned count: an empty string, a sign, trailing characters such
// as "5x", or a value too large for size_t all throw UsageError naming the option.
std::size_t Count(std::string_view option, const char* text)
{
    std::size_t v = 0;
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) throw UsageError{std::string(option) + " needs a number"};
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string scenarioPath;
    orv::sim::PtyOptions options;
    orv::sim::FaultPlan faults;
    try {
        // The drop and corrupt options go into sets, so repeating the option adds frames and
        // naming the same frame twice changes nothing.
        for (int i = 1; i < argc; ++i) {
            const std::string_view a = argv[i];
            // Each option that takes a value calls this once; it advances i past the value so the
            // loop does not read the value as an option, and it throws when the option is the last
            // argument.
            auto value = [&]() -> const char* {
                if (i + 1 >= argc) throw UsageError{std::string(a) + " needs a value"};
                return argv[++i];
            };
            // Help ends the program at once, so options after it are never checked; options before
            // it have already been parsed and may already have failed.
            if (a == "--help" || a == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (a == "--scenario")
                scenarioPath = value();
            else if (a == "--link")
                options.linkPath = value();
            else if (a == "--pace")
                options.pace = true;
            else if (a == "--drop")
                faults.drop.insert(Count(a, value()));
            else if (a == "--corrupt")
                faults.corrupt.insert(Count(a, value()));
            else if (a == "--noise")
                faults.noiseBytes = Count(a, value());
            else if (a == "--chunk")
                faults.chunkSize = Count(a, value());
            else if (a == "--stop-after")
                faults.stopAfter = Count(a, value());
            else if (a == "--hang-up-after")
                faults.hangUpAfter = Count(a, value());
            else
                throw UsageError{"unknown option " + std::string(a)};
        }
    } catch (const UsageError& e) {
        // Status 2 keeps usage errors apart from status 1, which means the scenario could not be
        // loaded or the port could not be set up.
        std::cerr << "orv-sim: " << e.message << "\n" << kUsage;
        return 2;
    }

    // Signals are taken by a waiting thread, so nothing global is needed for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The signals are blocked before the waiter thread starts, so that thread inherits the mask
    // that sigwait needs; the main thread keeps them blocked too, so SIGINT or SIGTERM never ends
    // the process by default action, and the server's destructor still closes the pseudo-terminal
    // and removes the link.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        // Without a scenario path, the default-constructed parameters describe the built-in
        // survey.
        const orv::sim::ScenarioParams params =
            scenarioPath.empty() ? orv::sim::ScenarioParams{} : orv::sim::LoadScenarioFile(scenarioPath);
        orv::sim::Scenario scenario = orv::sim::BuildScenario(params);
        std::cerr << "orv-sim: probe " << params.probeNumber << ", " << scenario.history.size() << " samples, "
                  << scenario.stations.size() << " stations, " << scenario.syncMarks.size() << " Synchronizer marks\n";
        auto log = [](const std::string& line) { std::cerr << "orv-sim: " << line << '\n'; };
        // The log lambda sends the simulator's messages to stderr, so stdout carries only the port
        // path.
        orv::sim::PtyServer server(orv::sim::Simulator(std::move(scenario), faults, {}, log), options);
        if (!options.linkPath.empty())
            std::cerr << "orv-sim: " << options.linkPath << " -> " << server.slavePath() << '\n';
        // std::endl flushes, so a process reading stdout through a pipe gets the path as soon as
        // the port exists.
        std::cout << server.slavePath() << std::endl;

        // Set by the waiter and read by serve, which checks it between polls of at most 50 ms.
        std::atomic<bool> stop{false};
        std::thread waiter([&] {
            int sig = 0;
            sigwait(&signals, &sig);
            stop = true;
        });
        // Returns either when a signal has set stop, or when the server has closed its
        // pseudo-terminal after the simulated hang-up.
        server.serve(stop);
        if (!stop) {
            std::cerr << "orv-sim: line hung up\n";
            // The waiter is still blocked in sigwait; SIGTERM sent to that thread stays blocked
            // and pending, so sigwait takes it and the thread ends, which lets join return.
            pthread_kill(waiter.native_handle(), SIGTERM);
        }
        waiter.join();
    } catch (const orv::Error& e) {
        std::cerr << "orv-sim: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
