/*
 * Tests ExportText, which turns the ticked rows of a ListRows into CRLF-ended text. The text has
 * an optional header line, a counter for No., set padding per quantity and either a blank or a
 * comma separator. It also tests WriteTextExport, which writes that text to a file and returns an
 * error describing any failure. Fake rows give exact byte checks, rebuilt survey rows cover the
 * display states, and a scratch folder holds the written files, including a size limit that makes
 * writes fail as on a full disk. The helpers that check the .txt extension and lower-case the file
 * name are covered too.
 */
#include "orv/export/text_export.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include "export_test_support.h"

namespace orv::exports {
namespace {

using testing::FakeList;
using testing::FakeRow;
namespace fs = std::filesystem;

// Builds an ExportFormat whose chosen ids follow the given order; the title and the blank
// separator are on unless turned off.
ExportFormat Chosen(std::initializer_list<int> ids, bool title = true, bool space = true)
{
    ExportFormat f;
    f.exportTitle = title;
    f.spaceSeparator = space;
    for (int id : ids) f.chosenIds[f.chosenCount++] = id;
    return f;
}

// One ticked row with five list cells; any other cell reads as empty.
FakeRow ExampleRow()
{
    return {true,
            {{view::kColRelTime, "00:05:30"},
             {view::kColMd, "1234.50"},
             {view::kColInc, "12.34"},
             {view::kColMagAzi, "123.4"},
             {view::kColStdTime, "2024-03-01 10:20:30"}}};
}

TEST(TextExport, WorkedExampleWithBothSeparators)
{
    // An unticked row before the station is skipped and does not count.
    const FakeList list({{false, {{view::kColMagAzi, "1.0"}}}, ExampleRow()});
    // With the blank separator each field is followed by two spaces. The counter is right-aligned
    // in four places, so the first ticked row writes three spaces and then 1.
    EXPECT_EQ(ExportText(list, Chosen({0, 1, 2, 3, 4, 12}), 0.0f),
              "No.  Rel Time  MD     INC    MagAzi  Std Time  \r\n"
              "   1  00:05:30  1234.50  12.34   123.4   2024-03-01 10:20:30   \r\n");
    // With the comma, each data field ends in a space and a comma. Header names end in the comma
    // followed by padding, for example MD, then four spaces.
    EXPECT_EQ(ExportText(list, Chosen({0, 1, 2, 3, 4, 12}, true, false), 0.0f),
              "No., Rel Time, MD,    INC,   MagAzi, Std Time, \r\n"
              "   1 ,00:05:30 ,1234.50 ,12.34  ,123.4  ,2024-03-01 10:20:30  ,\r\n");
    // Without the title, only the data line is written.
    EXPECT_EQ(ExportText(list, Chosen({0, 1, 2, 3, 4, 12}, false), 0.0f),
              "   1  00:05:30  1234.50  12.34   123.4   2024-03-01 10:20:30   \r\n");
}

TEST(TextExport, PaddingOfEachQuantity)
{
    // Each case puts one text in the quantity's list column and exports that quantity alone with
    // the comma, so the field comes just before the trailing space and comma. Padding is not one
    // width per quantity: MD pads 1.00 to seven bytes but keeps 1.5 as is, and TEMP pads 125.0 to
    // eight but keeps -125.0.
    struct Case {
        int id;
        const char* text;   // the cell text
        const char* field;  // what is written before " ,"
    } cases[] = {
        {kQtyRelTime, "100:00:00", "100:00:00"},
        {kQtyMd, "", "       "},
        {kQtyMd, "1.00", "1.00   "},
        {kQtyMd, "10.00", "10.00  "},
        {kQtyMd, "100.00", "100.00 "},
        {kQtyMd, "1234.50", "1234.50"},
        {kQtyMd, "12345.00", "12345.00"},
        {kQtyMd, "1.5", "1.5"},
        {kQtyMd, "深度", "深度 "},  // 6 bytes of UTF-8, padded by bytes
        {kQtyInc, "0.00", "0.00  "},
        {kQtyInc, "12.34", "12.34 "},
        {kQtyInc, "123.45", "123.45"},
        {kQtyMagAzi, "0.0", "0.0   "},
        {kQtyMagAzi, "12.3", "12.3  "},
        {kQtyMagAzi, "123.4", "123.4 "},
        {kQtyGtf, "0.0", "0.0       "},
        {kQtyGtf, "123.4", "123.4     "},
        {kQtyGtf, "-123.4", "-123.4"},
        {kQtyMtf, "45.6", "45.6      "},
        {kQtyDip, "-1.5", "-1.5    "},
        {kQtyDip, "-60.25", "-60.25"},
        {kQtyGt, "1.0000", "1.0000  "},
        {kQtyGt, "", "  "},
        {kQtyMt, "0.5000", "0.5000"},
        {kQtyTemp, "25.0", "25.0    "},
        {kQtyTemp, "125.0", "125.0   "},
        {kQtyTemp, "-125.0", "-125.0"},
        {kQtyVoltage, "3.6", "3.6     "},
        {kQtyStdTime, "Invalid DateTime", "Invalid DateTime "},
        {kQtyStdTime, "", " "},
        {kQtyMagField, "52326", "52326"},
        {kQtyGx, "-0.0012", "-0.0012"},
        {kQtyGy, "1", "1"},
        {kQtyGz, "2", "2"},
        {kQtyMx, "3", "3"},
        {kQtyMy, "4", "4"},
        {kQtyMz, "0.2500", "0.2500"},
    };
    for (const auto& c : cases) {
        // One ticked row that holds only this text, in the quantity's column.
        const FakeList list({{true, {{ListColumnOfQuantity(c.id), c.text}}}});
        EXPECT_EQ(ExportText(list, Chosen({c.id}, false, false), 0.0f), std::string(c.field) + " ,\r\n")
            << QuantityName(c.id) << " '" << c.text << "'";
    }
}

TEST(TextExport, TrueAzimuthAndDeclinationFields)
{
    // TrueAzi comes from each row's MagAzi and Declination from the declination passed in, not
    // from list cells. 359.9 + 0.2 wraps to 0.10, and 123.4 + 0.2 gives 123.60.
    const FakeList list({{true, {{view::kColMagAzi, "359.9"}}}, {true, {{view::kColMagAzi, "123.4"}}}});
    const ExportFormat f = Chosen({kQtyTrueAzi, kQtyDeclination}, true, false);
    EXPECT_EQ(ExportText(list, f, 0.2f), "TrueAzi, Declination,            \r\n"
                                         "0.10   ,0.2   ,\r\n"
                                         "123.60 ,0.2   ,\r\n");
    // With -3.5, 359.9 − 3.5 = 356.40 and 123.4 − 3.5 = 119.90; the declination field is padded to
    // five before the separator.
    EXPECT_EQ(ExportText(list, f, -3.5f),
              "TrueAzi, Declination,            \r\n356.40 ,-3.5  ,\r\n119.90 ,-3.5  ,\r\n");
    // With the blank separator the declination is padded to five and followed by two spaces, so
    // 2.5 is followed by four spaces.
    EXPECT_EQ(ExportText(list, Chosen({kQtyDeclination}, false), 2.5f), "2.5    \r\n2.5    \r\n");
    EXPECT_EQ(ExportText(list, Chosen({kQtyDeclination}, false), 12.5f), "12.5   \r\n12.5   \r\n");
    EXPECT_EQ(ExportText(list, Chosen({kQtyDeclination}, false), -12.5f), "-12.5  \r\n-12.5  \r\n");
}

TEST(TextExport, CounterNothingChosenAndNoTickedRow)
{
    // 12345 ticked rows and one unticked row after them, so the counter ends at 12345.
    std::vector<FakeRow> rows(12345, FakeRow{});
    rows.push_back({false, {}});
    const std::string text = ExportText(FakeList(rows), Chosen({kQtyNo}, false), 0.0f);
    // The first line is the counter 1 right-aligned in four places, two spaces and CRLF, eight
    // bytes in all.
    EXPECT_EQ(text.substr(0, 8), "   1  \r\n");
    // The last 18 bytes are two nine-byte lines, each five digits, two spaces and CRLF.
    EXPECT_EQ(text.substr(text.size() - 18), "12344  \r\n12345  \r\n");  // wider numbers are not cut

    const FakeList three({{}, {false, {}}, {}});
    // With nothing chosen, each line is just CRLF: one header line plus one line for each of the
    // two ticked rows gives three with the title and two without.
    EXPECT_EQ(ExportText(three, Chosen({}), 0.0f), "\r\n\r\n\r\n");
    EXPECT_EQ(ExportText(three, Chosen({}, false), 0.0f), "\r\n\r\n");
    const FakeList none(std::vector<FakeRow>{FakeRow{false, {}}});
    // With no row ticked, the title is still written; without the title the text is empty.
    EXPECT_EQ(ExportText(none, Chosen({kQtyNo, kQtyMd}), 0.0f), "No.  MD     \r\n");
    EXPECT_EQ(ExportText(none, Chosen({kQtyNo, kQtyMd}, false), 0.0f), "");
}

TEST(TextExport, RowsOfTheDisplayStateNumberedFromOne)
{
    Survey s;
    s.sampleInterval = 10;
    // Record 2 is unticked. The others have MD 0, 100 and 300 and times of 0, 10 and 30 seconds
    // from their record index.
    for (int i = 0; i < 4; ++i) {
        SurveyRecord r;
        r.selected = i != 2;
        r.md = 100.0f * static_cast<float>(i);
        s.records.push_back(r);
    }
    const ExportFormat f = Chosen({kQtyNo, kQtyRelTime, kQtyMd}, false);
    const std::string forward =
        "   1  00:00:00  0.00     \r\n   2  00:00:10  100.00   \r\n   3  00:00:30  300.00   \r\n";
    const std::string reverse =
        "   1  00:00:30  300.00   \r\n   2  00:00:10  100.00   \r\n   3  00:00:00  0.00     \r\n";
    // Showing all records or only stations lists the same ticked records, so both states give the
    // same text. The counter starts at 1 in either order, unlike the list's own row index.
    EXPECT_EQ(ExportText(RebuiltListRows(s, {true, false}), f, 0.0f), forward);
    EXPECT_EQ(ExportText(RebuiltListRows(s, {false, false}), f, 0.0f), forward);
    EXPECT_EQ(ExportText(RebuiltListRows(s, {true, true}), f, 0.0f), reverse);
    EXPECT_EQ(ExportText(RebuiltListRows(s, {false, true}), f, 0.0f), reverse);
}

TEST(TextExport, FileNameRules)
{
    // Only .txt or .TXT at the end of the file name counts. Mixed case, no dot, a further suffix
    // or a trailing slash do not, and a folder's extension is ignored.
    for (const char* ok : {"a.txt", "a.TXT", "dir.Txt/a.txt", ".txt", "a.b.txt"})
        EXPECT_TRUE(HasTextExportExtension(ok)) << ok;
    for (const char* bad : {"a.Txt", "a.tXT", "a", "a.txt.bak", "a.text", "txt", "a.txt/"})
        EXPECT_FALSE(HasTextExportExtension(bad)) << bad;
    // Only the file name is lowered; folder parts keep their case.
    EXPECT_EQ(LowerCaseFileName("Survey1.TXT"), fs::path("survey1.txt"));
    EXPECT_EQ(LowerCaseFileName("/Data/Wells/Survey1.TXT"), fs::path("/Data/Wells/survey1.txt"));
    // Names outside ASCII, also outside any single-byte code page, are kept.
    EXPECT_EQ(LowerCaseFileName(fs::path(u8"/Data/Ä-Well.TXT")), fs::path(u8"/Data/Ä-well.txt"));
    EXPECT_EQ(LowerCaseFileName(fs::path(u8"/Data/井/Well-井.TXT")), fs::path(u8"/Data/井/well-井.txt"));
    // The extension check works on a name that starts with non-ASCII characters.
    EXPECT_TRUE(HasTextExportExtension(fs::path(u8"井-1.TXT")));
}

using TextExportFile = testing::ScratchFolder;

TEST_F(TextExportFile, WritesReplacesAndReportsFailures)
{
    const FakeList list({ExampleRow()});
    const ExportFormat f = Chosen({kQtyNo, kQtyMd});
    const fs::path target = dir / "survey.txt";
    // The old file is longer than the new text, so the exact match below shows the file was
    // replaced, with no old tail left over.
    WriteText(target, "an older export that is longer than the new one\r\n");
    // An empty result means success.
    ASSERT_FALSE(WriteTextExport(target, list, f, 0.0f));
    EXPECT_EQ(ReadText(target), ExportText(list, f, 0.0f));
    // Nothing besides the export is left in the folder after the write.
    EXPECT_EQ(FileCount(), 1u);

    // A folder that does not exist, and a folder standing where the file should be.
    fs::create_directory(dir / "taken.txt");
    // A path under a missing folder and a path taken by a folder both fail with an Io error whose
    // message names the path.
    for (const fs::path& bad : {dir / "missing" / "a.txt", dir / "taken.txt"}) {
        const auto error = WriteTextExport(bad, list, f, 0.0f);
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->kind(), ErrorKind::Io);
        EXPECT_NE(error->message().find(bad.string()), std::string::npos) << error->message();
    }
    // Only survey.txt and the taken.txt folder remain, so the failed writes made no files.
    EXPECT_EQ(FileCount(), 2u);

    // Damaged settings write nothing.
    ExportFormat damaged = f;
    // Id 22 is one past the last quantity, so the format is refused and the earlier export stays
    // as it was.
    damaged.chosenIds[1] = 22;
    ASSERT_TRUE(WriteTextExport(target, list, damaged, 0.0f));
    EXPECT_EQ(ReadText(target), ExportText(list, f, 0.0f));
}

#ifndef _WIN32
// A full disk is made with a file size limit, which only POSIX systems have.
TEST_F(TextExportFile, FullDiskLeavesTheOldFile)
{
    // A file size limit makes every write past it fail as a full disk does.
    const fs::path target = dir / "survey.txt";
    WriteText(target, "old");
    // Each row is about 65 bytes, so 200 rows come to about 13000 bytes, well past the 4096-byte
    // limit set below.
    std::vector<FakeRow> rows(200, ExampleRow());
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Past the file size limit the system sends SIGXFSZ, which ends the process by default;
    // ignoring it makes the write fail with an error instead.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    // Only the soft limit is lowered, so it can be put back from old afterwards.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = WriteTextExport(target, FakeList(rows), Chosen({0, 1, 2, 3, 4, 12}), 0.0f);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    // The limit and the handler were restored before this first assertion, so a failure here
    // cannot leave them in place for later tests.
    ASSERT_TRUE(error);
    // File too large is the system's text for the error these writes get.
    EXPECT_NE(error->message().find("File too large"), std::string::npos) << error->message();
    // The old content survives, and no partial or extra file is left.
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(FileCount(), 1u);
}
#endif

}  // namespace
}  // namespace orv::exports
