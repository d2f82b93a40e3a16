/*
 * Tests CORVView, the list of survey records, on surveys made by MakeSurvey. It checks how the
 * display commands map rows to records, and how checkbox clicks, the space bar and depth edits
 * reach the survey. It also checks how the selection commands and automatic selection change the
 * selected flags, and what Copy puts on the clipboard. Views built on a ListDocument report survey
 * changes through surveyEdited, counted with QSignalSpy. Tests that click or type first show the
 * view, so cells have real geometry.
 */
#include "orv/view/corv_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "list_document.h"
#include "orv/test/survey_builders.h"
#include "orv/view/survey_list_model.h"

namespace orv::view {
namespace {

using orv::test::MakeSurvey;
using orv::test::SelectedFlags;
using test::ListDocument;

class CORVViewTest : public ::testing::Test
{
protected:
    // Waits until the window is exposed, so mouse positions taken from cell rectangles hit the
    // drawn cells.
    void show(CORVView& view)
    {
        view.resize(1600, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    static std::vector<std::size_t> shownRecords(const CORVView& view)
    {
        std::vector<std::size_t> records;
        // 999 marks a row that shows no record, such as a sync row.
        for (int r = 0; r < view.rowCount(); ++r) records.push_back(view.RecordIndexOfRow(r).value_or(999));
        return records;
    }
    static void clickCheckBox(CORVView& view, int row)
    {
        const QRect box = view.checkBoxRect(row);
        // An empty box fails the test instead of clicking at a meaningless point.
        ASSERT_FALSE(box.isEmpty());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
    }
    static QLineEdit* openMdEditor(CORVView& view, int row)
    {
        const QRect cell = view.visualRect(view.model()->index(row, kColMd));
        // Returns the QLineEdit under the viewport after the double click, or nullptr when no
        // editor opened.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
        return view.viewport()->findChild<QLineEdit*>();
    }
    // Lets queued commits run and closed editors go away.
    static void settle()
    {
        QCoreApplication::processEvents();
        // Editors closed by a commit are deleted later, so deferred deletes must run before
        // findChild can report none.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(CORVViewTest, FourDisplayStatesMapRowsToRecordsWithTheirTexts)
{
    // The expectations take record k to show relative time 00:05:00 plus 10 s per record, MD
    // 100+k, inclination 10+k and a time stamp ending in second k; records 1 and 3 are selected.
    Survey survey = MakeSurvey(5, {1, 3});
    CORVView view(survey);
    view.OnInitialUpdate();

    // Reverse flips the order and keeps the filter, while DispAll and DispSel change only the
    // filter. After reverse, DispSel gives 3 1, and a second reverse gives 1 3.
    const struct {
        void (CORVView::*command)();
        std::vector<std::size_t> records;
    } steps[] = {
        {&CORVView::OnDispAll, {0, 1, 2, 3, 4}},
        {&CORVView::OnDispReverse, {4, 3, 2, 1, 0}},
        {&CORVView::OnDispSel, {3, 1}},
        {&CORVView::OnDispReverse, {1, 3}},
    };
    const char* relTimes[] = {"00:05:00", "00:05:10", "00:05:20", "00:05:30", "00:05:40"};
    for (const auto& step : steps) {
        (view.*step.command)();
        ASSERT_EQ(shownRecords(view), step.records);
        for (int r = 0; r < view.rowCount(); ++r) {
            const std::size_t k = step.records[r];
            const bool selected = k == 1 || k == 3;
            // The number column counts rows, not records, so it reads 0, 1 and so on in every
            // state.
            EXPECT_EQ(view.cellText(r, kColNo), std::to_string(r));
            EXPECT_EQ(view.cellText(r, kColRelTime), relTimes[k]);
            // MD is shown, with two decimals, only for selected records.
            EXPECT_EQ(view.cellText(r, kColMd), selected ? std::to_string(100 + k) + ".00" : "");
            EXPECT_EQ(view.cellText(r, kColInc), std::to_string(10 + k) + ".00");
            EXPECT_EQ(view.cellText(r, kColStdTime), "2024-03-01 08:00:0" + std::to_string(k));
            EXPECT_EQ(view.isRowChecked(r), selected);
        }
    }
    EXPECT_FALSE(view.showsAll());
    EXPECT_FALSE(view.reverseOrder());
    EXPECT_EQ(view.font().families().value(0), QStringLiteral("Tahoma"));
    // At least the given width, and wide enough for a whole time stamp in the list's font.
    EXPECT_GE(view.columnWidth(kColNo), 60);
    EXPECT_GE(view.columnWidth(kColStdTime),
              QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("2024-03-01 08:00:00")));

    // A document change brings back all records in stored order.
    view.OnDispReverse();
    view.OnUpdate();
    EXPECT_EQ(shownRecords(view), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(view.showsAll());
    EXPECT_FALSE(view.reverseOrder());
}

TEST_F(CORVViewTest, CheckBoxClickChangesTheRecordOfThatRow)
{
    // Interval 0: every record has the same relative time, so only the row itself can
    // tell which record it shows.
    ListDocument doc(MakeSurvey(5, {1, 3}));
    Survey& survey = doc.data;
    survey.sampleInterval = 0;
    CORVView view(doc);
    show(view);
    QSignalSpy edited(&view, &CORVView::surveyEdited);

    view.OnDispReverse();  // rows: 4 3 2 1 0
    // In reverse order row 2 shows record 2, so only that record's flag changes.
    clickCheckBox(view, 2);
    EXPECT_EQ(SelectedFlags(survey), (std::vector<int>{0, 1, 1, 1, 0}));
    EXPECT_TRUE(view.isRowChecked(2));
    EXPECT_EQ(view.cellText(2, kColMd), "");  // until the next rebuild
    EXPECT_EQ(view.lastClickedRow(), 2);
    EXPECT_EQ(edited.count(), 1);

    view.OnDispSel();  // rows: 3 2 1
    ASSERT_EQ(shownRecords(view), (std::vector<std::size_t>{3, 2, 1}));
    // In the selected-only reverse list row 1 is record 2 again; unticking it clears that flag.
    clickCheckBox(view, 1);
    EXPECT_EQ(SelectedFlags(survey), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(view.rowCount(), 3);  // the cleared row stays until the next rebuild
    EXPECT_FALSE(view.isRowChecked(1));
    EXPECT_EQ(view.cellText(1, kColMd), "102.00");
    EXPECT_EQ(edited.count(), 2);

    // A click beside the box changes nothing.
    const QRect cell = view.visualRect(view.model()->index(0, kColInc));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(SelectedFlags(survey), (std::vector<int>{0, 1, 0, 1, 0}));
    // A click beside the box still becomes the last clicked row.
    EXPECT_EQ(view.lastClickedRow(), 0);
}

TEST_F(CORVViewTest, SpaceBarTogglesTheBoxButNoRecord)
{
    ListDocument doc(MakeSurvey(3, {}));
    Survey& survey = doc.data;
    CORVView view(doc);
    show(view);
    QSignalSpy edited(&view, &CORVView::surveyEdited);
    view.RefreshList();

    view.setFocus();
    view.setCurrentIndex(view.model()->index(1, kColCheck));
    // The space bar only toggles the shown box; no flag changes and no surveyEdited is emitted.
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(view.isRowChecked(1));
    view.setCurrentIndex(view.model()->index(0, kColGtf));  // from any cell of the row
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(view.isRowChecked(0));
    EXPECT_EQ(SelectedFlags(survey), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(edited.count(), 0);

    // A later click on another box is still the operator's and acts on its own row only.
    clickCheckBox(view, 2);
    EXPECT_EQ(SelectedFlags(survey), (std::vector<int>{0, 0, 1}));
}

TEST_F(CORVViewTest, MdEditWritesTheTypedDepthIntoTheRowsRecord)
{
    ListDocument doc(MakeSurvey(5, {0, 2, 3}));
    Survey& survey = doc.data;
    CORVView view(doc);
    show(view);
    QSignalSpy edited(&view, &CORVView::surveyEdited);

    view.OnDispReverse();
    view.OnDispSel();  // rows: 3 2 0
    // Row 2 of rows 3 2 0 is record 0, whose MD 100.00 fills the editor.
    QLineEdit* editor = openMdEditor(view, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("100.00"));
    editor->setText(QStringLiteral("1234.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Runs the queued commit before the survey is checked.
    settle();

    EXPECT_EQ(survey.records[0].md, 1234.5f);
    EXPECT_EQ(survey.records[3].md, 103.0f);
    // The cell now shows "1234.5" as typed, not the two-decimal form that freshly built rows use.
    EXPECT_EQ(view.cellText(2, kColMd), "1234.5");
    EXPECT_EQ(edited.count(), 1);

    // Unticked rows and other columns open no editor.
    view.OnDispAll();  // reverse, all: row 3 shows record 1 (not selected)
    EXPECT_EQ(openMdEditor(view, 3), nullptr);
    // A double click on the inclination column opens no editor either.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(1, kColInc)).center());
    EXPECT_EQ(view.viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(CORVViewTest, OpenDepthEditIsKeptWhenTheListIsRebuilt)
{
    ListDocument doc(MakeSurvey(4, {1, 2}));
    Survey& survey = doc.data;
    CORVView view(doc);
    show(view);

    view.OnDispReverse();  // rows: 3 2 1 0
    // Row 1 of rows 3 2 1 0 is record 2; the text is typed but not confirmed.
    QLineEdit* editor = openMdEditor(view, 1);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("77.25"));
    view.OnDispReverse();  // rows: 0 1 2 3; the depth goes to the record it was typed for
    settle();

    EXPECT_EQ(survey.records[2].md, 77.25f);
    // Record 1, which row 1 shows after the rebuild, keeps its depth.
    EXPECT_EQ(survey.records[1].md, 101.0f);
    EXPECT_EQ(view.cellText(2, kColMd), "77.25");
    EXPECT_EQ(view.viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(CORVViewTest, SelectionCommandsActOnEveryRecord)
{
    ListDocument doc(MakeSurvey(4, {2}));
    Survey& survey = doc.data;
    CORVView view(doc);
    QSignalSpy edited(&view, &CORVView::surveyEdited);
    view.OnDispSel();
    ASSERT_EQ(view.rowCount(), 1);

    view.OnSelAll();
    // With every record selected, the selected-only list holds all four in stored order.
    EXPECT_EQ(shownRecords(view), (std::vector<std::size_t>{0, 1, 2, 3}));
    for (int r = 0; r < 4; ++r) {
        EXPECT_TRUE(view.isRowChecked(r));
        EXPECT_EQ(view.cellText(r, kColMd), std::to_string(100 + r) + ".00");
    }
    EXPECT_EQ(edited.count(), 1);
    view.OnSelAll();  // nothing left to change
    EXPECT_EQ(edited.count(), 1);

    // Changed directly, not through the view, so this change emits no surveyEdited.
    survey.records[1].selected = 0;
    // Each flag flips: 1 0 1 1 becomes 0 1 0 0, and the list still shows only selected records.
    view.OnReverseSel();
    EXPECT_EQ(SelectedFlags(survey), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(shownRecords(view), (std::vector<std::size_t>{1}));
    view.OnSelNone();
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_EQ(SelectedFlags(survey), (std::vector<int>{0, 0, 0, 0}));
    // Three signals: the first OnSelAll, OnReverseSel and OnSelNone.
    EXPECT_EQ(edited.count(), 3);
}

TEST_F(CORVViewTest, AutoSelectionShowsExactlyTheMatchedRecords)
{
    ListDocument doc(MakeSurvey(5, {0, 3}));
    Survey& survey = doc.data;  // selected by hand
    survey.records[1].matched = 1;
    survey.records[3].matched = 1;
    // A matched value of 2 counts as matched too.
    survey.records[4].matched = 2;
    CORVView view(doc);
    QSignalSpy edited(&view, &CORVView::surveyEdited);
    view.OnDispReverse();

    // The second run must give the same flags and rows and emit nothing.
    for (int run = 0; run < 2; ++run) {
        view.OnDispAutoSel();
        // The hand selection of records 0 and 3 is replaced: record 0 is cleared, and 1 and 4 are
        // added.
        EXPECT_EQ(SelectedFlags(survey), (std::vector<int>{0, 1, 0, 1, 1}));
        // Automatic selection keeps the reverse order and switches to showing selected records
        // only.
        EXPECT_EQ(shownRecords(view), (std::vector<std::size_t>{4, 3, 1}));
        EXPECT_EQ(view.cellText(0, kColNo), "0");
        EXPECT_EQ(view.cellText(0, kColRelTime), "00:05:40");
        EXPECT_EQ(view.cellText(2, kColMd), "101.00");
        EXPECT_FALSE(view.showsAll());
        EXPECT_TRUE(view.reverseOrder());
    }
    EXPECT_EQ(edited.count(), 1);  // the second run changed nothing

    view.OnDispAll();
    EXPECT_EQ(view.rowCount(), 5);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(view.isRowChecked(r), r != 2 && r != 4) << r;  // rows show records 4..0

    for (auto& r : survey.records) r.matched = 0;
    view.OnDispAutoSel();
    // With nothing matched, automatic selection clears every flag and empties the list.
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_EQ(SelectedFlags(survey), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(CORVViewTest, RowsArriveOneByOneDuringReads)
{
    Survey survey = MakeSurvey(0);
    CORVView view(survey);
    view.OnInitialUpdate();

    Survey source = MakeSurvey(3, {1});
    for (std::size_t k = 0; k < 3; ++k) {
        survey.records.push_back(source.records[k]);
        // The record is pushed first because the row is built from survey.records at that index.
        view.AddRecordRow(k);
    }
    EXPECT_EQ(shownRecords(view), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(view.cellText(2, kColRelTime), "00:05:20");

    view.DeleteAllRows();
    // After setDisplay(false, false), AddRecordRow skips unselected records, so of records 0 to 2
    // only record 1 gets a row.
    view.setDisplay(false, false);
    for (std::size_t k = 0; k < 3; ++k) view.AddRecordRow(k);
    EXPECT_EQ(shownRecords(view), (std::vector<std::size_t>{1}));

    survey.syncRecords = {SyncRecord{1, 1, MakeDateTime(2024, 3, 1, 9, 0, 0)},
                          SyncRecord{2, 1, MakeDateTime(2024, 3, 1, 9, 5, 0)}};
    view.DeleteAllRows();
    view.AddSyncRow(0);
    view.AddSyncRow(1);
    // Removes the second sync row; the remaining row maps to no record and shows its sync time.
    view.DeleteLastRow();
    ASSERT_EQ(view.rowCount(), 1);
    EXPECT_EQ(view.RecordIndexOfRow(0), std::nullopt);
    EXPECT_EQ(view.cellText(0, kColStdTime), "2024-03-01 09:00:00");
}

TEST_F(CORVViewTest, CopyPutsTheSelectedRowsOnTheClipboardForASpreadsheet)
{
    Survey survey = MakeSurvey(4, {2});
    CORVView view(survey);
    show(view);
    view.OnUpdate();

    // The context menu: Copy works, Cut and Paste stay disabled.
    QMenu* menu = view.contextMenu();
    EXPECT_EQ(menu->title(), QStringLiteral("编辑"));
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << action->text();
        EXPECT_EQ(action->isEnabled(), action->text().startsWith(QLatin1String("Copy")))
            << action->text().toStdString();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Cut(&T)\tCtrl+X"), QStringLiteral("Copy(&C)\tCtrl+C"),
                                  QStringLiteral("Paste(&P)\tCtrl+V")}));

    // Rows 2 and 0, chosen in that order, come out in list order under the titles.
    auto* selection = view.selectionModel();
    selection->select(view.model()->index(2, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(view.model()->index(0, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList titles, row0, row2;
    for (int c = 0; c < kColumnCount; ++c) {
        titles << view.model()->headerData(c, Qt::Horizontal).toString();
        if (c == kColCheck) continue;
        row0 << QString::fromStdString(view.cellText(0, c));
        row2 << QString::fromStdString(view.cellText(2, c));
    }
    // Expected text: the header titles, then one line per selected row in list order. Each line
    // starts with a running count from 0, followed by every column but the check column.
    const QString expected = titles.join(u'\t') + u'\n' + QStringLiteral("0\t") + row0.join(u'\t') + u'\n' +
                             QStringLiteral("1\t") + row2.join(u'\t') + u'\n';
    // The row texts skip the check column, so the MD text sits at kColMd - 1.
    EXPECT_EQ(row2[kColMd - 1], QStringLiteral("102.00"));

    QGuiApplication::clipboard()->clear();
    // Action 1 is Copy.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    // Nothing selected: the clipboard is left alone.
    selection->clearSelection();
    // The clipboard still holds the text from Ctrl+C, so copying with nothing selected wrote
    // nothing.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

}  // namespace
}  // namespace orv::view
