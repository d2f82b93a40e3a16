// The survey report as a reader of the paper finds it: PDFs written at 300 and 600 dots
// per inch and read back with pdftotext -bbox.

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "orv/print/report.h"
#include "orv/print/report_output.h"
#include "orv/test/pdf_words.h"
#include "orv/view/survey_list.h"

namespace orv::print {
namespace {

using testing::FindWord;
using testing::LineAt;
using testing::PageWords;
using testing::ReadPdfWords;
using testing::RunCommand;

using Lines = std::vector<std::vector<std::string>>;

// Where a position in device dots lands on paper, in points.
struct Paper {
    // Converts dots to points by dropping the fraction of a dot first. At 300 dpi, for instance,
    // 1000.7 dots become 1000 × 72 / 300 = 240 pt.
    int dpi;
    PageGeometry g = PageGeometry::ForResolution(dpi, dpi);
    double pt(double dots) const { return std::trunc(dots) * 72.0 / dpi; }
};

// The largest gap allowed between where a word should be and where pdftotext reports it.
constexpr double kTolerance = 0.6;  // points

// Every record is selected and its MD equals its index. The rig, well and probe texts are the ones
// the header checks look for.
Survey Records(std::size_t n, std::int16_t delay = 0, std::int16_t interval = 10)
{
    Survey survey;
    survey.rigNo = u"R-7";
    survey.wellNo = u"W-12";
    survey.probeNo = u"P9";
    survey.sampleDelay = delay;
    survey.sampleInterval = interval;
    survey.records.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        survey.records[i].selected = 1;
        survey.records[i].md = static_cast<float>(i);
    }
    return survey;
}

// Each render writes report.pdf into a temporary folder. It keeps the path so that later tool runs
// (pdffonts, pdfimages, pdftotext) can read the same file.
class ReportTest : public ::testing::Test
{
protected:
    std::vector<PageWords> Render(const Report& report, int dpi)
    {
        const QString path = m_dir.filePath(QStringLiteral("report.pdf"));
        const JobResult result = WriteReportPdf(report, path, dpi);
        EXPECT_TRUE(result.finished()) << result.message;
        m_path = path.toStdString();
        return ReadPdfWords(m_path);
    }
    // Renders at the report's default resolution.
    std::vector<PageWords> Render(ReportData data, int dpi = kReportDpi)
    {
        return Render(Report(std::move(data)), dpi);
    }

    // The table's lines (number, time, values...) from the first row down.
    static Lines TableLines(const PageWords& page, const Paper& paper)
    {
        Lines lines;
        // Table rows start 480 dots below the top margin and are 120 dots apart. The scan stops at
        // the first empty line, or after kRowsPerPage rows.
        for (int r = 0; r < kRowsPerPage; ++r) {
            auto line = LineAt(page, paper.pt(paper.g.top + 330 + 150 + 120.0 * r));
            if (line.empty()) break;
            lines.push_back(std::move(line));
        }
        return lines;
    }
    static std::vector<std::string> Footer(const PageWords& page, const Paper& paper)
    {
        // The footer line sits 40 dots below the bottom margin.
        return LineAt(page, paper.pt(paper.g.bottom + 40));
    }

    // This member must be declared before m_dir, because m_dir is built from its path and members
    // are set up in the order they are declared.
    QTemporaryDir m_dirHolder;
    QDir m_dir{m_dirHolder.path()};
    std::string m_path;
};

// Runs each geometry test once per resolution.
class ReportGeometryTest : public ReportTest, public ::testing::WithParamInterface<int>
{};

// Millimetre positions land at the same place on paper at every resolution; the fixed
// offsets in dots (row pitch, title above the rule, ...) cover half the distance at 600
// dots per inch that they cover at 300.
TEST_P(ReportGeometryTest, TextsStandWhereTheLayoutPutsThem)
{
    const Paper paper{GetParam()};
    const PageGeometry& g = paper.g;
    Survey survey = Records(2, 6000, 10);  // a delay of 100 hours
    SurveyRecord& r = survey.records[0];
    r.md = 123.5f, r.inc = 12.25f, r.magAzi = 234.5f, r.gtf = 45.5f, r.mtf = 56.5f, r.dip = 61.5f;
    r.gt = 1.0012f, r.mt = 0.9987f, r.temp = 61.5f, r.voltage = 7.2f;
    survey.records[1].selected = 0;  // the list shows no depth for it; the table does
    survey.records[1].md = 7.5f;
    const auto pages = Render(ReportDataOfSurvey(survey, {}, PrintMethod::Multi, false), paper.dpi);
    ASSERT_EQ(pages.size(), 1u);
    const PageWords& page = pages[0];

    struct Place {
        std::string word;
        double x, y;
    };
    // Expected positions in device dots for the title, the print time, the footer, and the rig,
    // well and probe fields.
    std::vector<Place> places = {
        {"Electronic", g.left, g.top - 160},    {"Printing", g.right - 1200, g.top - 100},
        {"Page", g.right - 550, g.bottom + 40}, {"Rig", g.left + 200, g.top + 60},
        {"R-7", g.left + 700, g.top + 60},      {"Well", g.left + 200, g.top + 180},
        {"W-12", g.left + 700, g.top + 180},    {"Probe", g.left + 1800, g.top + 60},
    };
    // Heading positions are given in millimetres from the left margin. They are turned into dots
    // with mmX, so they land at the same place on paper at both resolutions.
    const std::pair<const char*, double> headings[] = {{"No.", 0},     {"Time", 13}, {"MD", 28},    {"INC", 42},
                                                       {"MagAzi", 54}, {"GTF", 71},  {"MTF", 86},   {"DIP", 100},
                                                       {"GT", 115},    {"MT", 133},  {"TEMP", 145}, {"Voltage", 158}};
    for (auto [text, mm] : headings) places.push_back({text, g.left + g.mmX(mm), g.top + 360});
    // Values sit 30 dots right of their column's millimetre mark. TEMP is left out because its
    // text, 61.5, is the same as DIP's.
    const std::pair<const char*, double> cells[] = {{"100:00:00", 9}, {"123.50", 26}, {"12.25", 41}, {"234.5", 55},
                                                    {"45.5", 69},     {"56.5", 84},   {"61.5", 98},  {"1.0012", 111},
                                                    {"0.9987", 129},  {"7.2", 159}};
    for (auto [text, mm] : cells) places.push_back({text, g.left + g.mmX(mm) + 30, g.top + 480});
    for (const Place& place : places) {
        const auto* w = FindWord(page, place.word);
        ASSERT_NE(w, nullptr) << place.word;
        EXPECT_NEAR(w->x, paper.pt(place.x), kTolerance) << place.word;
        EXPECT_NEAR(w->y, paper.pt(place.y), kTolerance) << place.word;
    }

    // Record 1 is not selected, but the table still prints it, so there are two lines.
    const Lines lines = TableLines(page, paper);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"0", "100:00:00", "123.50", "12.25", "234.5", "45.5", "56.5", "61.5",
                                                  "1.0012", "0.9987", "61.5", "7.2"}));
    EXPECT_EQ(lines[1][0], "1");
    EXPECT_EQ(lines[1][1], "100:00:10");
    EXPECT_EQ(lines[1][2], "7.50");
    // The row pitch of 120 dots is 28.8 pt at 300 dpi and 14.4 pt at 600 dpi.
    EXPECT_NEAR(FindWord(page, "100:00:10")->y - FindWord(page, "100:00:00")->y, 120.0 * 72 / paper.dpi, kTolerance);

    EXPECT_EQ(Footer(page, paper), (std::vector<std::string>{"Page", "1/Total", "1", "pages"}));
    // The print time line splits into three words: "Printing", "Time:date" and the clock time.
    const auto printing = LineAt(page, FindWord(page, "Printing")->y);
    ASSERT_EQ(printing.size(), 3u);
    EXPECT_TRUE(std::regex_match(printing[1] + " " + printing[2], std::regex(R"(Time:\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << printing[1];

    // The banner is placed at its own size in dots: 1437 x 106 pixels at the device's
    // resolution.
    const std::string images = RunCommand("pdfimages -list '" + m_path + "'");
    // Checks the pixel size, then that both the x and y resolution match the device's dpi.
    EXPECT_TRUE(std::regex_search(images, std::regex(R"(image\s+1437\s+106\s+rgb\s+3\s+8\s+\S+\s+\S+\s+\S+\s+\S+\s+)" +
                                                     std::to_string(paper.dpi) + R"(\s+)" + std::to_string(paper.dpi))))
        << images;
}

// Runs the geometry checks at 300 and 600 dots per inch.
INSTANTIATE_TEST_SUITE_P(Resolutions, ReportGeometryTest, ::testing::Values(300, 600));

// The report must use the Liberation faces as real text, with no Type 3 glyph procedures. The
// check for missing fonts must come back empty.
TEST_F(ReportTest, FontsAreTheMetricCompatibleFacesEmbeddedAsText)
{
    Render(ReportDataOfSurvey(Records(3), {}, PrintMethod::Multi, false));
    const std::string fonts = RunCommand("pdffonts '" + m_path + "'");
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Type 3"), std::string::npos) << fonts;
    EXPECT_TRUE(MissingReportFonts().empty());
}

// The information box: a label's value keeps its place, or moves right of a label that
// reaches past it, so that "Print Method：" and the method name never overlap.
TEST_F(ReportTest, InformationValuesNeverOverlapTheirLabels)
{
    const Paper paper{kReportDpi};
    const auto pages = Render(ReportDataOfSurvey(Records(1), {}, PrintMethod::Multi, false));
    ASSERT_EQ(pages.size(), 1u);
    const auto* method = FindWord(pages[0], "Method：");
    const auto* multi = FindWord(pages[0], "Multi");
    ASSERT_TRUE(method && multi);
    // The method name starts no further left than 2300 dots from the left margin.
    EXPECT_GE(multi->x, paper.pt(paper.g.left + 2300) - kTolerance);
    const std::string xml = RunCommand("pdftotext -bbox '" + m_path + "' -");
    std::smatch m;
    // Reads the right edge of the "Method：" box from the pdftotext -bbox XML, so the value must
    // begin after it.
    ASSERT_TRUE(std::regex_search(xml, m, std::regex(R"re(xMax="([0-9.]+)"[^>]*>Method：<)re")));
    EXPECT_GT(multi->x, std::stod(m[1].str()));
}

TEST_F(ReportTest, PagesHoldFortyTwoRowsAndEveryFooterTheTotal)
{
    const Paper paper{kReportDpi};
    struct Case {
        std::size_t rows;
        std::vector<std::pair<std::string, std::string>> firstAndLast;  // numbers per page
    };
    // With 42 rows per page, 43 rows spill exactly one row onto a second page. With no rows there
    // is still one page, which has headings and a footer but no table lines.
    const Case cases[] = {
        {0, {{"", ""}}},
        {42, {{"0", "41"}}},
        {43, {{"0", "41"}, {"42", "42"}}},
        {84, {{"0", "41"}, {"42", "83"}}},
        {85, {{"0", "41"}, {"42", "83"}, {"84", "84"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const Report report(ReportDataOfSurvey(Records(c.rows), {}, PrintMethod::Multi, false));
        const auto pages = Render(report, paper.dpi);
        ASSERT_EQ(pages.size(), c.firstAndLast.size());
        EXPECT_EQ(report.pageCount(), static_cast<int>(pages.size()));
        const std::string total = std::to_string(pages.size());
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(Footer(pages[p], paper),
                      (std::vector<std::string>{"Page", std::to_string(p + 1) + "/Total", total, "pages"}));
            ASSERT_NE(FindWord(pages[p], "Voltage"), nullptr);  // the headings on every page
            const Lines lines = TableLines(pages[p], paper);
            if (c.firstAndLast[p].first.empty()) {
                EXPECT_TRUE(lines.empty());
                continue;
            }
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front()[0], c.firstAndLast[p].first);
            EXPECT_EQ(lines.back()[0], c.firstAndLast[p].second);
            // The page must hold every number from its first to its last, with none missing.
            EXPECT_EQ(lines.size(), std::stoul(c.firstAndLast[p].second) - std::stoul(c.firstAndLast[p].first) + 1);
        }
    }
}

// The page count is the row count divided by 42, rounded up, and never less than 1. At 65,535 × 42
// + 1 rows it reaches 65,536, which does not fit in 16 bits.
TEST(ReportPages, CountIsNeverWrappedAtSixteenBits)
{
    EXPECT_EQ(MultiPageCount(0), 1);
    EXPECT_EQ(MultiPageCount(65535u * 42), 65535);
    EXPECT_EQ(MultiPageCount(65535u * 42 + 1), 65536);
    EXPECT_EQ(MultiPageCount(kMaxSurveyRecords), 946863);
}

// Numbers and relative times in the four display states: in reverse order the numbers
// count down; with only selected records shown the number is the position among them
// and the time is that of the record's own index.
TEST_F(ReportTest, RowsFollowTheListsDisplayState)
{
    const Paper paper{kReportDpi};
    // The relative time of index k with no delay and a 10-second interval.
    auto time = [](std::size_t k) { return view::RelTimeText(0, 10, k); };
    Survey all = Records(43);
    Survey some = Records(43);
    // Only records 3 and 10 are selected.
    for (std::size_t i = 0; i < some.records.size(); ++i) some.records[i].selected = (i == 3 || i == 10);
    struct Case {
        const Survey* survey;
        view::DisplayState state;
        Lines expected;  // number and time of the first and last line of each page
    };
    // Reversed with all 43 shown, page 1 counts down from 42 to 1 and page 2 holds only 0. With
    // only selected records shown, the numbers are 0 and 1, but the times are those of indexes 3
    // and 10.
    const Case cases[] = {
        {&all, {true, false}, {{"0", time(0), "41", time(41)}, {"42", time(42), "42", time(42)}}},
        {&all, {true, true}, {{"42", time(42), "1", time(1)}, {"0", time(0), "0", time(0)}}},
        {&some, {false, false}, {{"0", time(3), "1", time(10)}}},
        {&some, {false, true}, {{"1", time(10), "0", time(3)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.state.showAll << c.state.reverseOrder);
        const auto pages = Render(ReportDataOfSurvey(*c.survey, c.state, PrintMethod::Multi, false));
        ASSERT_EQ(pages.size(), c.expected.size());
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const Lines lines = TableLines(pages[p], paper);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ((std::vector<std::string>{lines.front()[0], lines.front()[1], lines.back()[0], lines.back()[1]}),
                      c.expected[p]);
        }
    }
}

// The Single page: the station's values only after a click on the list and with exactly
// one selected record; the station is the ticked row's record.
TEST_F(ReportTest, SingleShowsTheTickedStationOrTheLabelsAlone)
{
    const Paper paper{kReportDpi};
    const PageGeometry& g = paper.g;
    // Ten records with only the given indexes ticked.
    auto only = [](std::initializer_list<std::size_t> ticked, std::int16_t interval = 10) {
        Survey s = Records(10, 0, interval);
        for (std::size_t i = 0; i < s.records.size(); ++i) s.records[i].selected = 0;
        for (std::size_t i : ticked) s.records[i].selected = 1;
        return s;
    };
    struct Case {
        const char* name;
        Survey survey;
        view::DisplayState state;
        bool clicked;
        std::string number, time;  // empty: labels alone
        std::int16_t intervalAtPrint = 10;
    };
    const Case cases[] = {
        {"all records", only({4}), {true, false}, true, "4", "00:00:40"},
        {"all records, last first: the top row", only({9}), {true, true}, true, "9", "00:01:30"},
        {"selected only", only({4}), {false, false}, true, "4", "00:00:40"},
        {"selected only, last first", only({4}), {false, true}, true, "4", "00:00:40"},
        {"interval 0: the row's own record", only({4}, 0), {false, false}, true, "4", "00:00:00", 0},
        {"two selected", only({2, 4}), {true, false}, true, "", ""},
        {"never clicked", only({4}), {true, false}, false, "", ""},
        {"interval changed since the row was made", only({4}), {false, false}, true, "", "", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportData data = ReportDataOfSurvey(c.survey, c.state, PrintMethod::Single, c.clicked);
        // Changing the interval after the data is built stands for an interval that changed after
        // the row was made. With 20 at print time, the values are left off.
        data.sampleInterval = c.intervalAtPrint;
        const Report report(std::move(data));
        // Of all the cases, only "two selected" ticks record 2, so this is true there and nowhere
        // else.
        EXPECT_EQ(report.singleHasSeveralSelected(), c.survey.records[2].selected == 1);
        const auto pages = Render(report, paper.dpi);
        ASSERT_EQ(pages.size(), 1u);
        const PageWords& page = pages[0];
        // The twelve labels are always there.
        for (const char* label :
             {"No.:", "Time:", "MD:", "INC:", "MagAzi:", "GTF:", "MTF:", "DIP:", "GT:", "MT:", "TEMP:", "Voltage:"})
            EXPECT_NE(FindWord(page, label), nullptr) << label;
        // The twelfth label sits 11 steps of 10 mm below the first label line. Its left edge is
        // 800 dots from the margin.
        EXPECT_NEAR(FindWord(page, "Voltage:")->x, paper.pt(g.left + 1000 - 200), kTolerance);
        EXPECT_NEAR(FindWord(page, "Voltage:")->y, paper.pt(g.top + 330 + 150 + 11 * g.mmY(10)), kTolerance);
        std::vector<std::string> values;
        // Values are gathered from words that start within 20 points right of the value column,
        // 1600 dots from the left margin.
        for (const auto& w : page)
            if (w.x > paper.pt(g.left + 1600) - 1 && w.x < paper.pt(g.left + 1600) + 20) values.push_back(w.text);
        if (c.number.empty()) {
            EXPECT_TRUE(values.empty());
            continue;
        }
        ASSERT_EQ(values.size(), 12u);
        // Value lines start 465 dots below the top margin and step down 10 mm at a time.
        const double row0 = paper.pt(g.top + 330 + 135);
        EXPECT_EQ(LineAt(page, row0).back(), c.number);
        EXPECT_EQ(LineAt(page, paper.pt(g.top + 330 + 135 + g.mmY(10))).back(), c.time);
        EXPECT_EQ(LineAt(page, paper.pt(g.top + 330 + 135 + 2 * g.mmY(10))).back(), c.number + ".00");  // md "%0.2f"
    }
}

// Pages appended after the survey's get the frame with their own method name, the
// job's total in every footer, and their own page index.
TEST_F(ReportTest, AppendedPagesFollowTheSurveyPages)
{
    // A producer with two pages under the method name "Plot". Each page prints "plot-" followed by
    // its own page index, which starts at 0.
    struct Plots : PageProducer {
        int pageCount() const override { return 2; }
        QString methodName() const override { return QStringLiteral("Plot"); }
        void drawPage(QPainter& painter, const PageGeometry& g, int page) const override
        {
            painter.drawText(QPointF(g.left, g.top + 600), QStringLiteral("plot-%1").arg(page));
        }
    };
    const Paper paper{kReportDpi};
    Report report(ReportDataOfSurvey(Records(43), {}, PrintMethod::Multi, false));
    report.append(std::make_shared<Plots>());
    // 43 records make two survey pages, and the two plot pages bring the total to 4.
    ASSERT_EQ(report.pageCount(), 4);
    const auto pages = Render(report, paper.dpi);
    ASSERT_EQ(pages.size(), 4u);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(Footer(pages[p], paper)[1], std::to_string(p + 1) + "/Total");
        // The method name in the frame shows "Plot" only on the appended pages.
        EXPECT_EQ(FindWord(pages[p], "Plot") != nullptr, p >= 2);
        EXPECT_EQ(FindWord(pages[p], "plot-" + std::to_string(p - 2)) != nullptr, p >= 2);
    }
    // The second survey page holds only row 42.
    EXPECT_EQ(TableLines(pages[1], paper).size(), 1u);
}

TEST_F(ReportTest, CancelledOrFailedJobsLeaveNoFileBehind)
{
    // 100 rows make three pages (42, 42 and 16), so the progress total is 3.
    const Report report(ReportDataOfSurvey(Records(100), {}, PrintMethod::Multi, false));
    const QString path = m_dir.filePath(QStringLiteral("kept.pdf"));
    {
        // An earlier file at the target path, which must survive the cancelled job.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier report");
    }
    std::vector<std::pair<int, int>> calls;
    // The callback returns false once two pages are done, so the job stops after the second page.
    const JobResult cancelled = WriteReportPdf(report, path, kReportDpi, [&](int done, int total) {
        calls.emplace_back(done, total);
        return done < 2;
    });
    EXPECT_EQ(cancelled.status, JobResult::Status::Cancelled);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("earlier report"));
    // No partial or temporary file is left beside the old one.
    EXPECT_EQ(m_dir.entryList(QDir::Files), QStringList{QStringLiteral("kept.pdf")});

    // The parent folders do not exist. The failure message must name the path.
    const JobResult failed = WriteReportPdf(report, m_dir.filePath(QStringLiteral("no/such/dir/r.pdf")), kReportDpi);
    EXPECT_EQ(failed.status, JobResult::Status::Failed);
    EXPECT_NE(failed.message.find("no/such/dir/r.pdf"), std::string::npos) << failed.message;
}

}  // namespace
}  // namespace orv::print
