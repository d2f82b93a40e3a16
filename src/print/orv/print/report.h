#pragma once
// The survey report: what a print job takes from the survey and the list when it starts,
// how many pages it has, and the drawing of any one page onto any paint device in the
// device's own units (printer dots, PDF dots, preview pixels).
//
// Page geometry: millimetre positions are scaled by the device's dots per inch
// (mm * dpi / 25.4); the fixed offsets added to them are device dots and are not scaled.
// Every position is computed in floating point and truncated toward zero when drawn.
// Texts are placed by their left-top corner.

#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orv/survey/records.h"
#include "orv/view/survey_list.h"

class QPainter;

namespace orv::print {

enum class PrintMethod : int { Multi = 0, Single = 1 };

inline constexpr int kRowsPerPage = 42;

// Pages of a Multi table of `rows` rows: one per 42 rows and at least one. Never wrapped
// (a survey holds at most 39,768,215 records, under a million pages).
int MultiPageCount(std::size_t rows);

// One row of the survey list as the operator sees it when the job starts.
struct ListRow {
    std::optional<std::size_t> record;  // none for a Synchronizer row
    bool checked = false;
    std::string relTime;  // the text of the "Rel Time" cell
};

// Everything a report reads, copied when the job starts so that the pages stay the same
// whatever happens to the survey while they are drawn.
struct ReportData {
    std::vector<SurveyRecord> records;
    std::u16string rigNo, wellNo, probeNo;
    std::int16_t sampleDelay = 0;     // minutes
    std::int16_t sampleInterval = 0;  // seconds
    view::DisplayState display;
    int lastClickedRow = -1;  // -1: the list was never clicked
    std::vector<ListRow> rows;
    PrintMethod method = PrintMethod::Multi;
};

// The report data of a survey without a list window: the rows are the display state's
// rows, each ticked when its record's `selected` is non-zero, and the list counts as
// clicked when `clicked` is set.
ReportData ReportDataOfSurvey(const Survey& survey, view::DisplayState display, PrintMethod method, bool clicked);

// Record index and number printed on one line of the Multi table.
struct TableLine {
    std::size_t record;
    std::size_t number;
};

// The page frame of one device, in device units.
struct PageGeometry {
    double xmm = 0, ymm = 0;  // dots per millimetre
    double left = 0, right = 0, top = 0, bottom = 0;

    static PageGeometry ForResolution(double dpiX, double dpiY);
    double mmX(double mm) const { return mm * xmm; }
    double mmY(double mm) const { return mm * ymm; }
};

// Pages appended after the survey pages (well path plots and the like). They get the
// page frame, the information box and the footer; they draw below the information box.
class PageProducer
{
public:
    virtual ~PageProducer() = default;
    virtual int pageCount() const = 0;
    // The name shown after "Print Method：" on these pages.
    virtual QString methodName() const = 0;
    // Draws page `page` (from 0, among this producer's pages).
    virtual void drawPage(QPainter& painter, const PageGeometry& geometry, int page) const = 0;
};

class Report
{
public:
    explicit Report(ReportData data);

    const ReportData& data() const { return m_data; }

    // Pages of the survey itself: Multi, one per 42 rows and at least one; Single, one.
    int surveyPageCount() const;
    // All pages, the appended producers' included; what every footer shows as the total.
    int pageCount() const;
    void append(std::shared_ptr<const PageProducer> producer);

    // The table lines of survey page `page` (from 1), top to bottom; empty for Single.
    std::vector<TableLine> tableLines(int page) const;
    // The record the Single layout shows; none when it shows the labels alone.
    std::optional<std::size_t> singleStation() const;

    // Draws page `page` (from 1) onto the painter's device; `printingTime` is the moment
    // shown after "Printing Time:".
    void drawPage(QPainter& painter, int page, const QDateTime& printingTime) const;

    // Whether the Single method has more than one selected record to choose from.
    bool singleHasSeveralSelected() const;

private:
    ReportData m_data;
    std::vector<std::size_t> m_rowMap;  // the display state's record per row
    QImage m_banner;
    std::vector<std::shared_ptr<const PageProducer>> m_extra;
};

// The picture at the foot of every page, 1437 x 106 pixels.
QImage BannerImage();

// The faces the report is drawn in that the font database lacks (empty when both are
// there); without them the widths of the layout would not hold.
std::vector<std::string> MissingReportFonts();

}  // namespace orv::print
