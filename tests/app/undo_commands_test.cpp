// Undo and redo of every edit of the survey: each gives back the survey byte for byte,
// the DATA menu's UNDO and REDO say what they act on, and the modified flag is the
// history's clean state.

// The simulator's headers come before any Qt header (they use a name Qt defines as a macro).
#include "orv/sim/scenario.h"
#include "orv/test/sim_line.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUndoStack>

#include <functional>

#include "app_fixture.h"
#include "command_ids.h"
#include "dialogs/data_modify_dlg.h"
#include "dialogs/depth_calc_dlg.h"
#include "dialogs/number_field.h"
#include "dialogs/well_input_dlg.h"
#include "orv/device/port_list.h"
#include "orv/view/survey_list.h"
#include "orv/view/survey_list_model.h"
#include "status_panes.h"

namespace orv::app::test {
namespace {

using orv::view::Column;

// Records that tell every field apart, with stored bytes no edit would compute: a
// reserved area, a float that is no sum of the compensation steps, matched flags.
orv::Survey EditableSurvey()
{
    orv::Survey s;
    s.rigNo = u"R-7";
    s.wellNo = u"W12";
    s.probeNo = u"P0012";
    s.sampleDelay = 5;
    s.sampleInterval = 10;
    for (int i = 0; i < 5; ++i) {
        orv::SurveyRecord r;
        r.selected = i % 2;  // rows 1 and 3 are stations
        r.matched = i >= 3 ? 1 : 0;
        r.inc = 359.9f - 0.1f * float(i);
        r.magAzi = 0.3f + float(i);
        r.gtf = 123.456789f;
        r.mtf = 1e-7f;
        r.gt = 1.00004f;
        r.mt = 0.5f;
        r.dip = -60.1f;
        r.md = 100.125f + float(i);
        r.time = orv::MakeDateTime(2024, 3, 1, 8, 0, i);
        r.reserved[0] = 0xA5;
        r.reserved[23] = std::uint8_t(i + 1);
        s.records.push_back(r);
    }
    return s;
}

class UndoCommandsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        doc.ReplaceSurvey(EditableSurvey());
        view().OnUpdate();
    }

    QByteArray savedBytes(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_FALSE(doc.OnSaveDocument(path).has_value()) << name.toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QAction* undoItem() const { return frame->action(ID_DATA_UNDO); }
    QAction* redoItem() const { return frame->action(ID_DATA_REDO); }

    void clickCheckBox(int row)
    {
        const QRect box = view().checkBoxRect(row);
        ASSERT_FALSE(box.isEmpty());
        QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, box.center());
    }

    // Opens the depth editor of a row with a double click and types into it, leaving it open.
    void typeDepth(int row, const QString& text)
    {
        const QRect cell = view().visualRect(view().model()->index(row, Column::kColMd));
        QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view().viewport(), Qt::LeftButton, {}, cell.center());
        QLineEdit* editor = nullptr;  // the one open, not one closed earlier and not yet deleted
        for (QLineEdit* edit : view().viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible()) editor = edit;
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
    }

    template <typename D>
    void confirmDialog(int command, std::function<void(D*)> fill)
    {
        auto seen = HandleNextModal<D>([fill](D* d) {
            fill(d);
            d->yesButton()->click();
        });
        trigger(command);
        ASSERT_TRUE(*seen) << command;
    }
};

TEST_F(UndoCommandsTest, EveryEditUndoesAndRedoesToTheSameBytes)
{
    struct EditKind {
        const char* undoText;
        std::function<void()> edit;
    };
    const EditKind kinds[] = {
        {"UNTICK RECORD 1", [this] { clickCheckBox(1); }},
        {"TICK RECORD 2", [this] { clickCheckBox(2); }},
        {"MD OF RECORD 3",
         [this] {
             auto* model = view().listModel();
             ASSERT_TRUE(model->setData(model->index(3, Column::kColMd), QStringLiteral("1234.5 m"), Qt::EditRole));
         }},
        {"AUTO DEPTH",
         [this] {
             confirmDialog<CDepthCalcDlg>(ID_AUTO_DEPTH, [](CDepthCalcDlg* d) {
                 d->initialDepthEdit()->setText(QStringLiteral("1000"));
                 d->segmentLengthEdit()->setText(QStringLiteral("9.5"));
             });
         }},
        {"DATA MODIFY",
         [this] {
             confirmDialog<CDataModifyDlg>(ID_DATA_MODIFY, [](CDataModifyDlg* d) {
                 for (int i = 0; i < 7; ++i) d->field(i)->setText(QStringLiteral("0.37"));
             });
         }},
        {"SEL ALL", [this] { trigger(ID_SEL_ALL); }},
        {"SEL NONE", [this] { trigger(ID_SEL_NONE); }},
        {"REVERSE SEL", [this] { trigger(ID_REVERSE_SEL); }},
        {"DISP AUTO SEL", [this] { trigger(ID_DISP_AUTO_SEL); }},
        {"DRILLING PARAM",
         [this] {
             confirmDialog<CWellInputDlg>(ID_DRILLING_PARAM, [](CWellInputDlg* d) {
                 d->rigEdit()->setText(QStringLiteral("Rig 40"));
                 d->wellEdit()->setText(QStringLiteral("W-3"));
             });
         }},
    };
    for (const EditKind& kind : kinds) {
        SCOPED_TRACE(kind.undoText);
        doc.ReplaceSurvey(EditableSurvey());
        view().OnUpdate();
        const QByteArray before = savedBytes(QStringLiteral("before.DVM"));
        ASSERT_FALSE(undoItem()->isEnabled());

        kind.edit();
        EXPECT_TRUE(doc.isModified());
        EXPECT_EQ(undoItem()->text(), QStringLiteral("UNDO %1\tCtrl+Z").arg(QLatin1String(kind.undoText)));
        ASSERT_TRUE(undoItem()->isEnabled());
        const QByteArray edited = savedBytes(QStringLiteral("A.DVM"));
        EXPECT_NE(edited, before);

        undoItem()->trigger();
        EXPECT_TRUE(doc.isModified());  // A is saved, this is not
        EXPECT_EQ(redoItem()->text(), QStringLiteral("REDO %1\tCtrl+Y").arg(QLatin1String(kind.undoText)));
        EXPECT_EQ(savedBytes(QStringLiteral("undone.DVM")), before);

        redoItem()->trigger();
        EXPECT_EQ(savedBytes(QStringLiteral("redone.DVM")), edited);
        EXPECT_FALSE(redoItem()->isEnabled());
        EXPECT_EQ(redoItem()->text(), QStringLiteral("REDO\tCtrl+Y"));
    }
}

TEST_F(UndoCommandsTest, ListFollowsUndoInPlaceAndRebuildsAfterDataCommands)
{
    // A tick undone shows the record's box again in its row, which stays.
    view().OnDispSel();  // rows: records 1 and 3
    clickCheckBox(0);
    EXPECT_EQ(doc.survey().records[1].selected, 0);
    EXPECT_EQ(view().rowCount(), 2);
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.survey().records[1].selected, 1);
    EXPECT_TRUE(view().isRowChecked(0));

    // A typed depth undone shows the record's depth instead of the typed text.
    auto* model = view().listModel();
    const std::string shown = view().cellText(1, Column::kColMd);
    ASSERT_TRUE(model->setData(model->index(1, Column::kColMd), QStringLiteral("77 m"), Qt::EditRole));
    EXPECT_EQ(view().cellText(1, Column::kColMd), "77 m");
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view().cellText(1, Column::kColMd), shown);
    pressKeys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc.survey().records[3].md, 77.0f);

    // SEL NONE empties the selected-only list; undoing it brings the rows back.
    trigger(ID_SEL_NONE);
    EXPECT_EQ(view().rowCount(), 0);
    trigger(ID_DATA_UNDO);
    EXPECT_EQ(view().rowCount(), 2);
    EXPECT_EQ(view().showsAll(), false);
}

// An untick undone after the selected-only list was rebuilt without that record: the
// record is a station again and comes back into the list, in its place.
TEST_F(UndoCommandsTest, UndoneUntickBringsTheRecordBackIntoTheSelectedOnlyList)
{
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse order" : "stored order");
        doc.ReplaceSurvey(EditableSurvey());
        view().OnUpdate();
        if (reverse) view().OnDispReverse();
        view().OnDispSel();  // rows: records 1 and 3
        const int row = reverse ? 1 : 0;
        ASSERT_EQ(view().RecordIndexOfRow(row), 1u);
        clickCheckBox(row);
        view().OnDispSel();  // the list without record 1
        ASSERT_EQ(view().rowCount(), 1);

        pressKeys(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(doc.survey().records[1].selected, 1);
        ASSERT_EQ(view().rowCount(), 2);
        EXPECT_EQ(view().RecordIndexOfRow(row), 1u);
        EXPECT_TRUE(view().isRowChecked(row));
        EXPECT_FALSE(view().showsAll());
        EXPECT_EQ(view().reverseOrder(), reverse);
    }
}

// A depth still being typed goes in as an edit of its own before the command that
// changes the survey, so undoing both gives back the survey as it was.
TEST_F(UndoCommandsTest, OpenDepthEditIsFinishedBeforeTheNextCommand)
{
    const QByteArray before = savedBytes(QStringLiteral("before.DVM"));
    typeDepth(3, QStringLiteral("555"));

    trigger(ID_SEL_NONE);
    ASSERT_EQ(doc.history().count(), 2);
    EXPECT_EQ(doc.history().text(0), QStringLiteral("MD OF RECORD 3"));
    EXPECT_EQ(doc.survey().records[3].md, 555.0f);
    EXPECT_EQ(doc.survey().records[3].selected, 0);
    trigger(ID_DATA_UNDO);
    trigger(ID_DATA_UNDO);
    EXPECT_EQ(savedBytes(QStringLiteral("undone.DVM")), before);
}

// A depth still being typed is part of what is saved, and of what closing asks to save.
TEST_F(UndoCommandsTest, OpenDepthEditIsSavedAndAskedAboutOnClosing)
{
    savedBytes(QStringLiteral("saved.DVM"));
    typeDepth(3, QStringLiteral("555"));
    auto asked = AnswerNextQuestion(QMessageBox::Cancel);
    frame->close();
    EXPECT_TRUE(*asked);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(doc.survey().records[3].md, 555.0f);

    typeDepth(3, QStringLiteral("666"));
    savedBytes(QStringLiteral("typed.DVM"));
    EXPECT_EQ(doc.survey().records[3].md, 666.0f);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(undoItem()->text(), QStringLiteral("UNDO MD OF RECORD 3\tCtrl+Z"));
}

TEST_F(UndoCommandsTest, ModifiedFlagIsTheHistorysCleanState)
{
    savedBytes(QStringLiteral("saved.DVM"));
    EXPECT_FALSE(doc.isModified());
    trigger(ID_SEL_ALL);
    trigger(ID_REVERSE_SEL);
    EXPECT_TRUE(doc.isModified());
    trigger(ID_DATA_UNDO);
    trigger(ID_DATA_UNDO);
    EXPECT_FALSE(doc.isModified());

    // Back at the saved state, opening a file asks nothing (a question would wait here).
    chosenFile = dir.filePath(QStringLiteral("saved.DVM"));
    trigger(ID_FILE_OPEN);
    EXPECT_EQ(fileDialogs, 1);
    // Opening is no edit: nothing is left to undo or redo.
    EXPECT_EQ(doc.history().count(), 0);
    EXPECT_FALSE(undoItem()->isEnabled());
    EXPECT_FALSE(redoItem()->isEnabled());
    EXPECT_EQ(undoItem()->text(), QStringLiteral("UNDO\tCtrl+Z"));

    // A change outside the history (what a read writes) keeps the survey modified when
    // the history is undone back to its clean state.
    trigger(ID_SEL_NONE);
    doc.SetModifiedFlag(true);
    trigger(ID_DATA_UNDO);
    EXPECT_TRUE(doc.isModified());
}

// The history keeps the newest edits only; once the saved state has dropped out of it, no
// undo leads back there, so the survey stays modified.
TEST_F(UndoCommandsTest, HistoryKeepsTheNewestEdits)
{
    savedBytes(QStringLiteral("saved.DVM"));
    for (int n = 0; n < CORVDoc::kUndoLimit + 5; ++n) trigger(n % 2 ? ID_SEL_ALL : ID_SEL_NONE);
    EXPECT_EQ(doc.history().count(), CORVDoc::kUndoLimit);
    while (doc.history().canUndo()) doc.Undo();
    EXPECT_TRUE(doc.isModified());
}

TEST_F(UndoCommandsTest, DeviceReadForgetsTheHistoryAndLeavesTheSurveyModified)
{
    savedBytes(QStringLiteral("saved.DVM"));
    trigger(ID_SEL_ALL);
    ASSERT_TRUE(undoItem()->isEnabled());

    // The engine empties the records and appends what arrives; the list follows.
    doc.DeviceReadStarting();
    EXPECT_EQ(doc.history().count(), 0);
    doc.deviceSurvey().records.clear();
    doc.DeviceRecordsReset();
    EXPECT_EQ(view().rowCount(), 0);
    doc.deviceSurvey().records.push_back(EditableSurvey().records[0]);
    doc.DeviceRecordAppended(0);
    EXPECT_EQ(view().rowCount(), 1);
    EXPECT_TRUE(doc.isModified());
    EXPECT_FALSE(undoItem()->isEnabled());

    // An edit after the read, undone, leaves the read's data still unsaved.
    trigger(ID_SEL_ALL);
    trigger(ID_DATA_UNDO);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.survey().records[0].selected, 0);
}

TEST_F(UndoCommandsTest, EditsThatChangeNothingAreNoCommands)
{
    doc.ReplaceSurvey(orv::Survey());
    for (int id : {ID_SEL_ALL, ID_SEL_NONE, ID_REVERSE_SEL, ID_DISP_AUTO_SEL}) trigger(id);
    confirmDialog<CWellInputDlg>(ID_DRILLING_PARAM, [](CWellInputDlg* d) {
        d->rigEdit()->setText(QStringLiteral("R-7"));
        d->wellEdit()->setText(QString());
    });
    EXPECT_EQ(doc.history().count(), 1);  // only the new rig number
    EXPECT_EQ(undoItem()->text(), QStringLiteral("UNDO DRILLING PARAM\tCtrl+Z"));
}

// A probe read from the simulated probe on a pseudo-terminal.
class UndoReadRoadTest : public UndoCommandsTest
{
protected:
    void SetUp() override
    {
        UndoCommandsTest::SetUp();
        line = std::make_unique<orv::device::test::SimLine>();
        scenario = line->scenario();
        frame->link().setPortList(orv::device::PortList({line->path()}));
        ASSERT_TRUE(frame->link().openPort(1));
    }

    void TearDown() override
    {
        frame->link().closePort();
        line.reset();
        UndoCommandsTest::TearDown();
    }

    orv::sim::Scenario scenario;
    std::unique_ptr<orv::device::test::SimLine> line;
};

TEST_F(UndoReadRoadTest, ReadHoldsUndoAndLeavesNothingToUndo)
{
    savedBytes(QStringLiteral("saved.DVM"));
    trigger(ID_SEL_ALL);
    ASSERT_TRUE(undoItem()->isEnabled());

    auto asked = AnswerNextQuestion(QMessageBox::No);  // the unsaved ticks may go
    trigger(ID_PROBE_READ);
    ASSERT_TRUE(*asked);
    ASSERT_TRUE(frame->readRunning());
    EXPECT_FALSE(undoItem()->isEnabled());
    EXPECT_FALSE(redoItem()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc.survey().records.size() >= 3; }, 20000));
    pressKeys(Qt::Key_Z, Qt::ControlModifier);  // held while the read runs
    EXPECT_FALSE(undoItem()->isEnabled());

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return frame->statusPanes().statusText() == QStringLiteral("Data reading finished"); }, 30000));
    EXPECT_EQ(doc.survey().records.size(), scenario.history.size());
    EXPECT_EQ(view().rowCount(), int(scenario.history.size()));
    EXPECT_EQ(doc.history().count(), 0);
    EXPECT_FALSE(undoItem()->isEnabled());
    EXPECT_TRUE(doc.isModified());

    // An edit of the read survey is undone to the survey as read, still unsaved.
    trigger(ID_SEL_ALL);
    ASSERT_TRUE(undoItem()->isEnabled());
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.survey().records.front().selected, 0);
    EXPECT_TRUE(doc.isModified());
}

}  // namespace
}  // namespace orv::app::test
