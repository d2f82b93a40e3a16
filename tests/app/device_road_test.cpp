// From the menu to the devices and back: the link on a real pseudo-terminal to the
// simulated probe and Synchronizer, the replies filling the list.

// The simulator's headers come before any Qt header (they use a name Qt defines as a macro).
#include "orv/sim/scenario.h"
#include "orv/test/sim_line.h"

#include <QLineEdit>

#include "app_fixture.h"
#include "command_ids.h"
#include "orv/device/port_list.h"
#include "orv/device_dialogs/com_set_dlg.h"
#include "orv/device_dialogs/delay_set_dlg.h"
#include "orv/device_dialogs/infor_dlg.h"
#include "orv/survey/selection.h"
#include "status_panes.h"

namespace orv::app::test {
namespace {

// Drives the main frame's device commands against a simulated probe and Synchronizer reached
// through a real pseudo-terminal, checking the messages, status text, survey records and list rows
// that come back. SetUp gives the link a port list holding only the simulated line, so
// OnFindComPort opens it as COM 1, and each test begins with that call. Replies arrive
// asynchronously, so results are awaited with QTest::qWaitFor or waitForStatus rather than read
// straight after a trigger. Modal dialogs and questions are answered by handlers registered with
// HandleNextModal or AnswerNextQuestion before the command that opens them is triggered.
class DeviceRoadTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        line = std::make_unique<orv::device::test::SimLine>();
        scenario = line->scenario();
        // The list holds one path, the simulated line's, which is why the port the frame finds is
        // numbered 1.
        frame->link().setPortList(orv::device::PortList({line->path()}));
    }

    void TearDown() override
    {
        // The port is closed while the simulated line still exists; only then is the line
        // destroyed, and the frame is torn down last.
        frame->link().closePort();
        line.reset();
        FrameTest::TearDown();
    }

    bool waitForStatus(const QString& text)
    {
        // Polls for up to 30 seconds, long enough for a full read of the simulated history, and
        // returns false if the text never appears.
        return QTest::qWaitFor([&] { return frame->statusPanes().statusText() == text; }, 30000);
    }

    orv::sim::Scenario scenario;
    std::unique_ptr<orv::device::test::SimLine> line;
};

TEST_F(DeviceRoadTest, ReadProbeFillsTheListAndTheSynchronizerReadSelectsTheStations)
{
    frame->OnFindComPort();
    // Every later step needs this open port, so the test stops here if the port was not found.
    ASSERT_EQ(lastMessage(), QStringLiteral("COM 1 is Opened"));
    EXPECT_EQ(frame->comSetDlg().portNumber(), 1);

    trigger(ID_PROBE_READ);
    ASSERT_TRUE(waitForStatus(QStringLiteral("Data reading finished")));
    const auto& records = doc.survey().records;
    // A probe read takes one record per entry in the simulated history, and none of them is ticked
    // yet.
    ASSERT_EQ(records.size(), scenario.history.size());
    EXPECT_EQ(view().rowCount(), int(records.size()));
    EXPECT_EQ(frame->statusPanes().progress(), 100);
    EXPECT_EQ(orv::CountSelected(records), 0u);
    EXPECT_TRUE(doc.isModified());

    trigger(ID_SYNC_READ);
    ASSERT_TRUE(waitForStatus(QStringLiteral("Finished")));
    // The Synchronizer read keeps scenario.syncKeep stations and ticks exactly one probe record
    // for each of them.
    ASSERT_EQ(doc.survey().syncRecords.size(), scenario.syncKeep);
    // Every station picks its own probe sample; the list is rebuilt with them ticked.
    EXPECT_EQ(orv::CountSelected(records), scenario.syncKeep);
    ASSERT_EQ(view().rowCount(), int(records.size()));
    std::size_t checkedRows = 0;
    for (int row = 0; row < view().rowCount(); ++row) {
        const bool checked = view().isRowChecked(row);
        checkedRows += checked;
        // A row is ticked exactly when the record it shows has matched set to 1, checked row by
        // row through the list's row-to-record mapping.
        EXPECT_EQ(checked, records[*view().RecordIndexOfRow(row)].matched == 1) << row;
    }
    EXPECT_EQ(checkedRows, scenario.syncKeep);
}

TEST_F(DeviceRoadTest, ProbeRepliesReachTheOperatorAndAFailedPortSwitchKeepsTheWorkingPort)
{
    frame->OnFindComPort();
    ASSERT_EQ(lastMessage(), QStringLiteral("COM 1 is Opened"));

    trigger(ID_PROBE_TEST);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastMessage() == QStringLiteral("Equipment is connected"); }, 5000));
    EXPECT_EQ(lastCaption(), QStringLiteral("Connection Eastablished"));
    trigger(ID_PROBE_INFO);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->inforDlg().isVisible(); }, 5000));
    frame->inforDlg().close();

    // The same number: nothing happens.
    const qsizetype shown = messages->size();
    auto seen = HandleNextModal<CComSetDlg>([](CComSetDlg* d) { d->accept(); });
    trigger(ID_COM_PORT);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(messages->size(), shown);
    EXPECT_EQ(frame->link().openPortNumber(), 1);

    seen = HandleNextModal<CComSetDlg>([](CComSetDlg* d) {
        // Port 7 is not on the simulated port list, so opening it fails.
        d->setPortNumber(7);
        d->accept();
    });
    trigger(ID_COM_PORT);
    ASSERT_TRUE(*seen);
    // The port that worked stays in use.
    EXPECT_EQ(lastMessage(), QStringLiteral("Fail to open COM port\nCOM 1 stays open."));
    EXPECT_EQ(frame->link().openPortNumber(), 1);
    closeMessages();
    trigger(ID_PROBE_TEST);
    // Checks that the link still answers on COM 1 after the failed switch, not only that the
    // number was kept.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastMessage() == QStringLiteral("Equipment is connected"); }, 5000));

    // 0 and an empty field are refused in the dialog: the port is not touched.
    for (const QString& typed : {QStringLiteral("0"), QString()}) {
        seen = HandleNextModal<CComSetDlg>([&](CComSetDlg* d) {
            // The text is typed straight into the field by its object name, so the value reaches
            // the dialog's own check.
            d->findChild<QLineEdit*>(QStringLiteral("portNumber"))->setText(typed);
            d->accept();
            // Accept must leave the dialog open for a refused value; reject then closes it, so the
            // port never changes.
            EXPECT_TRUE(d->isVisible()) << typed.toStdString();
            d->reject();
        });
        trigger(ID_COM_PORT);
        ASSERT_TRUE(*seen);
        EXPECT_EQ(frame->link().openPortNumber(), 1);
    }

    // With no port open, the probe test gives the warning first and then a timeout message.
    frame->link().closePort();
    closeMessages();
    trigger(ID_PROBE_TEST);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastMessage() == QStringLiteral("No COM port has opened"); }, 1000));
    EXPECT_EQ(lastCaption(), QStringLiteral("Warning！"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastMessage() == QStringLiteral("Connection Timeout!"); }, 5000));
}

TEST_F(DeviceRoadTest, MemoryIsClearedOnlyAfterTheOperatorAgrees)
{
    frame->OnFindComPort();
    QString question;
    // Enter answers with the safe button.
    const auto pressEnter = [&question](QMessageBox* box) {
        // The question is saved so the caller can check its wording after the box has closed.
        question = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    };
    auto asked = HandleNextModal<QMessageBox>(pressEnter);
    trigger(ID_PROBE_SETTING);
    ASSERT_TRUE(*asked);
    EXPECT_EQ(question, QStringLiteral("Reset delay will clear probe memory, Continue?"));
    // Answering with the default button leaves the Delay Setting dialog unopened.
    EXPECT_FALSE(frame->delaySetDlg().isVisible());

    // Yes, then Write in the Delay Setting dialog (showing what the probe reported).
    auto written = std::make_shared<bool>(false);
    asked = HandleNextModal<QMessageBox>([&](QMessageBox* box) {
        // This handler is registered inside the box handler, before Yes is clicked, so it catches
        // the Delay Setting dialog that opens after the question.
        HandleNextModal<CDelaySetDlg>([&](CDelaySetDlg* d) {
            *written = d->delay() == scenario.params.delayMinutes;
            d->accept();
        });
        box->button(QMessageBox::Yes)->click();
    });
    trigger(ID_PROBE_SETTING);
    ASSERT_TRUE(*asked);
    EXPECT_TRUE(*written);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastMessage() == QStringLiteral("Data cleared!"); }, 5000));
    EXPECT_EQ(frame->statusPanes().statusText(), QStringLiteral("Finished"));

    // The messages are cleared so the count at the end holds only what the Synchronizer clear
    // adds.
    messages->clear();
    closeMessages();
    asked = HandleNextModal<QMessageBox>(pressEnter);
    trigger(ID_SYNC_CLEAR);
    ASSERT_TRUE(*asked);
    EXPECT_EQ(question, QStringLiteral("Will clear data in Synchronizer, Continue?"));
    // Enter on the Synchronizer question also keeps the safe answer, so no clear is started.
    EXPECT_FALSE(frame->link().engine().clearing());
    asked = AnswerNextQuestion(QMessageBox::Ok);
    trigger(ID_SYNC_CLEAR);
    ASSERT_TRUE(*asked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastMessage() == QStringLiteral("Data cleared!"); }, 5000));
    // Only the "Data cleared!" message was added; the question boxes were answered through the
    // handlers.
    EXPECT_EQ(messages->size(), 1);
}

}  // namespace
}  // namespace orv::app::test
