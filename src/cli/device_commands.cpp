// Device commands: each runs one chain of the link engine over a real serial line and
// waits in an event loop until the chain has finished, failed or the line was lost.

#include "device_commands.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "console.h"
#include "orv/device/dialog_rules.h"
#include "orv/device/link_driver.h"
#include "orv/survey/file_io.h"
#include "orv/survey/local_time.h"
#include "orv/survey/survey_file.h"
#include "output.h"

namespace orv::cli {
namespace {

using device::ClockSource;
using device::LinkDriver;
using device::LinkEngine;
using device::MessageButtons;
using device::MessageIcon;

constexpr std::string_view kConnectedText = "Equipment is connected";
constexpr std::string_view kTimeoutText = "Connection Timeout!";
constexpr std::string_view kNoPortText = "No COM port has opened";
constexpr std::string_view kClearedText = "Data cleared!";
constexpr std::string_view kNoProbeDataText = "No data int the probe";
constexpr std::string_view kProbeClearQuestion = "Reset delay will clear probe memory, Continue?";
constexpr std::string_view kSyncClearQuestion = "Will clear data in Synchronizer, Continue?";

struct DeviceArgs {
    std::vector<std::string> ports;
    std::vector<std::string> words;
    std::string output;
    bool yes = false;
    std::optional<int> delay;
    std::optional<int> interval;
};

int ParseInteger(const std::string& text, std::string_view option, device::IntRange range)
{
    const auto result = device::CheckIntField(text, range);
    if (!result.value)
        throw UsageError(std::string(option) + ": " + result.message);
    return *result.value;
}

DeviceArgs ParseDeviceArgs(const std::vector<std::string>& args)
{
    DeviceArgs out;
    for (ArgCursor cursor(args); !cursor.done();) {
        const std::string& arg = cursor.next();
        if (arg == "--port")
            out.ports.push_back(cursor.valueOf(arg));
        else if (arg == "-o" || arg == "--output")
            out.output = cursor.valueOf(arg);
        else if (arg == "--yes" || arg == "-y")
            out.yes = true;
        else if (arg == "--delay")
            out.delay = ParseInteger(cursor.valueOf(arg), arg, device::kDelayRange);
        else if (arg == "--interval")
            out.interval = ParseInteger(cursor.valueOf(arg), arg, device::kIntervalRange);
        else if (IsOption(arg))
            throw UsageError("unknown option " + arg);
        else
            out.words.push_back(arg);
    }
    return out;
}

// The question the desktop program asks before device memory is erased: answered on a
// terminal, or by --yes; refused when nobody can answer.
void Confirm(std::string_view question, bool yes)
{
    if (yes)
        return;
    if (!StdinIsTerminal())
        throw CommandError(std::string(question) + " Refused: standard input is not a terminal (use --yes)");
    std::fprintf(stderr, "%.*s [y/N] ", static_cast<int>(question.size()), question.data());
    std::fflush(stderr);
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y" && answer != "yes" && answer != "Yes")
        throw CommandError("cancelled");
}

CivilTime LocalNow()
{
    return LocalCivilNow();
}

// Status text and percentage on one line of stderr, redrawn in place.
class ProgressLine
{
public:
    explicit ProgressLine(bool enabled) : m_enabled(enabled) {}
    ~ProgressLine() { end(); }

    void setStatus(const QString& text)
    {
        m_status = text.toStdString();
        draw();
    }
    void setPercent(int percent)
    {
        m_percent = std::clamp(percent, 0, 100);
        draw();
    }
    // Leaves the bar's line before other text goes to stderr.
    void end()
    {
        if (m_enabled && m_drawn)
            std::fputc('\n', stderr);
        m_drawn = false;
    }

private:
    void draw()
    {
        if (!m_enabled)
            return;
        constexpr int kWidth = 30;
        const int filled = m_percent * kWidth / 100;
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.append(static_cast<std::size_t>(kWidth - filled), '.');
        std::fprintf(stderr, "\r\033[K%s [%s] %3d%%", m_status.c_str(), bar.c_str(), m_percent);
        std::fflush(stderr);
        m_drawn = true;
    }

    bool m_enabled;
    bool m_drawn = false;
    std::string m_status;
    int m_percent = 0;
};

// One device conversation: the document, the driver on the opened port, and what the
// operator has been told so far.
class DeviceSession
{
public:
    explicit DeviceSession(const std::vector<std::string>& ports)
        : m_progress(StdoutIsTerminal())
    {
        ensureApplication();
        m_driver = std::make_unique<LinkDriver>(m_survey);
        m_driver->setPortList(device::PortList::FromSystem(ports));
        QObject::connect(m_driver.get(), &LinkDriver::statusText, [this](const QString& t) { m_progress.setStatus(t); });
        QObject::connect(m_driver.get(), &LinkDriver::progress, [this](int p) { m_progress.setPercent(p); });
        QObject::connect(m_driver.get(), &LinkDriver::message, [this](const QString& text, const QString&,
                                                                     MessageIcon, MessageButtons) {
            onMessage(text.toStdString());
        });
        QObject::connect(m_driver.get(), &LinkDriver::lineLost, [this](const QString&) { m_lost = true; });
        QObject::connect(m_driver.get(), &LinkDriver::probeInfo,
                         [this](const device::ProbeInfo& info) { m_info = info; });
        QObject::connect(m_driver.get(), &LinkDriver::deviceTime, [this](const CivilTime& t, ClockSource s) {
            m_time = t;
            m_timeSource = s;
        });
        QObject::connect(m_driver.get(), &LinkDriver::delaySettingChanged, [this](int, int) { m_settingSeen = true; });

        if (m_driver->portList().count() == 0)
            throw CommandError("No available COM port (name one with --port PATH or ORV_SERIAL_PORTS)");
        if (ports.empty()) {
            m_quiet = true;
            m_driver->findComPort();
            m_quiet = false;
        } else {
            // A port named on the command line is meant: never fall back to another one.
            for (const std::string& path : ports)
                if (m_driver->openPortNumber() == 0)
                    m_driver->openPort(m_driver->portList().numberOf(path));
        }
        if (m_driver->openPortNumber() == 0)
            throw CommandError(ports.empty() ? "No available COM port"
                                             : "Fail to open COM port: " + ports.front());
        if (StdoutIsTerminal())
            m_log("COM " + std::to_string(m_driver->openPortNumber()) + " is Opened (" +
                  m_driver->port().path().toStdString() + ")");
    }

    LinkEngine& engine() { return m_driver->engine(); }
    Survey& survey() { return m_survey; }

    // Runs the event loop until `done` holds; throws when the devices stop answering or
    // the line is lost first.
    void waitFor(const std::function<bool()>& done, std::string_view what)
    {
        m_failed.clear();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done() || !m_failed.empty() || m_lost)
                loop.quit();
        });
        poll.start(5);
        if (!done())
            loop.exec();
        m_progress.end();
        if (done())
            return;
        if (m_lost)
            throw CommandError(std::string(what) + " failed: the connection was lost");
        throw CommandError(std::string(what) + " failed: " + m_failed);
    }

    bool messageSeen(std::string_view text) const
    {
        for (const auto& m : m_messages)
            if (m == text)
                return true;
        return false;
    }
    bool lost() const { return m_lost; }
    const std::optional<device::ProbeInfo>& probeInfo() const { return m_info; }
    const std::optional<CivilTime>& deviceTime() const { return m_time; }
    ClockSource deviceTimeSource() const { return m_timeSource; }
    bool settingSeen() const { return m_settingSeen; }
    void log(const std::string& text) { m_log(text); }

private:
    // The event loop needs an application object; the file commands run without one.
    void ensureApplication()
    {
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
    }

    void onMessage(const std::string& text)
    {
        m_messages.push_back(text);
        if (text == kTimeoutText || text == kNoPortText)
            m_failed = text;
        else if (!m_quiet && text != kConnectedText && text != kClearedText)
            m_log(text);
    }

    int m_argc = 1;
    char m_name[8] = "orv-cli";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
    Survey m_survey;
    ProgressLine m_progress;
    std::function<void(const std::string&)> m_log = [this](const std::string& text) {
        m_progress.end();
        std::fprintf(stderr, "orv-cli: %s\n", text.c_str());
    };
    std::unique_ptr<LinkDriver> m_driver;
    std::vector<std::string> m_messages;
    std::string m_failed;
    bool m_lost = false;
    bool m_quiet = false;
    std::optional<device::ProbeInfo> m_info;
    std::optional<CivilTime> m_time;
    ClockSource m_timeSource = ClockSource::Probe;
    bool m_settingSeen = false;
};

void PrintLine(const std::string& text)
{
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Only(const DeviceArgs& a, std::size_t index)
{
    return index < a.words.size() ? a.words[index] : std::string();
}

void ExpectWords(const DeviceArgs& a, std::size_t count, std::string_view usage)
{
    if (a.words.size() != count)
        throw UsageError(std::string("usage: orv-cli ") + std::string(usage));
}

// ---- the chains ----------------------------------------------------------------------

void RunTest(DeviceSession& s, bool synchronizer)
{
    synchronizer ? s.engine().syncTest() : s.engine().probeTest();
    s.waitFor([&] { return s.messageSeen(kConnectedText); }, "test");
    PrintLine(std::string(kConnectedText));
}

void RunClock(DeviceSession& s, ClockSource source, bool set)
{
    auto& e = s.engine();
    if (source == ClockSource::Probe)
        set ? e.setProbeTime(LocalNow()) : e.requestProbeTime();
    else
        set ? e.setSyncTime(LocalNow()) : e.requestSyncTime();
    s.waitFor([&] { return s.deviceTime().has_value() && s.deviceTimeSource() == source; },
              set ? "setting the time" : "reading the time");
    PrintLine(device::FormatClockTime(*s.deviceTime()));
}

// Waits for a history or Synchronizer read to end; true when it ended with its last record.
bool WaitForRead(DeviceSession& s, std::string_view what)
{
    auto& e = s.engine();
    try {
        s.waitFor([&] { return !e.readPending() && !e.readInProgress(); }, what);
    } catch (const CommandError&) {
        return false;
    }
    return !e.lastReadIncomplete();
}

// Saves what has been received; an incomplete read still keeps its records.
void SaveOrFail(DeviceSession& s, const std::string& path, bool complete, std::string_view what)
{
    if (!path.empty() && !s.survey().records.empty()) {
        if (auto error = SaveSurveyFile(PathFromUtf8(path), s.survey()))
            throw CommandError(path + ": " + error->message());
        s.log("saved " + std::to_string(s.survey().records.size()) + " records to " + path);
    }
    if (!complete) {
        std::string text = std::string(what) + " is incomplete: " + std::to_string(s.survey().records.size()) +
                           " records received";
        text += s.lost() ? " before the connection was lost" : " before the devices stopped answering";
        throw CommandError(text);
    }
}

// A record frame lost in the middle of a history read does not stop the read, which
// ends with the last index; the count the probe announced shows the gap.
void CheckRecordCount(DeviceSession& s)
{
    const auto announced = static_cast<std::size_t>(std::max(0, s.engine().probeRecordCount()));
    const std::size_t received = s.survey().records.size();
    if (received != announced)
        throw CommandError("the probe read is incomplete: " + std::to_string(received) + " of " +
                           std::to_string(announced) + " records received");
}

int RunProbeRead(DeviceSession& s, const std::string& output)
{
    s.engine().probeReadProbe();
    const bool complete = WaitForRead(s, "the probe read");
    if (complete && s.messageSeen(kNoProbeDataText))
        return 1;  // the message has been shown; there is nothing to save
    SaveOrFail(s, output, complete, "the probe read");
    CheckRecordCount(s);
    PrintLine("records: " + std::to_string(s.survey().records.size()));
    return 0;
}

void PrintStations(const Survey& survey)
{
    BufferedOutput out;
    for (const SyncRecord& r : survey.syncRecords)
        out.append(std::to_string(r.stationNo) + "\t" + FormatDateTime(r.time) + "\n");
    out.finish();
}

int RunSyncRead(DeviceSession& s)
{
    s.engine().syncRead();
    const bool complete = WaitForRead(s, "the Synchronizer read");
    PrintStations(s.survey());
    if (!complete)
        throw CommandError("the Synchronizer read is incomplete: " + std::to_string(s.survey().syncRecords.size()) +
                           " stations received");
    return 0;
}

int RunSurvey(DeviceSession& s, const std::string& output)
{
    s.engine().probeReadProbe();
    const bool probeComplete = WaitForRead(s, "the probe read");
    if (probeComplete && s.messageSeen(kNoProbeDataText))
        return 1;  // the message has been shown; there is nothing to save
    if (!probeComplete)
        SaveOrFail(s, output, false, "the probe read");
    s.engine().syncRead();
    const bool syncComplete = WaitForRead(s, "the Synchronizer read");
    SaveOrFail(s, output, syncComplete, "the Synchronizer read");
    CheckRecordCount(s);
    std::size_t matched = 0;
    for (const auto& r : s.survey().records)
        matched += r.matched != 0;
    PrintLine("records: " + std::to_string(s.survey().records.size()));
    PrintLine("stations: " + std::to_string(s.survey().syncRecords.size()));
    PrintLine("matched: " + std::to_string(matched));
    return 0;
}

void PrintProbeInfo(const device::ProbeInfo& info)
{
    const auto t = device::MakeProbeInfoTexts(info);
    const std::pair<const char*, const std::string*> rows[] = {
        {"Probe No.", &t.probeNo},         {"Probe Type", &t.probeType},       {"Sample Delay", &t.sampleDelay},
        {"Sample Interval", &t.sampleInterval}, {"Probe Memory", &t.memory},   {"BAT Votlage", &t.batteryVoltage},
        {"Storage", &t.storage},           {"BAT Power", &t.batteryPower},
    };
    BufferedOutput out;
    for (const auto& [label, value] : rows)
        out.append(std::string(label) + ": " + *value + "\n");
    out.finish();
}

void RunSetting(DeviceSession& s, const DeviceArgs& a)
{
    s.engine().probeSettingBegin();
    s.waitFor([&] { return s.settingSeen(); }, "reading the probe information");
    s.engine().probeSettingWrite(*a.delay, *a.interval);
    s.waitFor([&] { return s.messageSeen(kClearedText); }, "writing the delay and interval");
    PrintLine(std::string(kClearedText));
}

void RunSyncClear(DeviceSession& s)
{
    s.engine().syncClear();
    // The clearing animation is the only clock here: no time-out is reported while it runs.
    s.waitFor([&] { return s.messageSeen(kClearedText) || !s.engine().clearing(); }, "clearing the Synchronizer");
    if (!s.messageSeen(kClearedText))
        throw CommandError("clearing the Synchronizer failed: no confirmation from the Synchronizer");
    PrintLine(std::string(kClearedText));
}

constexpr std::string_view kProbeUsage =
    "probe test|info|time|set-time [--port PATH]\n"
    "  orv-cli probe setting --delay D --interval I [--yes] [--port PATH]\n"
    "  orv-cli probe read -o FILE.DVM [--port PATH]";
constexpr std::string_view kSyncUsage = "sync test|read|clear|time|set-time [--yes] [--port PATH]";
constexpr std::string_view kSurveyUsage = "survey -o FILE.DVM [--port PATH]";

int RunProbe(const std::vector<std::string>& args)
{
    const DeviceArgs a = ParseDeviceArgs(args);
    ExpectWords(a, 1, kProbeUsage);
    const std::string what = Only(a, 0);
    static const char* const kKnown[] = {"test", "info", "time", "set-time", "setting", "read"};
    if (std::find(std::begin(kKnown), std::end(kKnown), what) == std::end(kKnown))
        throw UsageError("unknown probe command " + what);
    if (what == "read" && a.output.empty())
        throw UsageError("probe read needs -o FILE.DVM");
    if (!a.output.empty() && !HasSurveyFileExtension(PathFromUtf8(a.output)))
        throw UsageError("the output file must end in .DVM: " + a.output);
    if (what == "setting") {
        if (!a.delay || !a.interval)
            throw UsageError("probe setting needs --delay D and --interval I");
        Confirm(kProbeClearQuestion, a.yes);
    }

    DeviceSession s(a.ports);
    if (what == "test") {
        RunTest(s, false);
    } else if (what == "info") {
        s.engine().probeInfo();
        s.waitFor([&] { return s.probeInfo().has_value(); }, "reading the probe information");
        PrintProbeInfo(*s.probeInfo());
    } else if (what == "time" || what == "set-time") {
        RunClock(s, ClockSource::Probe, what == "set-time");
    } else if (what == "setting") {
        RunSetting(s, a);
    } else {
        return RunProbeRead(s, a.output);
    }
    return 0;
}

int RunSync(const std::vector<std::string>& args)
{
    const DeviceArgs a = ParseDeviceArgs(args);
    ExpectWords(a, 1, kSyncUsage);
    const std::string what = Only(a, 0);
    static const char* const kKnown[] = {"test", "read", "clear", "time", "set-time"};
    if (std::find(std::begin(kKnown), std::end(kKnown), what) == std::end(kKnown))
        throw UsageError("unknown sync command " + what);
    if (what == "clear")
        Confirm(kSyncClearQuestion, a.yes);

    DeviceSession s(a.ports);
    if (what == "test")
        RunTest(s, true);
    else if (what == "read")
        return RunSyncRead(s);
    else if (what == "clear")
        RunSyncClear(s);
    else
        RunClock(s, ClockSource::Synchronizer, what == "set-time");
    return 0;
}

int RunSurveyCommand(const std::vector<std::string>& args)
{
    const DeviceArgs a = ParseDeviceArgs(args);
    ExpectWords(a, 0, kSurveyUsage);
    if (a.output.empty())
        throw UsageError("survey needs -o FILE.DVM");
    if (!HasSurveyFileExtension(PathFromUtf8(a.output)))
        throw UsageError("the output file must end in .DVM: " + a.output);
    DeviceSession s(a.ports);
    return RunSurvey(s, a.output);
}

const Command kCommands[] = {
    {"probe", kProbeUsage, &RunProbe},
    {"sync", kSyncUsage, &RunSync},
    {"survey", kSurveyUsage, &RunSurveyCommand},
};

}  // namespace

std::span<const Command> DeviceCommands()
{
    return kCommands;
}

}  // namespace orv::cli
