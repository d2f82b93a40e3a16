/*
 * Checks SurveyListModel, the Qt table model over a survey. Rows are added one at a time with
 * appendRecordRow and appendSyncRow, or all at once with rebuild, which takes a show-all flag and
 * a reverse flag. The tests expect a row's check box to live in the model until writeCheckToRecord
 * copies it to the record, and the MD cell text to stay as it was when the row was built. A typed
 * depth reaches the row's record and raises recordEdited, while synchronizer rows carry only a
 * number and a time.
 */
#include "orv/view/survey_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "list_document.h"
#include "orv/test/survey_builders.h"

namespace orv::view {
namespace {

using orv::test::MakeSurvey;
using test::ListDocument;

TEST(SurveyListModel, StaysConsistentWhileRowsAreAppendedRebuiltAndRemoved)
{
    // Records 1 and 4 start selected, so a selected-only rebuild gives two rows.
    Survey survey = MakeSurvey(6, {1, 4});
    SurveyListModel model(survey);
    // In Fatal mode the tester checks indexes and change signals after every change, so an append,
    // edit or removal that breaks Qt's model rules aborts the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    for (std::size_t k = 0; k < survey.records.size(); ++k) model.appendRecordRow(k);
    // appendSyncRow takes an index into syncRecords, so the entry has to exist before its row is
    // added; six record rows and this one make seven.
    survey.syncRecords.push_back(SyncRecord{7, 1, MakeDateTime(2024, 3, 1, 9, 0, 0)});
    model.appendSyncRow(0);
    ASSERT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.columnCount(), kColumnCount);

    model.setData(model.index(0, kColCheck), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(1, kColMd), QStringLiteral("55"), Qt::EditRole);
    // The synchronizer row was added last, so removing it leaves the six record rows.
    model.removeLastRow();
    EXPECT_EQ(model.rowCount(), 6);

    // A box ticked through setData is not written to its record, so selected-only rebuilds still
    // list just records 1 and 4.
    for (bool showAll : {true, false})
        for (bool reverse : {false, true}) {
            model.rebuild({showAll, reverse});
            EXPECT_EQ(model.rowCount(), showAll ? 6 : 2);
        }
    model.removeAllRows();
    EXPECT_EQ(model.rowCount(), 0);
    model.removeLastRow();  // nothing left: no effect
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(SurveyListModel, PresentsTitlesCheckBoxesAndLook)
{
    Survey survey = MakeSurvey(2, {1});
    SurveyListModel model(survey);
    // Default options list every record in file order, so row k shows record k.
    model.rebuild({});

    EXPECT_EQ(model.headerData(kColCheck, Qt::Horizontal).toString(), QString());
    EXPECT_EQ(model.headerData(kColMagAzi, Qt::Horizontal).toString(), QStringLiteral("MagAZI"));
    EXPECT_EQ(model.headerData(kColMz, Qt::Horizontal).toString(), QStringLiteral("mz"));

    EXPECT_EQ(model.data(model.index(0, kColCheck), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(1, kColCheck), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // The box column gives a check state but no display text.
    EXPECT_FALSE(model.data(model.index(1, kColCheck), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.data(model.index(1, kColInc)).toString(), QStringLiteral("11.00"));
    // An MT of 1 times 52326, rounded to a whole number.
    EXPECT_EQ(model.data(model.index(1, kColMagField)).toString(), QStringLiteral("52326"));

    // One cell stands in for the alignment, colours and font checks.
    const QModelIndex cell = model.index(0, kColGt);
    EXPECT_EQ(model.data(cell, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(model.data(cell, Qt::BackgroundRole).value<QBrush>().color(), QColor(200, 200, 200));
    EXPECT_EQ(model.data(cell, Qt::ForegroundRole).value<QBrush>().color(), QColor(10, 10, 80));
    const QFont font = model.data(cell, Qt::FontRole).value<QFont>();
    EXPECT_EQ(font.families().value(0), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.weight(), QFont::Medium);

    // Only a ticked row's MD cell takes a typed depth; only the box column is checkable.
    EXPECT_TRUE(model.flags(model.index(1, kColMd)) & Qt::ItemIsEditable);
    // Record 0 is not selected, so its MD cell is read-only.
    EXPECT_FALSE(model.flags(model.index(0, kColMd)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, kColInc)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, kColCheck)) & Qt::ItemIsUserCheckable);
}

TEST(SurveyListModel, RowKeepsItsBoxAndMdCellUntilTheNextRebuild)
{
    // Only record 2 starts selected; the model sits on the document, so a record write shows up in
    // doc.data.
    ListDocument doc(MakeSurvey(3, {2}));
    Survey& survey = doc.data;
    SurveyListModel model(doc);
    model.rebuild({});
    QSignalSpy toggled(&model, &SurveyListModel::checkToggled);

    // Changing a box through the model leaves the record alone.
    ASSERT_TRUE(model.setData(model.index(0, kColCheck), Qt::Checked, Qt::CheckStateRole));
    // isRowChecked reads the model's own box, not the record.
    EXPECT_TRUE(model.isRowChecked(0));
    EXPECT_EQ(survey.records[0].selected, 0);
    EXPECT_EQ(toggled.count(), 1);

    // Writing the box into the record: the MD cell stays as built (empty) ...
    ASSERT_TRUE(model.writeCheckToRecord(0));
    EXPECT_EQ(survey.records[0].selected, 1);
    // Record 0 was unselected when the rows were built, so its MD cell stays empty even after the
    // record is selected.
    EXPECT_EQ(model.cellText(0, kColMd), "");
    // ... and a cleared station keeps showing its depth.
    model.setData(model.index(2, kColCheck), Qt::Unchecked, Qt::CheckStateRole);
    model.writeCheckToRecord(2);
    EXPECT_EQ(survey.records[2].selected, 0);
    EXPECT_EQ(model.cellText(2, kColMd), "102.00");

    // A rebuild takes the cell texts from the records again: record 0 now shows 100.00 and record
    // 2 shows nothing.
    model.rebuild({});
    EXPECT_EQ(model.cellText(0, kColMd), "100.00");
    EXPECT_EQ(model.cellText(2, kColMd), "");
}

TEST(SurveyListModel, TypedDepthStaysAsTypedAndSetsTheRowsRecord)
{
    ListDocument doc(MakeSurvey(4, {1, 3}));
    Survey& survey = doc.data;
    SurveyListModel model(doc);
    model.rebuild({false, true});  // rows: record 3, record 1
    QSignalSpy edited(&model, &SurveyListModel::recordEdited);

    const struct {
        const char* typed;
        float md;
    } cases[] = {{"1234.5", 1234.5f}, {" 12.5 m", 12.5f}, {"deep", 0.0f}, {"", 0.0f}};
    // The cell keeps the typed text as it stands, and the record gets the number read from its
    // leading part: " 12.5 m" gives 12.5, while text with no number, empty included, gives 0.
    for (const auto& c : cases) {
        ASSERT_TRUE(model.setData(model.index(1, kColMd), QString::fromUtf8(c.typed), Qt::EditRole));
        EXPECT_EQ(model.cellText(1, kColMd), c.typed);
        EXPECT_EQ(survey.records[1].md, c.md) << c.typed;
    }
    // Row 0 shows record 3, and its depth is untouched.
    EXPECT_EQ(survey.records[3].md, 103.0f);
    // recordEdited fires once for each accepted edit, four here.
    EXPECT_EQ(edited.count(), 4);
    EXPECT_EQ(edited.last().at(0).value<std::size_t>(), 1u);

    // A depth a float cannot keep is refused: cell and record stay as they were.
    for (const char* typed : {"1e300", "1e39", "inf", "-nan"}) {
        EXPECT_FALSE(model.setData(model.index(1, kColMd), QString::fromUtf8(typed), Qt::EditRole)) << typed;
        // The last accepted text was the empty string, so a refused edit leaves the cell empty and
        // the depth at 0.
        EXPECT_EQ(model.cellText(1, kColMd), "") << typed;
        EXPECT_EQ(survey.records[1].md, 0.0f) << typed;
    }
    // A refused edit raises no signal.
    EXPECT_EQ(edited.count(), 4);

    // An unticked row takes no depth.
    model.rebuild({});
    // After a show-all rebuild row 0 is record 0, which is not selected, so the depth is refused.
    EXPECT_FALSE(model.setData(model.index(0, kColMd), QStringLiteral("9"), Qt::EditRole));
    EXPECT_EQ(survey.records[0].md, 100.0f);
}

TEST(SurveyListModel, SynchronizerRowsShowNumberAndTimeOnly)
{
    Survey survey = MakeSurvey(1, {0});
    survey.syncRecords = {SyncRecord{1, 1, MakeDateTime(2024, 3, 1, 9, 30, 15)},
                          SyncRecord{2, 1, MakeDateTime(2024, 2, 31, 0, 0, 0)}};
    SurveyListModel model(survey);
    model.appendRecordRow(0);
    model.appendSyncRow(0);
    model.appendSyncRow(1);

    // Row 0 is record 0, and rows 1 and 2 are synchronizer entries 0 and 1.
    EXPECT_EQ(model.cellText(1, kColNo), "1");
    EXPECT_EQ(model.cellText(1, kColStdTime), "2024-03-01 09:30:15");
    EXPECT_EQ(model.cellText(2, kColStdTime), "Invalid DateTime");
    for (int c : {int(kColRelTime), int(kColMd), int(kColInc), int(kColMz)}) EXPECT_EQ(model.cellText(1, c), "") << c;
    EXPECT_FALSE(model.isRowChecked(1));
    // A synchronizer row maps to no record; a record row maps to its record index.
    EXPECT_EQ(model.recordIndexOfRow(1), std::nullopt);
    EXPECT_EQ(model.recordIndexOfRow(0), 0u);
    // A synchronizer row has no box: it is not checkable, and setData and writeCheckToRecord both
    // refuse it.
    EXPECT_FALSE(model.flags(model.index(1, kColCheck)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.setData(model.index(1, kColCheck), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.writeCheckToRecord(1));

    // A row whose record is gone shows its number only.
    survey.syncRecords.pop_back();
    // Row 2's entry now lies past the end of syncRecords, so the time is empty while the number
    // still shows.
    EXPECT_EQ(model.cellText(2, kColStdTime), "");
    EXPECT_EQ(model.cellText(2, kColNo), "2");
    // Row 7 does not exist and gives empty text.
    EXPECT_EQ(model.cellText(7, kColNo), "");
}

}  // namespace
}  // namespace orv::view
