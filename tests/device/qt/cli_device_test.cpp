// orv-cli's device commands run as a program against the simulator on a pseudo-terminal.

// The simulator's headers name a member "emit", which Qt defines as a macro: they come
// before any Qt header.
#include "orv/test/sim_line.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

#include "orv/survey/survey_file.h"

namespace orv::device {
namespace {

using test::SimLine;

// The status stays -1 when the program crashed or was killed, so it can never be mistaken for a
// real exit code.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs orv-cli with stdin not a terminal; the serving thread answers meanwhile.
// `serialPorts` is the ORV_SERIAL_PORTS it sees (none when empty).
CliRun RunCli(const QStringList& args, const QString& serialPorts = {})
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // The inherited variable is dropped first, so a port list in the developer's environment
    // cannot steer the program's port search.
    env.remove(QStringLiteral("ORV_SERIAL_PORTS"));
    if (!serialPorts.isEmpty()) env.insert(QStringLiteral("ORV_SERIAL_PORTS"), serialPorts);
    p.setProcessEnvironment(env);
    // Standard input is the null device, so no question the program asks can be answered
    // interactively.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(ORV_CLI_PATH), args);
    // A hung run is killed after 60 s. Qt then reports a crash exit, which becomes status -1
    // below.
    if (!p.waitForFinished(60000)) p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

// Gives the arguments naming the simulated line explicitly, so no port search is done.
QStringList Port(const SimLine& line)
{
    return {QStringLiteral("--port"), QString::fromStdString(line.path())};
}

bool Contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

TEST(CliDeviceTest, QueriesPrintTheirDataOnStdout)
{
    SimLine line;
    auto r = RunCli(Port(line) + QStringList{"probe", "test"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Equipment is connected\n");

    r = RunCli(Port(line) + QStringList{"probe", "info"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "Probe No.: DUVOV0012\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "Storage: " + std::to_string(line.scenario().history.size()) + "\n")) << r.out;

    // Only the length of the printed time is compared, because its value comes from the
    // simulator's clock. The example string fixes the format.
    r = RunCli(QStringList{"sync", "time"} + Port(line));  // --port after the command works too
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), std::string("2026/03/14 -- 08:00:00\n").size()) << r.out;
    // With an explicit port, nothing at all is written to standard error.
    EXPECT_EQ(r.err, "");
}

// With no --port but ORV_SERIAL_PORTS holding the line's path, the port is found by search.
// Standard output is unchanged, and standard error names the port found together with its path.
TEST(CliDeviceTest, APortFoundBySearchIsNamed)
{
    SimLine line;
    const auto r = RunCli(QStringList{"probe", "test"}, QString::fromStdString(line.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Equipment is connected\n");
    EXPECT_TRUE(Contains(r.err, "COM 1 is Opened (" + line.path() + ")")) << r.err;
}

TEST(CliDeviceTest, SurveyReadsMatchesAndSaves)
{
    SimLine line;
    QTemporaryDir dir;
    const QString file = dir.filePath("well.DVM");
    const auto r = RunCli(Port(line) + QStringList{"survey", "-o", file});
    ASSERT_EQ(r.status, 0) << r.err;

    Survey saved;
    // LoadSurveyFile returns an error only on failure, so no value means the file loaded.
    ASSERT_FALSE(LoadSurveyFile(file.toStdString(), saved).has_value());
    EXPECT_EQ(saved.records.size(), line.scenario().history.size());
    // The file keeps syncKeep stations, and every station of the scenario is matched to exactly
    // one record.
    EXPECT_EQ(saved.syncRecords.size(), line.scenario().syncKeep);
    std::size_t matched = 0;
    for (const auto& rec : saved.records) matched += rec.matched != 0;
    EXPECT_EQ(matched, line.scenario().stations.size());
    EXPECT_TRUE(Contains(r.out, "matched: " + std::to_string(matched) + "\n")) << r.out;
}

// A read that stops part-way or loses a record fails, says so, and still saves what came.
TEST(CliDeviceTest, IncompleteReadsFailButKeepTheRecords)
{
    struct Case {
        const char* name;
        sim::FaultPlan plan;
        const char* command;
    };
    sim::FaultPlan silent;
    silent.stopAfter = 35 + 40;  // info, 32 blocks, tool face, count, then 40 records
    sim::FaultPlan corrupt;
    // Frame 45 is the tenth record frame after the 35 leading frames. Only that record is lost, so
    // the probe read keeps total - 1 records.
    corrupt.corrupt = {35 + 10};
    const Case cases[] = {{"silent", silent, "survey"}, {"corrupt", corrupt, "probe"}};
    for (const auto& c : cases) {
        SimLine line(c.plan);
        QTemporaryDir dir;
        const QString file = dir.filePath("part.DVM");
        QStringList args = Port(line);
        args << c.command;
        // The probe command needs its "read" subcommand before -o, whereas survey takes -o
        // directly.
        if (std::string_view(c.command) == "probe") args << "read";
        args << "-o" << file;
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(Contains(r.err, "incomplete")) << c.name << ": " << r.err;

        Survey saved;
        ASSERT_FALSE(LoadSurveyFile(file.toStdString(), saved).has_value()) << c.name;
        const std::size_t total = line.scenario().history.size();
        // The silent line stops after 40 records, so exactly 40 are saved.
        EXPECT_EQ(saved.records.size(), std::string_view(c.name) == "silent" ? 40u : total - 1) << c.name;
    }
}

// A survey saved earlier under the output's name is never replaced by part of a read: the
// intact records go beside it, and a second incomplete read takes the next free name.
TEST(CliDeviceTest, AnIncompleteReadLeavesAnEarlierFileAsItWas)
{
    // The first read succeeds and writes well.DVM. Its bytes are kept to prove that the later
    // incomplete reads leave it untouched.
    QTemporaryDir dir;
    const QString file = dir.filePath("well.DVM");
    {
        SimLine line;
        ASSERT_EQ(RunCli(Port(line) + QStringList{"survey", "-o", file}).status, 0);
    }
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();

    sim::FaultPlan silent;
    silent.stopAfter = 35 + 40;
    // Each incomplete read with the same -o takes the next free name beside the original: first
    // well.partial.DVM, then well.partial-2.DVM.
    for (const char* partial : {"well.partial.DVM", "well.partial-2.DVM"}) {
        SimLine line(silent);
        const auto r = RunCli(Port(line) + QStringList{"survey", "-o", file});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(Contains(r.err, "kept as it was")) << r.err;
        Survey part;
        ASSERT_FALSE(LoadSurveyFile(dir.filePath(partial).toStdString(), part).has_value()) << partial;
        EXPECT_EQ(part.records.size(), 40u) << partial;
    }
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
}

// A frame lost where a second request recovers it gives the clean survey; where nothing
// can, the command fails with the cause and saves no wrong record.
TEST(CliDeviceTest, LostFramesAreReadAgainOrTheCommandFails)
{
    QTemporaryDir dir;
    // A fault-free survey file and sync listing serve as the reference that each recovered run
    // must match byte for byte.
    const QString cleanFile = dir.filePath("clean.DVM");
    {
        SimLine line;
        ASSERT_EQ(RunCli(Port(line) + QStringList{"survey", "-o", cleanFile}).status, 0);
    }
    std::string cleanStations;
    {
        SimLine line;
        const auto r = RunCli(Port(line) + QStringList{"sync", "read"});
        ASSERT_EQ(r.status, 0) << r.err;
        cleanStations = r.out;
    }
    QFile clean(cleanFile);
    ASSERT_TRUE(clean.open(QIODevice::ReadOnly));
    const QByteArray cleanBytes = clean.readAll();

    // Reply frames of the survey: 1 information, 2..33 calibration blocks, 34 tool face,
    // 35 record count, 36..351 records, 352 station count, then the stations.
    struct Case {
        const char* name;
        std::set<std::size_t> drop, corrupt;
        const char* command;
        int status;
        const char* err;
    };
    // Frame numbers count from 1 within one command, so "sync count" drops the sync command's own
    // first reply. Frames 10, 42 and 74 are 32 apart, one block-sized request further on each
    // time, so the same block is lost in every one of the three requests and the read fails. A
    // lost record count ends in a timeout.
    const Case cases[] = {
        {"calibration block", {10}, {}, "survey", 0, ""},
        {"station", {}, {360}, "survey", 0, ""},
        {"station count", {}, {352}, "survey", 0, ""},
        {"sync count", {1}, {}, "sync", 0, ""},
        {"sync station", {5}, {}, "sync", 0, ""},
        {"record count", {35}, {}, "survey", 1, "Connection Timeout! while waiting for the record count"},
        {"block 8 in every request", {}, {10, 42, 74}, "survey", 1, "Calibration incomplete: block 8 was not received"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::FaultPlan plan;
        plan.drop = c.drop;
        plan.corrupt = c.corrupt;
        SimLine line(plan);
        // Each case saves under its own name, with spaces replaced by underscores.
        const QString file = dir.filePath(QStringLiteral("%1.DVM").arg(c.name).replace(' ', '_'));
        QStringList args = Port(line) + QStringList{c.command};
        // sync read prints its stations on standard output, while the other commands save to a
        // file with -o.
        args << (std::string_view(c.command) == "sync" ? QStringList{"read"} : QStringList{"-o", file});
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
        if (std::string_view(c.command) == "sync") {
            EXPECT_EQ(r.out, cleanStations);
        } else if (c.status == 0) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), cleanBytes);
        } else {
            // When the read fails before any record arrives intact, no file is written at all.
            EXPECT_FALSE(QFile::exists(file)) << "no record arrived intact";
        }
    }
}

TEST(CliDeviceTest, TheDeadlineEndsAReadThatIsStillGoing)
{
    // The line is paced so the read outlasts the 2.5 s deadline. The deadline must end it
    // part-way, and the records received so far are still saved.
    SimLine line({}, {}, /*pace=*/true);
    QTemporaryDir dir;
    const QString file = dir.filePath("slow.DVM");
    const auto r = RunCli(Port(line) + QStringList{"probe", "read", "-o", file, "--deadline", "2.5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "the probe read did not finish within 2.5 s (--deadline)")) << r.err;
    Survey saved;
    ASSERT_FALSE(LoadSurveyFile(file.toStdString(), saved).has_value()) << r.err;
    EXPECT_GT(saved.records.size(), 0u);
    EXPECT_LT(saved.records.size(), line.scenario().history.size());
    // The message gives the saved count out of the scenario's total.
    EXPECT_TRUE(Contains(r.err, std::to_string(saved.records.size()) + " of " +
                                    std::to_string(line.scenario().history.size()) + " records received"))
        << r.err;
}

// Without --yes, each erasing command exits with status 1 and prints the confirmation question
// together with a hint to use --yes. Nothing is changed.
TEST(CliDeviceTest, ErasingNeedsAnAnswer)
{
    SimLine line;
    auto r = RunCli(Port(line) + QStringList{"sync", "clear"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "Will clear data in Synchronizer, Continue?")) << r.err;
    EXPECT_TRUE(Contains(r.err, "--yes")) << r.err;
    r = RunCli(Port(line) + QStringList{"probe", "setting", "--delay", "3", "--interval", "20"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "Reset delay will clear probe memory, Continue?")) << r.err;

    r = RunCli(Port(line) + QStringList{"sync", "clear", "--yes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Data cleared!\n");
    r = RunCli(Port(line) + QStringList{"probe", "setting", "--delay", "3", "--interval", "20", "--yes"});
    EXPECT_EQ(r.status, 0) << r.err;

    // The simulator is inspected only after the line stops, to confirm that the answered commands
    // emptied both memories and stored the new settings.
    line.stop();
    auto& sim = line.simulatorAfterStop();
    EXPECT_TRUE(sim.sync().marks.empty());
    EXPECT_TRUE(sim.probe().history.empty());
    EXPECT_EQ(sim.probe().delayMinutes, 3);
    EXPECT_EQ(sim.probe().intervalSeconds, 20);
}

// A line that goes down before the device confirms an erase is named as the cause, not
// taken for a device that never answered.
TEST(CliDeviceTest, ALineLostWhileErasingIsTheCause)
{
    struct Case {
        QStringList command;
        const char* err;
    };
    const Case cases[] = {
        {{"sync", "clear", "--yes"}, "clearing the Synchronizer failed: the connection was lost"},
        {{"probe", "setting", "--delay", "3", "--interval", "20", "--yes"},
         "writing the delay and interval failed: the connection was lost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        sim::FaultPlan plan;
        const bool clear = c.command.front() == "sync";
        plan.drop = {clear ? 1u : 2u};  // the confirmation (the setting's comes after its information)
        // The line hangs up right after the dropped confirmation, so the program sees a lost
        // connection rather than silence.
        plan.hangUpAfter = clear ? 1 : 2;
        SimLine line(plan);
        const auto r = RunCli(Port(line) + c.command);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
        // The cause is the lost line, not a missing confirmation, and nothing is printed as
        // success.
        EXPECT_FALSE(Contains(r.err, "no confirmation")) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Usage errors exit with status 2, while a port that cannot be opened exits with 1. Each message
// names the offending value or the rule: the delay bound, the interval bound, the missing -o, the
// .DVM extension or the unknown subcommand.
TEST(CliDeviceTest, RefusedAnswersAndBadUsage)
{
    SimLine line;
    struct Case {
        QStringList args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {{"--port", "/nonexistent/tty", "probe", "test"}, 1, "Fail to open COM port"},
        {Port(line) + QStringList{"probe", "setting", "--delay", "0", "--interval", "10", "--yes"}, 2, "999"},
        {Port(line) + QStringList{"probe", "setting", "--delay", "5", "--interval", "60", "--yes"}, 2, "59"},
        {Port(line) + QStringList{"probe", "read"}, 2, "-o"},
        {Port(line) + QStringList{"survey", "-o", "out.txt"}, 2, ".DVM"},
        {Port(line) + QStringList{"sync", "erase"}, 2, "erase"},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << "\n" << r.err;
        EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
    }
    line.stop();  // a refused setting erased nothing
    EXPECT_FALSE(line.simulatorAfterStop().probe().history.empty());
}

}  // namespace
}  // namespace orv::device
