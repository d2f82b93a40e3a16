#include "orv/print/report.h"

#include <algorithm>

#include "orv/survey/selection.h"

namespace orv::print {

ReportData ReportDataOfSurvey(const Survey& survey, view::DisplayState display, PrintMethod method, bool clicked)
{
    ReportData data;
    data.records = survey.records;
    data.rigNo = survey.rigNo;
    data.wellNo = survey.wellNo;
    data.probeNo = survey.probeNo;
    data.sampleDelay = survey.sampleDelay;
    data.sampleInterval = survey.sampleInterval;
    data.display = display;
    data.lastClickedRow = clicked ? 0 : -1;
    data.method = method;
    const std::vector<std::size_t> rowMap = view::BuildRowMap(survey.records, display);
    data.rows.reserve(rowMap.size());
    for (std::size_t index : rowMap)
        data.rows.push_back({index, survey.records[index].selected != 0,
                             view::RelTimeText(survey.sampleDelay, survey.sampleInterval, index)});
    return data;
}

PageGeometry PageGeometry::ForResolution(double dpiX, double dpiY)
{
    PageGeometry g;
    g.xmm = dpiX / 25.4;
    g.ymm = dpiY / 25.4;
    g.left = 18 * g.xmm;
    g.right = 184.6 * g.xmm;
    g.top = 31.8 * g.ymm;
    g.bottom = 265.2 * g.ymm;
    return g;
}

Report::Report(ReportData data)
    : m_data(std::move(data)), m_rowMap(view::BuildRowMap(m_data.records, m_data.display)), m_banner(BannerImage())
{
}

int Report::surveyPageCount() const
{
    if (m_data.method == PrintMethod::Single) return 1;
    // At most 39,768,215 records, so the count fits an int; a job of no rows still
    // prints one page with the frame and the headings.
    const std::size_t pages = (m_rowMap.size() + kRowsPerPage - 1) / kRowsPerPage;
    return std::max(1, static_cast<int>(pages));
}

int Report::pageCount() const
{
    int total = surveyPageCount();
    for (const auto& producer : m_extra) total += producer->pageCount();
    return total;
}

void Report::append(std::shared_ptr<const PageProducer> producer) { m_extra.push_back(std::move(producer)); }

std::vector<TableLine> Report::tableLines(int page) const
{
    std::vector<TableLine> lines;
    if (m_data.method != PrintMethod::Multi || page < 1) return lines;
    const std::size_t n = m_rowMap.size();
    const std::size_t first = static_cast<std::size_t>(page - 1) * kRowsPerPage;
    if (first >= n) return lines;
    const std::size_t end = std::min(n, first + kRowsPerPage);
    lines.reserve(end - first);
    for (std::size_t row = first; row < end; ++row) {
        // The list's rows in display order; in reverse order the numbers count down
        // from the last displayed position.
        const std::size_t number = m_data.display.reverseOrder ? n - 1 - row : row;
        lines.push_back({m_rowMap[row], number});
    }
    return lines;
}

bool Report::singleHasSeveralSelected() const { return CountSelected(m_data.records) > 1; }

std::optional<std::size_t> Report::singleStation() const
{
    if (m_data.lastClickedRow == -1 || CountSelected(m_data.records) != 1) return std::nullopt;
    const ListRow* ticked = nullptr;
    for (const ListRow& row : m_data.rows)
        if (row.checked && row.record) ticked = &row;
    if (!ticked) return std::nullopt;
    if (m_data.display.showAll) return *ticked->record;
    // Only selected records are shown: the station is the first record whose relative
    // time reads as the ticked row's "Rel Time". When the delay or interval changed since
    // the list was built, no record may match; the page then shows the labels alone.
    for (std::size_t k = 0; k < m_data.records.size(); ++k)
        if (view::RelTimeText(m_data.sampleDelay, m_data.sampleInterval, k) == ticked->relTime) return k;
    return std::nullopt;
}

}  // namespace orv::print
