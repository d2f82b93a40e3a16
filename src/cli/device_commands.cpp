// Device commands: each runs one chain of the link engine over a real serial line and
// waits in an event loop, woken by the driver's signals, until the chain has finished,
// failed or the line was lost. What the devices answered is told by the driver's typed
// notices; their words come from the link's notice table.

#include "device_commands.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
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
using device::LinkNotice;
using device::Notice;

// The operator's words for a notice.
std::string TextOf(const Notice& notice)
{
    return device::NoticeText(notice).text;
}

struct DeviceArgs {
    std::vector<std::string> ports;
    std::vector<std::string> words;
    std::string output;
    bool yes = false;
    std::optional<int> delay;
    std::optional<int> interval;
    std::optional<double> deadline;  // seconds for the whole command
};

int ParseInteger(const std::string& text, std::string_view option, device::IntRange range)
{
    const auto result = device::CheckIntField(text, range);
    if (!result.value) throw UsageError(std::string(option) + ": " + result.message);
    return *result.value;
}

double ParseSeconds(const std::string& text, std::string_view option)
{
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || !(value > 0) || value > 1e6)
        throw UsageError(std::string(option) + ": a number of seconds above 0 is needed, not \"" + text + "\"");
    return value;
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
        else if (arg == "--deadline")
            out.deadline = ParseSeconds(cursor.valueOf(arg), arg);
        else if (IsOption(arg))
            throw UsageError("unknown option " + arg);
        else
            out.words.push_back(arg);
    }
    return out;
}

// The question the desktop program asks before device memory is erased: answered on a
// terminal, or by --yes; refused when nobody can answer.
void Confirm(LinkNotice questionKind, bool yes)
{
    if (yes) return;
    const std::string question = TextOf(Notice(questionKind));
    if (!StdinIsTerminal())
        throw CommandError(std::string(question) + " Refused: standard input is not a terminal (use --yes)");
    std::fprintf(stderr, "%.*s [y/N] ", static_cast<int>(question.size()), question.data());
    std::fflush(stderr);
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y" && answer != "yes" && answer != "Yes") throw CommandError("cancelled");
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
        if (m_enabled && m_drawn) std::fputc('\n', stderr);
        m_drawn = false;
    }

private:
    void draw()
    {
        if (!m_enabled) return;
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

std::string FormatSeconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// The last guard of a command that reads: past it the command stops waiting, whatever
// the devices still send. Without --deadline it grows with what the devices announce: a
// base for the requests and the calibration, and a share for every record and station
// (about four times a record's time on the wire at 9600 baud).
class ReadDeadline
{
public:
    static constexpr double kBaseSeconds = 60.0;
    static constexpr double kPerItemSeconds = 0.15;

    explicit ReadDeadline(std::optional<double> fixedSeconds)
        : m_fixed(fixedSeconds), m_start(std::chrono::steady_clock::now())
    {}

    // A further read of the same command: what the last one announced stays counted.
    void beginRead()
    {
        m_earlier += m_current;
        m_current = 0;
    }
    // What the read in progress has announced so far.
    void noteAnnounced(std::size_t count) { m_current = std::max(m_current, count); }
    // Milliseconds until the deadline as it stands with what the engine has announced; 0
    // once it has passed.
    int remainingMs(const LinkEngine& engine)
    {
        noteAnnounced(engine.announcedCount());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
        const double left = (limitSeconds() - elapsed.count()) * 1000.0;
        return left > 0 ? static_cast<int>(std::min(std::ceil(left), double(INT_MAX))) : 0;
    }
    double limitSeconds() const
    {
        return m_fixed ? *m_fixed : kBaseSeconds + kPerItemSeconds * static_cast<double>(m_earlier + m_current);
    }

private:
    std::optional<double> m_fixed;
    std::chrono::steady_clock::time_point m_start;
    std::size_t m_earlier = 0;
    std::size_t m_current = 0;
};

// How a read ended for orv-cli: the engine's outcome, or the deadline first.
struct ReadResult {
    std::optional<device::ReadOutcome> outcome;
    bool lost = false;
    bool deadlinePassed = false;
    std::size_t announced = 0;  // when no outcome came: what the read in progress had announced
    std::size_t received = 0;   // and received
    double deadlineSeconds = 0;

    bool complete() const { return outcome && outcome->complete(); }
    bool noData() const { return outcome && outcome->end == device::ReadEnd::NoData; }
};

// One device conversation: the document, the driver on the opened port, and what the
// operator has been told so far.
class DeviceSession
{
public:
    explicit DeviceSession(const std::vector<std::string>& ports) : m_progress(StderrIsTerminal())
    {
        ensureApplication();
        m_driver = std::make_unique<LinkDriver>(m_survey);
        m_driver->setPortList(device::PortList::FromSystem(ports));
        // Every signal may end a wait: the waiting loop looks again after each.
        LinkDriver* d = m_driver.get();
        QObject::connect(d, &LinkDriver::statusText, [this](const QString& t) {
            m_progress.setStatus(t);
            wake();
        });
        QObject::connect(d, &LinkDriver::progress, [this](int p) {
            m_progress.setPercent(p);
            wake();
        });
        QObject::connect(d, &LinkDriver::notice, [this](const Notice& notice) {
            onNotice(notice);
            wake();
        });
        QObject::connect(d, &LinkDriver::lineLost, [this](const QString&) {
            m_lost = true;
            wake();
        });
        QObject::connect(d, &LinkDriver::probeInfo, [this](const device::ProbeInfo& info) {
            m_info = info;
            wake();
        });
        QObject::connect(d, &LinkDriver::deviceTime, [this](const CivilTime& t, ClockSource s) {
            m_time = t;
            m_timeSource = s;
            wake();
        });
        QObject::connect(d, &LinkDriver::delaySettingChanged, [this](int, int) {
            m_settingSeen = true;
            wake();
        });
        QObject::connect(d, &LinkDriver::readEnded, [this](const device::ReadOutcome& outcome) {
            m_outcome = outcome;
            wake();
        });

        const std::string noPort = TextOf(Notice(LinkNotice::NoPortAvailable));
        if (m_driver->portList().count() == 0)
            throw CommandError(noPort + " (name one with --port PATH or ORV_SERIAL_PORTS)");
        if (ports.empty()) {
            m_quiet = true;
            m_driver->findComPort();
            m_quiet = false;
        } else {
            // A port named on the command line is meant: never fall back to another one.
            for (const std::string& path : ports)
                if (m_driver->openPortNumber() == 0) m_driver->openPort(m_driver->portList().numberOf(path));
        }
        if (m_driver->openPortNumber() == 0)
            throw CommandError(ports.empty() ? noPort
                                             : TextOf(Notice(LinkNotice::PortSwitchFailed)) + ": " + ports.front());
        // A port found by the search is always named: what follows may be its silence.
        if (StderrIsTerminal() || ports.empty())
            m_log(TextOf(Notice(LinkNotice::PortOpened).withPort(m_driver->openPortNumber())) + " (" +
                  m_driver->port().path().toStdString() + ")");
    }

    LinkEngine& engine() { return m_driver->engine(); }
    Survey& survey() { return m_survey; }

    // Runs the event loop until `done` holds; throws when the devices stop answering or
    // the line is lost first. The engine's reply time-out ends every wait; a guard of
    // ReadDeadline::kBaseSeconds stands behind it.
    void waitFor(const std::function<bool()>& done, std::string_view what)
    {
        m_failed.clear();
        ReadDeadline guard(std::nullopt);
        const bool inTime = runUntil([&] { return done() || !m_failed.empty() || m_lost; },
                                     [&] { return guard.remainingMs(engine()); });
        m_progress.end();
        if (done()) return;
        if (m_lost) throw CommandError(std::string(what) + " failed: the connection was lost");
        if (!inTime)
            throw CommandError(std::string(what) + " failed: no answer within " + FormatSeconds(guard.limitSeconds()) +
                               " s");
        throw CommandError(std::string(what) + " failed: " + m_failed);
    }

    bool noticeSeen(LinkNotice kind) const
    {
        return std::find(m_noticesSeen.begin(), m_noticesSeen.end(), kind) != m_noticesSeen.end();
    }
    bool lost() const { return m_lost; }
    const std::optional<device::ProbeInfo>& probeInfo() const { return m_info; }
    const std::optional<CivilTime>& deviceTime() const { return m_time; }
    ClockSource deviceTimeSource() const { return m_timeSource; }
    bool settingSeen() const { return m_settingSeen; }
    void log(const std::string& text) { m_log(text); }

    // Runs the event loop until the read the engine has begun ends, the line is lost or
    // the deadline passes.
    ReadResult waitForRead(ReadDeadline& deadline)
    {
        m_outcome.reset();
        deadline.beginRead();
        runUntil([&] { return m_outcome.has_value() || m_lost; }, [&] { return deadline.remainingMs(engine()); });
        m_progress.end();
        if (m_outcome) deadline.noteAnnounced(m_outcome->announced);
        ReadResult result;
        result.outcome = m_outcome;
        result.lost = m_lost && !m_outcome;
        result.deadlinePassed = !m_outcome && !m_lost;
        result.announced = engine().announcedCount();
        result.received = engine().receivedCount();
        result.deadlineSeconds = deadline.limitSeconds();
        return result;
    }

private:
    // The event loop needs an application object; the file commands run without one.
    void ensureApplication()
    {
        if (!QCoreApplication::instance()) m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
    }

    // Runs the event loop until `over` holds, looking again after every signal of the
    // driver. `remainingMs` gives the time left to wait (0: no more); it is asked at the
    // start and again whenever that time has run out, since a deadline may have grown.
    // False when the time ran out first.
    bool runUntil(const std::function<bool()>& over, const std::function<int()>& remainingMs)
    {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        guard.setTimerType(Qt::PreciseTimer);
        bool expired = false;
        const auto arm = [&] {
            const int left = remainingMs();
            if (left > 0) {
                guard.start(left);
                return;
            }
            expired = true;
            loop.quit();
        };
        QObject::connect(&guard, &QTimer::timeout, &loop, arm);
        arm();
        m_loop = &loop;
        while (!over() && !expired) loop.exec();
        m_loop = nullptr;
        return !expired;
    }

    void wake()
    {
        if (m_loop) m_loop->quit();
    }

    void onNotice(const Notice& notice)
    {
        m_noticesSeen.push_back(notice.kind);
        if (m_outcome && m_outcome->notice == notice) return;  // the line that ends the command says it
        switch (notice.kind) {
        case LinkNotice::TimedOut:
        case LinkNotice::NoPort: m_failed = TextOf(notice); break;
        case LinkNotice::Connected:
        case LinkNotice::Cleared: break;  // what the command waits for: it prints the result itself
        default:
            if (!m_quiet) m_log(TextOf(notice));
            break;
        }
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
    QEventLoop* m_loop = nullptr;  // the loop of the wait in progress
    std::vector<LinkNotice> m_noticesSeen;
    std::string m_failed;
    bool m_lost = false;
    bool m_quiet = false;
    std::optional<device::ProbeInfo> m_info;
    std::optional<CivilTime> m_time;
    ClockSource m_timeSource = ClockSource::Probe;
    bool m_settingSeen = false;
    std::optional<device::ReadOutcome> m_outcome;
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
    if (a.words.size() != count) throw UsageError(std::string("usage: orv-cli ") + std::string(usage));
}

// ---- the chains ----------------------------------------------------------------------

void RunTest(DeviceSession& s, bool synchronizer)
{
    synchronizer ? s.engine().syncTest() : s.engine().probeTest();
    s.waitFor([&] { return s.noticeSeen(LinkNotice::Connected); }, "test");
    PrintLine(TextOf(Notice(LinkNotice::Connected)));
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

void PrintStations(const Survey& survey)
{
    BufferedOutput out;
    for (const SyncRecord& r : survey.syncRecords)
        out.append(std::to_string(r.stationNo) + "\t" + FormatDateTime(r.time) + "\n");
    out.finish();
}

// What went wrong with a read, in words that match the cause.
std::string ReadFailure(const ReadResult& r, const std::string& what, const std::string& items)
{
    using device::ReadEnd;
    if (!r.outcome) {
        std::string text =
            r.lost ? what + " is incomplete: the connection was lost"
                   : what + " did not finish within " + FormatSeconds(r.deadlineSeconds) + " s (--deadline)";
        if (r.announced != 0)
            text +=
                "; " + std::to_string(r.received) + " of " + std::to_string(r.announced) + " " + items + " received";
        return text;
    }
    const device::ReadOutcome& o = *r.outcome;
    const std::string timeout = TextOf(Notice(LinkNotice::TimedOut));
    const std::string counted =
        std::to_string(o.received) + " of " + std::to_string(o.announced) + " " + items + " received";
    switch (o.end) {
    case ReadEnd::Complete:
    case ReadEnd::NoData: break;
    case ReadEnd::CalibrationIncomplete:
        return what + " failed after " + std::to_string(o.repeats + 1) + " requests of the calibration: " + o.message +
               " No records were computed.";
    case ReadEnd::RecordsMissing:
        return what + " is incomplete: " + counted + "; record " + std::to_string(o.firstMissing) +
               " (counted from 0) and any other missing were lost on the line";
    case ReadEnd::StationsMissing:
        return what + " is incomplete: " + counted + " after " + std::to_string(o.repeats + 1) + " reads; station " +
               std::to_string(o.firstMissing) + " (counted from 0) never arrived, so nothing was matched";
    case ReadEnd::TimedOut:
        if (o.countReceived) return what + " is incomplete: " + counted + ", then no reply for 2 s (" + timeout + ")";
        return what + " failed: " + timeout + " while waiting for " + o.waitingFor;
    case ReadEnd::LineLost:
        return what + " is incomplete: the connection was lost while waiting for " + o.waitingFor +
               (o.countReceived ? " (" + counted + ")" : "");
    }
    return what + " failed";
}

// Writes the survey and reads it back: the file counts only when it holds exactly the
// survey received.
void SaveChecked(DeviceSession& s, const std::string& path)
{
    if (auto error = SaveSurveyFile(PathFromUtf8(path), s.survey())) throw CommandError(path + ": " + error->message());
    Survey back;
    if (auto error = LoadSurveyFile(PathFromUtf8(path), back))
        throw CommandError(path + ": written, but reading it back failed: " + error->message());
    if (SerializeSurvey(back) != SerializeSurvey(s.survey()))
        throw CommandError(path + ": written, but the file read back differs from the survey");
    s.log("saved " + std::to_string(s.survey().records.size()) + " records to " + path);
}

// Where an incomplete read's records go: the output named, unless a file is there
// already. A survey saved earlier is never replaced by part of one: the records then
// go beside it, as NAME.partial.DVM (NAME.partial-2.DVM, ... when that is taken too).
std::string PartialTarget(DeviceSession& s, const std::string& output)
{
    std::error_code ec;
    const std::filesystem::path path = PathFromUtf8(output);
    if (!std::filesystem::exists(path, ec) && !ec) return output;
    const std::filesystem::path folder = path.parent_path();
    const std::string stem = PathText(path.stem());
    const std::string extension = PathText(path.extension());
    for (int n = 1; n < 1000; ++n) {
        const std::string name = stem + ".partial" + (n == 1 ? "" : "-" + std::to_string(n)) + extension;
        const std::filesystem::path candidate = folder / PathFromUtf8(name);
        if (!std::filesystem::exists(candidate, ec) && !ec) {
            s.log(output + " exists and is kept as it was; the incomplete read goes to " + PathText(candidate));
            return PathText(candidate);
        }
    }
    throw CommandError(output + " exists and no free name was found beside it for the incomplete read");
}

// A probe read that did not end complete keeps its records, each from an intact frame.
void SavePartial(DeviceSession& s, const std::string& output)
{
    if (!output.empty() && !s.survey().records.empty()) SaveChecked(s, PartialTarget(s, output));
}

// READ PROBE to its end. False when the probe holds no records (the operator has been
// told); a read that ends incomplete saves its intact records and throws.
bool ReadProbe(DeviceSession& s, const std::string& output, ReadDeadline& deadline)
{
    s.engine().probeReadProbe();
    const ReadResult r = s.waitForRead(deadline);
    if (r.noData()) {
        s.log(r.outcome->message);
        return false;
    }
    if (!r.complete()) {
        SavePartial(s, output);
        throw CommandError(ReadFailure(r, "the probe read", "records"));
    }
    return true;
}

int RunProbeRead(DeviceSession& s, const std::string& output, ReadDeadline& deadline)
{
    if (!ReadProbe(s, output, deadline)) return 1;  // nothing to save
    SaveChecked(s, output);
    PrintLine("records: " + std::to_string(s.survey().records.size()));
    return 0;
}

int RunSyncRead(DeviceSession& s, ReadDeadline& deadline)
{
    s.engine().syncRead();
    const ReadResult r = s.waitForRead(deadline);
    if (r.noData()) {
        s.log(r.outcome->message);
        return 0;  // the Synchronizer holds nothing: a complete read of no stations
    }
    PrintStations(s.survey());
    if (!r.complete()) throw CommandError(ReadFailure(r, "the Synchronizer read", "stations"));
    return 0;
}

int RunSurvey(DeviceSession& s, const std::string& output, ReadDeadline& deadline)
{
    if (!ReadProbe(s, output, deadline)) return 1;  // nothing to save
    s.engine().syncRead();
    const ReadResult sync = s.waitForRead(deadline);
    if (sync.noData())
        s.log(sync.outcome->message);
    else if (!sync.complete()) {
        // A station list with gaps is neither matched nor saved: the file holds the
        // complete probe read alone.
        s.survey().syncRecords.clear();
        SaveChecked(s, PartialTarget(s, output));
        throw CommandError(ReadFailure(sync, "the Synchronizer read", "stations") +
                           "; the file holds the probe's records without stations");
    }
    SaveChecked(s, output);
    std::size_t matched = 0;
    for (const auto& r : s.survey().records) matched += r.matched != 0;
    PrintLine("records: " + std::to_string(s.survey().records.size()));
    PrintLine("stations: " + std::to_string(s.survey().syncRecords.size()));
    PrintLine("matched: " + std::to_string(matched));
    return 0;
}

void PrintProbeInfo(const device::ProbeInfo& info)
{
    const auto t = device::MakeProbeInfoTexts(info);
    const std::pair<const char*, const std::string*> rows[] = {
        {"Probe No.", &t.probeNo},        {"Probe Type", &t.probeType},
        {"Sample Delay", &t.sampleDelay}, {"Sample Interval", &t.sampleInterval},
        {"Probe Memory", &t.memory},      {"BAT Votlage", &t.batteryVoltage},
        {"Storage", &t.storage},          {"BAT Power", &t.batteryPower},
    };
    BufferedOutput out;
    for (const auto& [label, value] : rows) out.append(std::string(label) + ": " + *value + "\n");
    out.finish();
}

void RunSetting(DeviceSession& s, const DeviceArgs& a)
{
    s.engine().probeSettingBegin();
    s.waitFor([&] { return s.settingSeen(); }, "reading the probe information");
    s.engine().probeSettingWrite(*a.delay, *a.interval);
    s.waitFor([&] { return s.noticeSeen(LinkNotice::Cleared); }, "writing the delay and interval");
    PrintLine(TextOf(Notice(LinkNotice::Cleared)));
}

void RunSyncClear(DeviceSession& s)
{
    s.engine().syncClear();
    // The clearing animation is the only clock here: no time-out is reported while it runs.
    // A lost line also stops it; the wait then names the lost line as the cause.
    s.waitFor([&] { return s.noticeSeen(LinkNotice::Cleared) || (!s.engine().clearing() && !s.lost()); },
              "clearing the Synchronizer");
    if (!s.noticeSeen(LinkNotice::Cleared))
        throw CommandError("clearing the Synchronizer failed: no confirmation from the Synchronizer");
    PrintLine(TextOf(Notice(LinkNotice::Cleared)));
}

constexpr std::string_view kProbeUsage = "probe test|info|time|set-time [--port PATH]\n"
                                         "  orv-cli probe setting --delay D --interval I [--yes] [--port PATH]\n"
                                         "  orv-cli probe read -o FILE.DVM [--deadline SECONDS] [--port PATH]";
constexpr std::string_view kSyncUsage = "sync test|read|clear|time|set-time [--yes] [--deadline SECONDS] [--port PATH]";
constexpr std::string_view kSurveyUsage =
    "survey -o FILE.DVM [--deadline SECONDS] [--port PATH]\n"
    "  reads end with exit 0 only when every record and station arrived; --deadline ends a\n"
    "  read that is still going (default 60 s plus 0.15 s per announced record and station)";

int RunProbe(const std::vector<std::string>& args)
{
    const DeviceArgs a = ParseDeviceArgs(args);
    ExpectWords(a, 1, kProbeUsage);
    const std::string what = Only(a, 0);
    static const char* const kKnown[] = {"test", "info", "time", "set-time", "setting", "read"};
    if (std::find(std::begin(kKnown), std::end(kKnown), what) == std::end(kKnown))
        throw UsageError("unknown probe command " + what);
    if (what == "read" && a.output.empty()) throw UsageError("probe read needs -o FILE.DVM");
    if (!a.output.empty() && !HasSurveyFileExtension(PathFromUtf8(a.output)))
        throw UsageError("the output file must end in .DVM: " + a.output);
    if (what == "setting") {
        if (!a.delay || !a.interval) throw UsageError("probe setting needs --delay D and --interval I");
        Confirm(LinkNotice::ConfirmSetting, a.yes);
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
        ReadDeadline deadline(a.deadline);
        return RunProbeRead(s, a.output, deadline);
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
    if (what == "clear") Confirm(LinkNotice::ConfirmClear, a.yes);

    DeviceSession s(a.ports);
    if (what == "test")
        RunTest(s, true);
    else if (what == "read") {
        ReadDeadline deadline(a.deadline);
        return RunSyncRead(s, deadline);
    } else if (what == "clear")
        RunSyncClear(s);
    else
        RunClock(s, ClockSource::Synchronizer, what == "set-time");
    return 0;
}

int RunSurveyCommand(const std::vector<std::string>& args)
{
    const DeviceArgs a = ParseDeviceArgs(args);
    ExpectWords(a, 0, kSurveyUsage);
    if (a.output.empty()) throw UsageError("survey needs -o FILE.DVM");
    if (!HasSurveyFileExtension(PathFromUtf8(a.output)))
        throw UsageError("the output file must end in .DVM: " + a.output);
    DeviceSession s(a.ports);
    ReadDeadline deadline(a.deadline);
    return RunSurvey(s, a.output, deadline);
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
