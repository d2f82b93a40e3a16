// Rig Information, Auto Depth and Data Modify: their field rules, their values kept
// between showings, and what their commands do to the survey.

#include <QLineEdit>
#include <QPushButton>

#include "app_fixture.h"
#include "command_ids.h"
#include "dialogs/data_modify_dlg.h"
#include "dialogs/depth_calc_dlg.h"
#include "dialogs/number_field.h"
#include "dialogs/well_input_dlg.h"
#include "orv/view/survey_list.h"

namespace orv::app::test {
namespace {

using orv::view::Column;

// The message box a dialog shows over itself, closed after reading.
QString TakeDialogMessage(QDialog* dialog, QString* caption = nullptr)
{
    // Reads the newest message box the dialog parented; returns an empty string when there is
    // none, so a check against a message also fails if no box appeared. processEvents lets the
    // closed box finish going away before the caller's next click.
    const QList<QMessageBox*> boxes = dialog->findChildren<QMessageBox*>();
    if (boxes.isEmpty()) return {};
    QMessageBox* box = boxes.last();
    const QString text = box->text();
    if (caption) *caption = box->windowTitle();
    box->close();
    QApplication::processEvents();
    return text;
}

class DataDialogsTest : public FrameTest
{
protected:
    // Four records, all at inc 178, magAzi 359, gtf 10 and gt 1, so each test can trace its
    // arithmetic from the same start.
    void SetUp() override
    {
        FrameTest::SetUp();
        orv::Survey survey;
        for (int i = 0; i < 4; ++i) {
            orv::SurveyRecord r;
            r.inc = 178.0f;
            r.magAzi = 359.0f;
            r.gtf = 10.0f;
            r.gt = 1.0f;
            // With i % 2, records 1 and 3 are selected and 0 and 2 are not, so each test can see
            // that the commands change only selected rows.
            r.selected = i % 2;  // records 1 and 3 are stations
            survey.records.push_back(r);
        }
        survey.sampleInterval = 10;
        doc.ReplaceSurvey(survey);
        // Rebuilds the list from the replaced survey so cellText reads the new records.
        view().OnUpdate();
    }
};

TEST_F(DataDialogsTest, RigInformationRefusesBadDeclinationsAndCopiesTheNumbers)
{
    CWellInputDlg& dlg = frame->wellInputDlg();
    QString message, caption;
    bool stayedOpen = false;
    // Three tries in one showing: 360.5 is out of range, "east" is not a number, and " -12.5 deg"
    // is taken by its leading number, which closes the dialog.
    auto seen = HandleNextModal<CWellInputDlg>([&](CWellInputDlg* d) {
        d->rigEdit()->setText(QStringLiteral("Rig 40"));
        d->wellEdit()->setText(QStringLiteral("W-3"));
        d->declinationEdit()->setText(QStringLiteral("360.5"));
        d->yesButton()->click();
        message = TakeDialogMessage(d, &caption);
        stayedOpen = d->isVisible();
        // An out-of-range YES sets the declination to 0 while the dialog stays open.
        EXPECT_EQ(d->declination(), 0.0f);

        d->declinationEdit()->setText(QStringLiteral("east"));
        d->yesButton()->click();
        EXPECT_EQ(TakeDialogMessage(d), QStringLiteral("请输入一个数字。"));

        d->declinationEdit()->setText(QStringLiteral(" -12.5 deg"));
        d->yesButton()->click();
    });
    trigger(ID_DRILLING_PARAM);
    ASSERT_TRUE(*seen);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(message, QStringLiteral("Input number between -360 and 360"));
    EXPECT_EQ(caption, QStringLiteral("Error"));
    EXPECT_EQ(dlg.declination(), -12.5f);
    EXPECT_EQ(doc.survey().rigNo, u"Rig 40");
    EXPECT_EQ(doc.survey().wellNo, u"W-3");
    EXPECT_TRUE(doc.isModified());

    // Shown again with the values kept; CANCEL after an out-of-range YES leaves 0.
    QString shown;
    // The second showing starts from the kept text, and -360.01 is just past the lower bound.
    seen = HandleNextModal<CWellInputDlg>([&](CWellInputDlg* d) {
        shown = d->declinationEdit()->text();
        d->declinationEdit()->setText(QStringLiteral("-360.01"));
        d->yesButton()->click();
        TakeDialogMessage(d);
        d->reject();
    });
    trigger(ID_DRILLING_PARAM);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(shown, QStringLiteral("-12.5"));
    // The 0 is still there after CANCEL.
    EXPECT_EQ(dlg.declination(), 0.0f);
}

TEST_F(DataDialogsTest, AutoDepthAssignsDepthsToTheStationsAndRebuildsTheList)
{
    // "9.5m" is read as 9.5; the next showing shows the plain number.
    auto seen = HandleNextModal<CDepthCalcDlg>([](CDepthCalcDlg* d) {
        d->initialDepthEdit()->setText(QStringLiteral("1000"));
        d->segmentLengthEdit()->setText(QStringLiteral("9.5m"));
        d->yesButton()->click();
    });
    trigger(ID_AUTO_DEPTH);
    ASSERT_TRUE(*seen);
    const auto& records = doc.survey().records;
    EXPECT_EQ(records[0].md, 0.0f);
    // Record 0 is not selected and keeps md 0; selected record 1 gets the initial depth 1000, and
    // selected record 3 gets 1000 - 9.5 = 990.5.
    EXPECT_EQ(records[1].md, 1000.0f);
    EXPECT_EQ(records[3].md, 990.5f);
    // The list shows md with two decimals.
    EXPECT_EQ(view().cellText(3, Column::kColMd), "990.50");

    // A field without a number keeps the dialog open and the depths as they were.
    seen = HandleNextModal<CDepthCalcDlg>([](CDepthCalcDlg* d) {
        EXPECT_EQ(d->segmentLengthEdit()->text(), QStringLiteral("9.5"));
        // An empty field is refused as not a number.
        d->initialDepthEdit()->setText(QString());
        d->yesButton()->click();
        EXPECT_EQ(TakeDialogMessage(d), QStringLiteral("请输入一个数字。"));
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    trigger(ID_AUTO_DEPTH);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(records[3].md, 990.5f);
}

TEST_F(DataDialogsTest, DataModifyAddsTheCompensationsToTheStationsEachTimeItIsConfirmed)
{
    QStringList shownSecondTime;
    for (int round = 0; round < 2; ++round) {
        // Round 0 fills four compensations; round 1 reads all seven fields as kept and changes
        // only INC to 1, so the AZI, GTF and GT values are added a second time.
        auto seen = HandleNextModal<CDataModifyDlg>([&, round](CDataModifyDlg* d) {
            if (round == 0) {
                d->field(0)->setText(QStringLiteral("5"));      // INC
                d->field(1)->setText(QStringLiteral("2"));      // AZI
                d->field(2)->setText(QStringLiteral("-20"));    // GTF
                d->field(4)->setText(QStringLiteral("0.1 g"));  // GT
            } else {
                for (int i = 0; i < 7; ++i) shownSecondTime << d->field(i)->text();
                d->field(0)->setText(QStringLiteral("1"));
            }
            d->yesButton()->click();
        });
        // Alt+Shift+S opens the Data Modify dialog; pressKeys first makes the frame the active
        // window, because the keys reach the commands only while it is.
        pressKeys(Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
        ASSERT_TRUE(*seen) << round;
    }
    // Untouched fields show 0, and "0.1 g" comes back as "0.1".
    EXPECT_EQ(shownSecondTime, (QStringList{"5", "2", "-20", "0", "0.1", "0", "0"}));
    const auto& records = doc.survey().records;
    // 178 + 5 folds to 177, then + 1 gives 178.
    EXPECT_FLOAT_EQ(records[1].inc, 178.0f);
    EXPECT_FLOAT_EQ(records[1].magAzi, 3.0f);  // 359 + 2 + 2, over 360
    // 10 - 40 = -30, which wraps to 330.
    EXPECT_FLOAT_EQ(records[1].gtf, 330.0f);   // 10 - 20 - 20
    // 1 + 0.1 + 0.1.
    EXPECT_FLOAT_EQ(records[1].gt, 1.2f);
    EXPECT_EQ(records[0].inc, 178.0f);  // not a station: untouched
    EXPECT_EQ(records[0].gt, 1.0f);
    // AZI is shown with one decimal.
    EXPECT_EQ(view().cellText(1, Column::kColMagAzi), "3.0");
}

// Every number field takes only a finite value its stored type holds; a refused field
// keeps the dialog open, says so, and takes the focus with its text selected.
TEST_F(DataDialogsTest, NumberFieldsRefuseWhatTheSurveyCannotKeep)
{
    // Infinities, NaN, 1e39 and 1e300 (past the float range), 1e999 (past the double range), empty
    // text and a word: the same refused text goes to the Auto Depth segment length and to the Data
    // Modify GT field.
    const QString refused[] = {QStringLiteral("inf"),
                               QStringLiteral("-INF"),
                               QStringLiteral("nan"),
                               QStringLiteral("1e39"),
                               QStringLiteral("1e300"),
                               QStringLiteral("1e999"),
                               QString(),
                               QStringLiteral("deep")};
    for (const QString& text : refused) {
        auto seen = HandleNextModal<CDepthCalcDlg>([&](CDepthCalcDlg* d) {
            d->initialDepthEdit()->setText(QStringLiteral("1000"));
            d->segmentLengthEdit()->setText(text);
            d->yesButton()->click();
            EXPECT_EQ(TakeDialogMessage(d), QStringLiteral("请输入一个数字。")) << text.toStdString();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->focusWidget(), d->segmentLengthEdit()) << text.toStdString();
            // The whole refused text is selected, so typing replaces it.
            EXPECT_EQ(d->segmentLengthEdit()->selectedText(), text);
            d->reject();
        });
        trigger(ID_AUTO_DEPTH);
        ASSERT_TRUE(*seen);

        seen = HandleNextModal<CDataModifyDlg>([&](CDataModifyDlg* d) {
            d->field(4)->setText(text);  // GT
            d->yesButton()->click();
            EXPECT_EQ(TakeDialogMessage(d), QStringLiteral("请输入一个数字。")) << text.toStdString();
            EXPECT_EQ(d->focusWidget(), d->field(4));
            d->reject();
        });
        trigger(ID_DATA_MODIFY);
        ASSERT_TRUE(*seen);
    }
    // After every refusal, no record has changed and the document is not marked modified.
    for (const auto& r : doc.survey().records) {
        EXPECT_EQ(r.md, 0.0f);
        EXPECT_EQ(r.gt, 1.0f);
    }
    EXPECT_FALSE(doc.isModified());

    // Each value fits a float, the depth of the second station does not: nothing changes.
    auto seen = HandleNextModal<CDepthCalcDlg>([&](CDepthCalcDlg* d) {
        // Both values fit a float, but the second station's depth is 3e38 - (-3e38) = 6e38, past
        // the float range; record 4 in the message is index 3.
        d->initialDepthEdit()->setText(QStringLiteral("3e38"));
        d->segmentLengthEdit()->setText(QStringLiteral("-3e38"));
        d->yesButton()->click();
    });
    trigger(ID_AUTO_DEPTH);
    ASSERT_TRUE(*seen);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("The values give numbers too large to keep (record 4)")));
    // The overflow leaves every depth as it was, not only the failing record's.
    for (const auto& r : doc.survey().records) EXPECT_EQ(r.md, 0.0f);
    EXPECT_FALSE(doc.isModified());
}

// Reopened, a dialog starts on its first field with the text selected, so Enter confirms
// what is shown rather than pressing the button that had the focus last.
TEST_F(DataDialogsTest, DialogsReopenOnTheirFirstFieldSelected)
{
    auto seen = HandleNextModal<CDepthCalcDlg>([](CDepthCalcDlg* d) {
        // Moves the focus to the last push button before closing, so the next showing must set the
        // focus itself.
        d->findChildren<QPushButton*>().last()->setFocus();  // CANCEL
        d->reject();
    });
    trigger(ID_AUTO_DEPTH);
    ASSERT_TRUE(*seen);
    QString focused, selected;
    seen = HandleNextModal<CDepthCalcDlg>([&](CDepthCalcDlg* d) {
        // The focus is read inside the handler, while the dialog is still up.
        focused = QApplication::focusWidget() == d->initialDepthEdit() ? QStringLiteral("initial") : QString();
        selected = d->initialDepthEdit()->selectedText();
        d->reject();
    });
    trigger(ID_AUTO_DEPTH);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(focused, QStringLiteral("initial"));
    // "0" is the initial depth a fresh dialog holds.
    EXPECT_EQ(selected, QStringLiteral("0"));

    seen = HandleNextModal<CDataModifyDlg>([&](CDataModifyDlg* d) {
        // Data Modify opens on its first field with its text selected.
        EXPECT_EQ(QApplication::focusWidget(), d->field(0));
        EXPECT_EQ(d->field(0)->selectedText(), QStringLiteral("0"));
        d->reject();
    });
    trigger(ID_DATA_MODIFY);
    ASSERT_TRUE(*seen);
    seen = HandleNextModal<CWellInputDlg>([&](CWellInputDlg* d) {
        // Rig Information opens with the focus on its rig field.
        EXPECT_EQ(QApplication::focusWidget(), d->rigEdit());
        d->reject();
    });
    trigger(ID_DRILLING_PARAM);
    ASSERT_TRUE(*seen);
}

}  // namespace
}  // namespace orv::app::test
