// orv-cli survey against the simulator on a pseudo-terminal with random line faults,
// several sessions at a time. Every session must end; exit 0 must mean the very file
// and output of the clean read; any other end must be status 1 with a reason, and a
// file it leaves may hold only intact records and no unmatched-up station list.
//
// ORV_SOAK_SEED=N replays one session; ORV_CLI_SOAK_SESSIONS=N changes how many run.

// The simulator's headers name a member "emit", which Qt defines as a macro: they come
// before any Qt header.
#include "orv/test/sim_line.h"
#include "orv/test/soak_faults.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>

#include "orv/survey/survey_file.h"

namespace orv::device {
namespace {

using soak::FaultKind;
using test::SimLine;

// Sessions start in batches of this many at once; the last batch is smaller when the session count
// is not a multiple of four, e.g. 10 sessions run as 4, 4 and 2.
constexpr int kParallel = 4;
// Each process gets up to 100 s to end; one still running then is killed and the test stops there.
constexpr int kSessionLimitMs = 100000;

// One orv-cli run: the fault session that chose its plan, the simulated line it talks to, the
// process, and the survey file it was told to write.
struct CliSession {
    soak::Session session;
    std::unique_ptr<SimLine> line;
    std::unique_ptr<QProcess> process;
    QString file;
};

// run.session must already hold its plan, because the simulated line is built from it.
// ORV_SERIAL_PORTS is removed from the child's environment, so the port it opens comes from --port
// alone. Standard input is the null device, so any read from it gets end of file.
void Start(CliSession& run, const QString& file)
{
    run.file = file;
    run.line = std::make_unique<SimLine>(run.session.plan);
    run.process = std::make_unique<QProcess>();
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ORV_SERIAL_PORTS"));
    run.process->setProcessEnvironment(env);
    run.process->setStandardInputFile(QProcess::nullDevice());
    run.process->start(QStringLiteral(ORV_CLI_PATH),
                       {"--port", QString::fromStdString(run.line->path()), "survey", "-o", file});
}

// A file that is missing or cannot be opened reads as an empty array, so it never equals a real
// clean file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The cause a failed session named, for the table.
std::string CauseOf(const std::string& err)
{
    // Phrases are tried in this order and the first match wins: an error text holding both
    // "connection was lost" and "incomplete" counts as "line lost".
    if (err.find("connection was lost") != std::string::npos) return "line lost";
    if (err.find("Connection Timeout!") != std::string::npos) return "timeout";
    if (err.find("did not finish within") != std::string::npos) return "deadline";
    if (err.find("incomplete") != std::string::npos || err.find("failed after") != std::string::npos)
        return "incomplete";
    return "other";
}

TEST(CliSoakTest, RandomLineFaultsEndInTheCleanFileOrAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The clean run uses a default session, whose plan adds no faults. Its output, file and loaded
    // survey are the reference every faulted session is held to.
    CliSession clean;
    Start(clean, dir.filePath("clean.DVM"));
    ASSERT_TRUE(clean.process->waitForFinished(kSessionLimitMs));
    ASSERT_EQ(clean.process->exitCode(), 0) << clean.process->readAllStandardError().toStdString();
    const QByteArray cleanOut = clean.process->readAllStandardOutput();
    const QByteArray cleanFile = ReadAll(clean.file);
    Survey cleanSurvey;
    ASSERT_FALSE(LoadSurveyFile(clean.file.toStdString(), cleanSurvey).has_value());
    // The frame counts are read from the clean line's scenario before that line is destroyed on
    // the next line.
    const soak::SurveyFrames frames{clean.line->scenario().history.size(), clean.line->scenario().syncMarks.size()};
    clean.line.reset();

    const std::uint64_t replay = soak::EnvNumber("ORV_SOAK_SEED", 0);
    // A nonzero replay seed runs exactly one session.
    const std::uint64_t sessions = replay ? 1 : soak::EnvNumber("ORV_CLI_SOAK_SESSIONS", 48);
    std::map<FaultKind, std::map<std::string, int>> table;
    for (std::uint64_t first = 0; first < sessions; first += kParallel) {
        std::vector<CliSession> runs(static_cast<std::size_t>(std::min<std::uint64_t>(kParallel, sessions - first)));
        for (std::size_t k = 0; k < runs.size(); ++k) {
            // Session number n in the batch starting at first gets seed 5000 + first + k, so each
            // session's seed is fixed and can be replayed through ORV_SOAK_SEED.
            runs[k].session = soak::MakeSession(replay ? replay : 5000 + first + k, frames);
            runs[k].session.plan.chunkGap = std::chrono::milliseconds(1);
            Start(runs[k], dir.filePath(QStringLiteral("s%1.DVM").arg(runs[k].session.seed)));
        }
        for (CliSession& run : runs) {
            SCOPED_TRACE("replay with ORV_SOAK_SEED=" + std::to_string(run.session.seed) + ": " +
                         run.session.describe());
            // The process is killed before the assertion, because a failed ASSERT returns from the
            // test at once.
            const bool ended = run.process->waitForFinished(kSessionLimitMs);
            if (!ended) run.process->kill();
            ASSERT_TRUE(ended) << "orv-cli never ended";
            ASSERT_EQ(run.process->exitStatus(), QProcess::NormalExit);
            const int status = run.process->exitCode();
            const std::string out = run.process->readAllStandardOutput().toStdString();
            const std::string err = run.process->readAllStandardError().toStdString();
            // The line is torn down only after the process has ended and its output has been read.
            run.line.reset();

            if (status == 0) {
                ++table[run.session.kind]["exit 0"];
                EXPECT_EQ(out, cleanOut.toStdString());
                // Exit 0 must reproduce the clean read byte for byte, on standard output and in
                // the file.
                ASSERT_EQ(ReadAll(run.file), cleanFile) << "exit 0 with a file that is not the clean read";
                continue;
            }
            // The outcome is tallied before the checks, so a session that then fails is still
            // counted in the table.
            ++table[run.session.kind][CauseOf(err)];
            EXPECT_EQ(status, 1) << err;
            EXPECT_NE(CauseOf(err), "other") << err;
            EXPECT_TRUE(out.empty()) << out;
            // A failed run may leave no file at all; any file it does leave must load and hold
            // only the probe's own records.
            if (!QFile::exists(run.file)) continue;
            Survey partial;
            ASSERT_FALSE(LoadSurveyFile(run.file.toStdString(), partial).has_value()) << err;
            ASSERT_TRUE(soak::IntactSubsequence(partial.records, cleanSurvey.records))
                << "a saved record is not the probe's";
            EXPECT_TRUE(partial.syncRecords.empty()) << "stations saved from a failed read";
            // No saved record may be marked as matched to a station.
            for (const SurveyRecord& r : partial.records) ASSERT_EQ(r.matched, 0);
        }
    }

    // Both map levels are ordered, so the table lists kinds and causes in a fixed order on every
    // run.
    std::cout << "orv-cli soak outcomes over " << sessions << " sessions:\n";
    for (const auto& [kind, causes] : table) {
        std::cout << "  " << soak::KindName(kind) << ":";
        for (const auto& [cause, n] : causes) std::cout << "  " << cause << " " << n;
        std::cout << "\n";
    }
}

}  // namespace
}  // namespace orv::device
