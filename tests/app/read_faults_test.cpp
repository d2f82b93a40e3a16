// Reads that go wrong, through the simulator on a pseudo-terminal: while a read fills the
// list nothing may replace or change the survey, and a read that stops part-way leaves one
// message, a true status text and an idle progress bar.

// The simulator's headers come before any Qt header (they use a name Qt defines as a macro).
#include "orv/sim/scenario.h"
#include "orv/test/sim_line.h"

#include <QFile>

#include "app_fixture.h"
#include "command_ids.h"
#include "message_queue.h"
#include "orv/device/port_list.h"
#include "orv/survey/survey_file.h"
#include "status_panes.h"

namespace orv::app::test {
namespace {

// Reply frames of a probe read: the information reply, 32 calibration blocks, the tool
// face offset and the record count come before the first record.
constexpr std::size_t kFramesBeforeRecords = 35;
constexpr std::size_t kFramesSent = 120;
constexpr std::size_t kRecordsKept = kFramesSent - kFramesBeforeRecords;

class ReadFaultsTest : public FrameTest
{
protected:
    void startDevices(orv::sim::FaultPlan faults)
    {
        line = std::make_unique<orv::device::test::SimLine>(std::move(faults));
        scenario = line->scenario();
        ASSERT_GT(scenario.history.size(), kRecordsKept + 1);
        frame->link().setPortList(orv::device::PortList({line->path()}));
        ASSERT_TRUE(frame->link().openPort(1));
    }

    void TearDown() override
    {
        frame->link().closePort();
        line.reset();
        FrameTest::TearDown();
    }

    // Waits until the first records are in the list and the read is still running.
    bool readUnderWay()
    {
        return QTest::qWaitFor([&] { return doc.survey().records.size() >= 10 && frame->readRunning(); }, 20000);
    }

    bool waitForReadEnd()
    {
        return QTest::qWaitFor([&] { return !frame->readRunning(); }, 20000);
    }

    // A probe read that ends part-way: one message saying what happened and what was
    // kept, the status saying the same, the progress bar at rest.
    void expectOneTrueEnding(const orv::sim::FaultPlan& faults, const QString& firstLine)
    {
        startDevices(faults);
        trigger(ID_PROBE_READ);
        ASSERT_TRUE(frame->readRunning());
        ASSERT_TRUE(waitForReadEnd());
        // Longer than the reply time-out: nothing else follows.
        QTest::qWait(2500);

        const QString kept =
            QStringLiteral("%1 of %2 records were kept.").arg(kRecordsKept).arg(scenario.history.size());
        ASSERT_EQ(messages->size(), 1) << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().startsWith(firstLine)) << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().endsWith(u'\n' + kept)) << lastMessage().toStdString();
        EXPECT_EQ(frame->statusPanes().statusText(), QStringLiteral("Reading stopped: ") + kept);
        EXPECT_EQ(frame->statusPanes().progress(), 0);
        EXPECT_EQ(doc.survey().records.size(), kRecordsKept);
        EXPECT_EQ(view().rowCount(), int(kRecordsKept));
        EXPECT_EQ(frame->messages().waiting(), 0);
    }

    orv::sim::Scenario scenario;
    std::unique_ptr<orv::device::test::SimLine> line;
};

TEST_F(ReadFaultsTest, NothingReplacesTheSurveyWhileAReadRuns)
{
    // A survey file to try to open, and in the recent-file list.
    orv::Survey other;
    other.records.resize(7);
    chosenFile = dir.filePath(QStringLiteral("other.DVM"));
    ASSERT_FALSE(orv::SaveSurveyFile(std::filesystem::path(chosenFile.toStdString()), other));
    App().recentFiles().add(chosenFile);
    ASSERT_TRUE(frame->OpenSurveyFile(chosenFile));
    doc.SetModifiedFlag(false);

    // The devices fall silent part-way, which holds the read open for the reply time-out.
    orv::sim::FaultPlan faults;
    faults.stopAfter = kFramesSent;
    startDevices(faults);
    trigger(ID_PROBE_READ);
    ASSERT_TRUE(readUnderWay());

    pressKeys(Qt::Key_O, Qt::ControlModifier);
    for (int id : {ID_FILE_OPEN, ID_FILE_NEW, ID_FILE_SAVE, ID_PROBE_READ, ID_SYNC_READ, ID_SYNC_CLEAR, ID_COM_PORT,
                   ID_AUTO_DEPTH, ID_DATA_MODIFY, ID_DISP_AUTO_SEL}) {
        EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
        trigger(id);
    }
    for (QAction* act : frame->findChildren<QAction*>())
        if (act->statusTip() == chosenFile) {
            EXPECT_FALSE(act->isEnabled());
        }
    EXPECT_FALSE(frame->OpenSurveyFile(chosenFile));
    EXPECT_EQ(fileDialogs, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Half a read is not saved either (as when closing the window asks to save).
    const QString partial = dir.filePath(QStringLiteral("partial.DVM"));
    EXPECT_FALSE(frame->SaveSurveyFile(partial));
    EXPECT_FALSE(QFile::exists(partial));

    ASSERT_TRUE(waitForReadEnd());
    // Only the device's records, and the commands back.
    EXPECT_EQ(doc.survey().records.size(), kRecordsKept);
    EXPECT_EQ(view().rowCount(), int(kRecordsKept));
    EXPECT_TRUE(frame->action(ID_FILE_OPEN)->isEnabled());
    EXPECT_TRUE(frame->action(ID_PROBE_READ)->isEnabled());
}

TEST_F(ReadFaultsTest, DevicesFallingSilentLeaveOneMessageATrueStatusAndAnIdleProgressBar)
{
    orv::sim::FaultPlan faults;
    faults.stopAfter = kFramesSent;
    expectOneTrueEnding(faults, QStringLiteral("Connection Timeout!\n"));
}

TEST_F(ReadFaultsTest, AHangUpLeavesOneMessageATrueStatusAndNoTimeOutAfterIt)
{
    orv::sim::FaultPlan faults;
    faults.hangUpAfter = kFramesSent;
    expectOneTrueEnding(faults, QStringLiteral("Connection lost: "));
    EXPECT_EQ(frame->link().openPortNumber(), 0);
}

TEST_F(ReadFaultsTest, ASynchronizerReadMissingStationsLeavesOneMessageAndATrueStatus)
{
    // The count and four stations, then silence: the READ is sent again, and again in vain.
    orv::sim::FaultPlan faults;
    faults.stopAfter = 5;
    startDevices(faults);
    trigger(ID_SYNC_READ);
    ASSERT_TRUE(frame->readRunning());
    EXPECT_FALSE(frame->action(ID_FILE_OPEN)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->readRunning(); }, 30000));
    QTest::qWait(2500);

    const QString kept = QStringLiteral("%1 of %2 Synchronizer stations were kept, not matched.")
                             .arg(doc.survey().syncRecords.size())
                             .arg(scenario.syncMarks.size());
    EXPECT_EQ(doc.survey().syncRecords.size(), 4u);
    ASSERT_EQ(messages->size(), 1) << lastMessage().toStdString();
    // The engine's message, and what the list kept unless the message says what arrived.
    EXPECT_TRUE(lastMessage().startsWith(QLatin1String("Only 4 of ")) || lastMessage().endsWith(u'\n' + kept))
        << lastMessage().toStdString();
    EXPECT_EQ(frame->statusPanes().statusText(), QStringLiteral("Reading stopped: ") + kept);
    EXPECT_EQ(frame->statusPanes().progress(), 0);
    EXPECT_TRUE(frame->action(ID_FILE_OPEN)->isEnabled());
}

// One box at a time; the next when it closes; a repeat of a box showing or waiting dropped.
TEST_F(ReadFaultsTest, MessagesAreShownOneAtATime)
{
    // At start-up a load error comes before the port search, and stays in front.
    const QString damaged = dir.filePath(QStringLiteral("damaged.DVM"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("DVORX");
    file.close();
    startDevices({});
    frame->link().closePort();
    frame->OpenSurveyFile(damaged);
    frame->OnFindComPort();
    MessageQueue& queue = frame->messages();
    ASSERT_NE(queue.current(), nullptr);
    EXPECT_NE(queue.current()->text().indexOf(QStringLiteral("Data format mismatch")), -1);
    EXPECT_EQ(queue.waiting(), 1);

    trigger(ID_PROBE_TEST);  // answered while the boxes are up
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.waiting() == 2; }, 5000));
    trigger(ID_PROBE_TEST);
    QTest::qWait(300);
    EXPECT_EQ(queue.waiting(), 2);  // the same answer again is not queued twice
    EXPECT_EQ(frame->findChildren<QMessageBox*>().size(), 1);

    QStringList order;
    for (int i = 0; i < 3 && queue.current(); ++i) {
        order << queue.current()->text();
        queue.current()->close();
        if (!QTest::qWaitFor([&] { return queue.current() && !order.contains(queue.current()->text()); }, 2000)) break;
    }
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order[1], QStringLiteral("COM 1 is Opened"));
    EXPECT_EQ(order[2], QStringLiteral("Equipment is connected"));
}

}  // namespace
}  // namespace orv::app::test
