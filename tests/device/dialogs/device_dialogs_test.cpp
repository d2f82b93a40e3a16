/*
 * Drives the five device dialogs through Qt's test tools: each is shown and activated, its child
 * widgets are found by object name, and text, clicks, keys and timer ticks are pushed in directly.
 * Refused input is checked through the warning box the dialog opens, and polling dialogs are
 * checked by firing their named timers by hand rather than waiting. A final pass shows every
 * dialog with wide values and checks that no visible widget or text runs past its bounds.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "example_values.h"
#include "orv/device_dialogs/com_set_dlg.h"
#include "orv/device_dialogs/delay_set_dlg.h"
#include "orv/device_dialogs/infor_dlg.h"
#include "orv/device_dialogs/int_spin_edit.h"
#include "orv/device_dialogs/real_dis_dlg.h"
#include "orv/device_dialogs/rtc_probe_dlg.h"

using orv::device::IntSpinEdit;

namespace {

// Showing alone is not enough for focus and key tests; the dialog is also made the active window,
// and the test stops if it never gets exposed.
void ShowAndActivate(QDialog& dlg)
{
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
}

// The warning the dialog opened for a refused field; dismissing it returns the focus.
QString TakeWarning(QDialog& dlg)
{
    // Returns an empty string when no box was opened, so an expected message fails the comparison
    // instead of crashing.
    auto* box = dlg.findChild<QMessageBox*>();
    if (!box) return {};
    const QString text = box->text();
    // Clicking OK is what closes the box and gives the focus back to the refused field.
    box->button(QMessageBox::Ok)->click();
    // Runs pending deferred deletions so a box removed with deleteLater is gone before the next
    // lookup would find it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

// Finds the push button by its exact caption; a missing caption fails the test instead of clicking
// nothing.
void ClickButton(QDialog& dlg, const QString& text)
{
    for (auto* b : dlg.findChildren<QPushButton*>()) {
        if (b->text() == text) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    }
    FAIL() << "no button " << text.toStdString();
}

// Emits timeout directly so a tick happens without waiting a second; the timer must already be
// active, which proves the dialog started it.
void Fire(QDialog& dlg, const char* timerName)
{
    auto* t = dlg.findChild<QTimer*>(QString::fromLatin1(timerName));
    ASSERT_NE(t, nullptr) << timerName;
    ASSERT_TRUE(t->isActive()) << timerName;
    QMetaObject::invokeMethod(t, "timeout");
}

// Counts a timer as running only when it is active and set to a 1000 ms interval, so a timer
// started with another period also fails.
bool Running(QDialog& dlg, const char* timerName)
{
    auto* t = dlg.findChild<QTimer*>(QString::fromLatin1(timerName));
    return t && t->isActive() && t->interval() == 1000;
}

}  // namespace

// Port numbers are 1-based into the name list: 3 picks the third name, 2 the second, and 9, past
// the end, shows the no-port text.
TEST(ComSetDlg, RefusesTextThatIsNoIntegerAndShowsThePortBehindTheNumber)
{
    CComSetDlg dlg;
    dlg.setPortNames({"/dev/ttyS0", "/dev/ttyUSB0", "/dev/pts/7"});
    dlg.setPortNumber(3);
    ShowAndActivate(dlg);
    auto* edit = dlg.findChild<QLineEdit*>("portNumber");
    auto* name = dlg.findChild<QLabel*>("portName");
    EXPECT_EQ(edit->text(), "3");
    EXPECT_EQ(name->text(), "/dev/pts/7");

    edit->setText("2");
    EXPECT_EQ(name->text(), "/dev/ttyUSB0");
    edit->setText("9");
    EXPECT_EQ(name->text(), "(no port)");

    // COM2 is not a whole number, so YES opens the warning, leaves the dialog open with the focus
    // on the edit, and keeps the accepted number at 3.
    edit->setText("COM2");
    ClickButton(dlg, "YES");
    EXPECT_EQ(TakeWarning(dlg), "请输入一个整数。");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(dlg.portNumber(), 3);

    // Surrounding blanks are allowed, as ParseDialogInt also trims them.
    edit->setText(" 2 ");
    ClickButton(dlg, "YES");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.portNumber(), 2);

    // Cancel keeps the number, and the next showing starts from it.
    ShowAndActivate(dlg);
    edit->setText("5");
    ClickButton(dlg, "CANCEL");
    EXPECT_EQ(dlg.portNumber(), 2);
    ShowAndActivate(dlg);
    EXPECT_EQ(edit->text(), "2");
}

TEST(DelaySetDlg, OutOfRangeOrNoIntegerKeepsTheDialogOpenWithTheMessage)
{
    struct Case {
        const char* delay;
        const char* interval;
        const char* message;
        const char* focus;
    };
    // Each row gives delay and interval texts, the warning expected and the field that should get
    // the focus; the last row has both out of range and shows that delay is checked first.
    const Case cases[] = {
        {"0", "10", "请输入一个 1 至 999 之间的整数。", "delay"},
        {"1000", "10", "请输入一个 1 至 999 之间的整数。", "delay"},
        {"5", "60", "请输入一个 1 至 59 之间的整数。", "interval"},
        {"5", "0", "请输入一个 1 至 59 之间的整数。", "interval"},
        {"5m", "10", "请输入一个整数。", "delay"},
        {"1000", "60", "请输入一个 1 至 999 之间的整数。", "delay"},
    };
    CDelaySetDlg dlg;
    for (const Case& c : cases) {
        ShowAndActivate(dlg);
        auto* delay = dlg.findChild<IntSpinEdit*>("delay");
        auto* interval = dlg.findChild<IntSpinEdit*>("interval");
        delay->setText(c.delay);
        interval->setText(c.interval);
        ClickButton(dlg, "Write");
        EXPECT_EQ(TakeWarning(dlg), QString::fromUtf8(c.message)) << c.delay << ' ' << c.interval;
        EXPECT_TRUE(dlg.isVisible()) << c.delay << ' ' << c.interval;
        EXPECT_TRUE(dlg.findChild<IntSpinEdit*>(c.focus)->hasFocus()) << c.delay << ' ' << c.interval;
        // A fresh dialog holds 5 and 10, and no refused write changes them.
        EXPECT_EQ(dlg.delay(), 5);
        EXPECT_EQ(dlg.interval(), 10);
        // Closes the dialog between rows so the next ShowAndActivate opens it again.
        dlg.reject();
    }

    // Typed keys reach the edit unclamped.
    ShowAndActivate(dlg);
    auto* delay = dlg.findChild<IntSpinEdit*>("delay");
    delay->setText("");
    // Typing does not clamp, so 1000 stays in the field until it is checked.
    QTest::keyClicks(delay, "1000");
    EXPECT_EQ(delay->text(), "1000");
    // Return checks the fields the same way the Write button does.
    QTest::keyClick(delay, Qt::Key_Return);
    EXPECT_EQ(TakeWarning(dlg), "请输入一个 1 至 999 之间的整数。");
    EXPECT_TRUE(dlg.isVisible());

    delay->setText("17");
    dlg.findChild<IntSpinEdit*>("interval")->setText("30");
    ClickButton(dlg, "Write");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.delay(), 17);
    EXPECT_EQ(dlg.interval(), 30);
}

TEST(DelaySetDlg, ArrowsStepWithinTheRange)
{
    CDelaySetDlg dlg;
    dlg.setValues(998, 1);
    ShowAndActivate(dlg);
    auto* delay = dlg.findChild<IntSpinEdit*>("delay");
    auto* interval = dlg.findChild<IntSpinEdit*>("interval");
    // Steps stop at the range limits: 998 + 5 gives 999, and 1 − 3 gives 1.
    delay->stepBy(5);
    EXPECT_EQ(delay->text(), "999");
    interval->stepBy(-3);
    EXPECT_EQ(interval->text(), "1");
    interval->setText("75");  // unreadable by the range: steps start from the typed value
    interval->stepBy(-1);
    // 75 stepped down by 1 would be 74, but the result is held to the 59 maximum.
    EXPECT_EQ(interval->text(), "59");
    interval->setText("x");  // no number: steps start from the last one shown
    interval->stepBy(-2);
    // Stepping from the 59 last shown gives 57.
    EXPECT_EQ(interval->text(), "57");
}

TEST(DelaySetDlg, ProbeValuesReplaceUntouchedFields)
{
    CDelaySetDlg dlg;
    dlg.setValues(30, 20);  // while closed: shown at the next opening
    ShowAndActivate(dlg);
    auto* delay = dlg.findChild<IntSpinEdit*>("delay");
    auto* interval = dlg.findChild<IntSpinEdit*>("interval");
    EXPECT_EQ(delay->text(), "30");
    EXPECT_EQ(interval->text(), "20");

    // A reply arriving after the dialog opened: untouched fields follow it, a field the
    // operator has typed in keeps the typing.
    delay->setText("");
    QTest::keyClicks(delay, "45");
    // A reply arriving while open changes only the field the operator has not typed in, so delay
    // keeps 45 and interval becomes 15.
    dlg.setValues(60, 15);
    EXPECT_EQ(delay->text(), "45");
    EXPECT_EQ(interval->text(), "15");

    ClickButton(dlg, "Write");
    // Write stores what the fields show, mixing typed and probe values.
    EXPECT_EQ(dlg.delay(), 45);
    EXPECT_EQ(dlg.interval(), 15);
}

TEST(InforDlg, ShowsTheProbeInformationAndClosesWithEnterOrEscape)
{
    CInforDlg dlg;
    dlg.setInfo(orv::device::examples::DuvovProbe());
    // Reads a field by object name; the texts match MakeProbeInfoTexts for the same example probe.
    const auto text = [&](const char* name) { return dlg.findChild<QLineEdit*>(name)->text(); };
    EXPECT_EQ(text("probeNo"), "DUVOV0012");
    EXPECT_EQ(text("probeType"), "DUVOV");
    EXPECT_EQ(text("sampleDelay"), "5分");
    EXPECT_EQ(text("sampleInterval"), "10秒");
    EXPECT_EQ(text("memory"), "10081");
    EXPECT_EQ(text("batteryVoltage"), "7.30");
    EXPECT_EQ(text("storage"), "4000");
    EXPECT_EQ(text("batteryPower"), "65%");
    // 4000 of the DUVOV probe's 10081 records is 39.7%, shown as 39.
    EXPECT_EQ(dlg.findChild<QProgressBar*>("storageBar")->value(), 39);
    EXPECT_EQ(dlg.findChild<QProgressBar*>("powerBar")->value(), 65);
    // The dialog has no push buttons, so only keys close it.
    EXPECT_TRUE(dlg.findChildren<QPushButton*>().isEmpty());

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        ShowAndActivate(dlg);
        // Sends the key to the widget holding the focus when there is one, otherwise to the dialog
        // itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg, key);
        EXPECT_FALSE(dlg.isVisible()) << key;
    }
}

TEST(RealDisDlg, ShowsSamplesAndTellsWhenItCloses)
{
    CRealDisDlg dlg;
    QSignalSpy closed(&dlg, &CRealDisDlg::closed);

    ShowAndActivate(dlg);
    // Large type, made smaller only as far as the screen needs.
    const QSize screen = dlg.screen()->availableGeometry().size();
    EXPECT_LE(dlg.width(), screen.width());
    EXPECT_LE(dlg.height(), screen.height());
    EXPECT_GE(dlg.font().pointSize(), 10);
    EXPECT_LE(dlg.font().pointSize(), 36);
    if (screen.width() >= 1600 && screen.height() >= 1000) {
        EXPECT_EQ(dlg.font().pointSize(), 36);
    }
    dlg.ShowSample(orv::device::examples::LiveSample());
    EXPECT_EQ(dlg.findChild<QLineEdit*>("INC")->text(), "3.14");
    EXPECT_EQ(dlg.findChild<QLineEdit*>("GT")->text(), "0.9999");
    EXPECT_EQ(dlg.findChild<QLineEdit*>("TEMP")->text(), "25.3");
    // Only the horizontal centring bit is compared, so the vertical alignment may be anything.
    EXPECT_EQ(dlg.findChild<QLineEdit*>("INC")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    // Each way of closing emits closed once; the spy counts one per close across the three
    // showings.
    EXPECT_EQ(closed.count(), 1);

    // A new showing waits for a new sample instead of showing the old one as live.
    ShowAndActivate(dlg);
    // Reopening clears the fields instead of keeping the last sample.
    EXPECT_EQ(dlg.findChild<QLineEdit*>("INC")->text(), "");
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 2);

    ShowAndActivate(dlg);
    dlg.close();  // the close box
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(closed.count(), 3);
}

TEST(RtcProbeDlg, TimersPollAndStopWhenTheDialogCloses)
{
    CRtcProbeDlg dlg;
    const QDateTime now(QDate(2024, 3, 15), QTime(10, 20, 30));
    // An injected clock returns a fixed time so the shown text can be compared exactly.
    dlg.setClock([now] { return now; });
    QSignalSpy probePolls(&dlg, &CRtcProbeDlg::probeTimeRequested);
    QSignalSpy syncPolls(&dlg, &CRtcProbeDlg::syncTimeRequested);
    QSignalSpy probeSets(&dlg, &CRtcProbeDlg::probeClockSetRequested);
    QSignalSpy syncSets(&dlg, &CRtcProbeDlg::syncClockSetRequested);
    auto* current = dlg.findChild<QLineEdit*>("currentTime");
    auto* device = dlg.findChild<QLineEdit*>("deviceTime");

    ShowAndActivate(dlg);
    EXPECT_TRUE(Running(dlg, "clockTimer"));
    EXPECT_FALSE(Running(dlg, "probeReadTimer"));
    // The current-time field stays empty until the clock timer ticks.
    EXPECT_EQ(current->text(), "");  // until the first tick
    Fire(dlg, "clockTimer");
    EXPECT_EQ(current->text(), "2024/03/15 -- 10:20:30");

    ClickButton(dlg, "Read Probe Time");
    ClickButton(dlg, "Read Synchronizer Time");
    // The read buttons only start the polling timers; no poll signal is emitted at the click.
    EXPECT_TRUE(Running(dlg, "probeReadTimer"));
    EXPECT_TRUE(Running(dlg, "syncReadTimer"));
    EXPECT_EQ(probePolls.count(), 0);  // the first poll comes with the first tick
    Fire(dlg, "probeReadTimer");
    Fire(dlg, "syncReadTimer");
    Fire(dlg, "probeReadTimer");
    // Two probe ticks and one synchronizer tick give two and one poll requests.
    EXPECT_EQ(probePolls.count(), 2);
    EXPECT_EQ(syncPolls.count(), 1);

    ClickButton(dlg, "Calibrate Probe Time");
    ClickButton(dlg, "Calib Synchronizer Time");
    ASSERT_EQ(probeSets.count(), 1);
    ASSERT_EQ(syncSets.count(), 1);
    // The set request carries the injected clock's time as a CivilTime.
    const auto sent = probeSets.at(0).at(0).value<orv::CivilTime>();
    EXPECT_EQ(std::tie(sent.year, sent.month, sent.day, sent.hour, sent.minute, sent.second),
              std::make_tuple(2024, 3, 15, 10, 20, 30));

    dlg.ShowDeviceTime({2024, 3, 15, 10, 20, 31});
    EXPECT_EQ(device->text(), "2024/03/15 -- 10:20:31");

    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    // Escape stops all three timers, so no polling continues behind a closed dialog.
    for (const char* t : {"clockTimer", "probeReadTimer", "syncReadTimer"})
        EXPECT_FALSE(dlg.findChild<QTimer*>(t)->isActive()) << t;

    // Opened again: empty fields, only the clock ticking.
    ShowAndActivate(dlg);
    // Reopening clears the device time read before, and only the clock timer starts.
    EXPECT_EQ(device->text(), "");
    EXPECT_TRUE(Running(dlg, "clockTimer"));
    EXPECT_FALSE(Running(dlg, "probeReadTimer"));
    dlg.close();
    EXPECT_FALSE(dlg.findChild<QTimer*>("clockTimer")->isActive());
}

TEST(RtcProbeDlg, ReadTimerReallyTicks)
{
    CRtcProbeDlg dlg;
    QSignalSpy probePolls(&dlg, &CRtcProbeDlg::probeTimeRequested);
    ShowAndActivate(dlg);
    ClickButton(dlg, "Read Probe Time");
    // Waits through a real event loop; 1500 ms leaves room for one tick at the 1000 ms interval.
    EXPECT_TRUE(probePolls.wait(1500));
    dlg.close();
}

// Every label, button and filled field shows its whole text inside the dialog.
TEST(DeviceDialogs, NothingIsClipped)
{
    CComSetDlg com;
    // The long port name, 999/59, a gt of −1234.5678 and a magnetic azimuth of 359.9 give the
    // widest texts the dialogs must fit.
    com.setPortNames({"/dev/ttyS0", "/dev/serial/by-id/usb-0403_6001-probe-adapter-if00-port0"});
    com.setPortNumber(2);
    CDelaySetDlg delay;
    delay.setValues(999, 59);
    CInforDlg info;
    info.setInfo(orv::device::examples::DuvovProbe());
    CRealDisDlg real;
    orv::SensorSample wide = orv::device::examples::LiveSample();
    wide.gt = -1234.5678f;
    wide.magAzi = 359.9f;
    CRtcProbeDlg rtc;
    rtc.setClock([] { return QDateTime(QDate(2024, 12, 28), QTime(23, 59, 58)); });

    for (QDialog* dlg : std::initializer_list<QDialog*>{&com, &delay, &info, &real, &rtc}) {
        ShowAndActivate(*dlg);
        // Values are filled after showing because the live dialog clears its fields each time it
        // is shown, and the clock field fills only on a tick.
        if (dlg == &real) real.ShowSample(wide);
        if (dlg == &rtc) {
            Fire(rtc, "clockTimer");
            rtc.ShowDeviceTime({2024, 12, 28, 23, 59, 58});
        }
        const QString title = dlg->windowTitle();
        const QRect inside = dlg->rect();
        for (QWidget* w : dlg->findChildren<QWidget*>()) {
            // Skips hidden widgets and those in other top-level windows, such as an open message
            // box.
            if (!w->isVisible() || w->window() != dlg) continue;
            // Maps the widget's origin into dialog coordinates so nested widgets are checked
            // against the dialog's own rectangle.
            const QRect r(w->mapTo(dlg, QPoint(0, 0)), w->size());
            EXPECT_TRUE(inside.contains(r)) << title.toStdString() << ": " << w->metaObject()->className();
            QString text;
            int room = w->width();
            if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                text = b->text();
                // Buttons and line edits lose 8 pixels to their frame and padding before the text
                // is measured.
                room -= 8;
            }
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                text = e->text();
                room -= 8;
            }
            EXPECT_LE(w->fontMetrics().horizontalAdvance(text), room)
                << title.toStdString() << ": \"" << text.toStdString() << '"';
        }
        // Closes each dialog before the next is shown.
        dlg->reject();
    }
}
