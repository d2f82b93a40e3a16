// The well-path pages at the end of a report, read back from the PDF.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include "orv/print/report_output.h"
#include "orv/print/well_pages.h"
#include "orv/test/pdf_words.h"
#include "orv/well/well_tables.h"

namespace orv::print {
namespace {

using testing::FindWord;
using testing::PageWords;
using testing::ReadPdfWords;

// 45 stations every 10 m, building 1° per station toward azimuth 30; station 2 off in GT.
Survey WellSurvey()
{
    Survey survey;
    survey.wellNo = u"W-12";
    for (int i = 0; i < 46; ++i) {
        SurveyRecord r;
        r.selected = i != 45;  // the last record is no station
        r.md = 10.0f * float(i + 1);
        r.inc = float(i);
        r.magAzi = 30.0f;
        r.gt = i == 2 ? 1.02f : 1.0f;
        r.mt = 1.0f;
        survey.records.push_back(r);
    }
    return survey;
}

std::vector<std::string> Texts(const PageWords& page)
{
    std::vector<std::string> texts;
    for (const auto& w : page) texts.push_back(w.text);
    return texts;
}

bool Has(const PageWords& page, const std::string& text)
{
    return FindWord(page, text) != nullptr;
}

TEST(WellPages, TableAndPicturesFollowTheSurveyPages)
{
    const Survey survey = WellSurvey();
    orv::well::WellParameters params;
    params.declination = 2;
    WellReportData data;
    ASSERT_FALSE(MakeWellReportData(survey, params, data));
    ASSERT_EQ(data.plot.path.size(), 45u);

    Report report(ReportDataOfSurvey(survey, {}, PrintMethod::Multi, false));
    ASSERT_EQ(report.pageCount(), 2);
    report.append(MakeWellPathPages(std::move(data)));
    ASSERT_EQ(report.pageCount(), 5);  // two table pages of 40 and 5 stations, one of pictures

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("w.pdf"));
    ASSERT_TRUE(WriteReportPdf(report, path, kReportDpi).finished());
    const auto pages = ReadPdfWords(path.toStdString());
    ASSERT_EQ(pages.size(), 5u);

    std::vector<orv::well::PathPoint> expected;
    ASSERT_FALSE(orv::well::ComputeWellPath(orv::well::StationsOf(survey.records, 2), params, expected));
    const PageWords& first = pages[2];
    EXPECT_TRUE(Has(first, "Path"));  // "Print Method： Well Path"
    EXPECT_TRUE(Has(first, "5"));     // "Total 5 pages"
    for (const char* title : {"MD", "INC", "AZI", "TVD", "N", "E", "VS", "DLS", "QC"})
        EXPECT_TRUE(Has(first, title)) << title;
    // Station 40 is the last of the first page, station 41 the first of the second.
    const std::string tvd40 = orv::well::FixedText(expected[39].tvd, 2),
                      tvd41 = orv::well::FixedText(expected[40].tvd, 2);
    EXPECT_TRUE(Has(first, tvd40)) << tvd40;
    EXPECT_FALSE(Has(first, tvd41)) << tvd41;
    EXPECT_TRUE(Has(pages[3], tvd41)) << tvd41;
    EXPECT_TRUE(Has(first, "32.00"));  // the azimuth: MagAzi 30 plus declination 2
    const auto words = Texts(first);
    EXPECT_EQ(std::count(words.begin(), words.end(), "GT"), 1);  // station 3's failed check
    EXPECT_EQ(std::count(words.begin(), words.end(), "OK"), 39);

    const PageWords& pictures = pages[4];
    for (const char* word : {"Plan", "Vertical", "Section", "TVD", "VS"}) EXPECT_TRUE(Has(pictures, word)) << word;
}

TEST(WellPages, NoStationMakesNoPages)
{
    Survey survey = WellSurvey();
    for (auto& r : survey.records) r.selected = 0;
    WellReportData data;
    data.declination = 9;
    const auto error = MakeWellReportData(survey, orv::well::WellParameters{}, data);
    ASSERT_TRUE(error);
    EXPECT_EQ(data.declination, 9);
}

}  // namespace
}  // namespace orv::print
