#include "orv/print/report.h"

#include <algorithm>
#include <limits>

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

int MultiPageCount(std::size_t rows)
{
    // A job of no rows still prints one page with the frame and the headings.
    const std::size_t pages = (rows + kRowsPerPage - 1) / kRowsPerPage;
    return static_cast<int>(std::clamp<std::size_t>(pages, 1, std::numeric_limits<int>::max()));
}

Report::Report(ReportData data)
    : m_data(std::move(data)), m_rowMap(view::BuildRowMap(m_data.records, m_data.display)), m_banner(BannerImage())
{}

int Report::surveyPageCount() const
{
    return m_data.method == PrintMethod::Single ? 1 : MultiPageCount(m_rowMap.size());
}

int Report::pageCount() const
{
    int total = surveyPageCount();
    for (const auto& producer : m_extra) total += producer->pageCount();
    return total;
}

void Report::append(std::shared_ptr<const PageProducer> producer)
{
    m_extra.push_back(std::move(producer));
}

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

bool Report::singleHasSeveralSelected() const
{
    return CountSelected(m_data.records) > 1;
}

std::optional<std::size_t> Report::singleStation() const
{
    if (m_data.lastClickedRow == -1 || CountSelected(m_data.records) != 1) return std::nullopt;
    const ListRow* ticked = nullptr;
    for (const ListRow& row : m_data.rows)
        if (row.checked && row.record) ticked = &row;
    if (!ticked) return std::nullopt;
    const std::size_t record = *ticked->record;
    if (record >= m_data.records.size()) return std::nullopt;
    if (m_data.display.showAll) return record;
    // Only selected records are shown: the station is the record whose relative time
    // reads as the ticked row's "Rel Time". Several records read alike when the interval
    // is 0; the row's own record is the one the operator ticked. A text that no longer
    // matches its record (the delay or interval changed since the row was made) prints
    // the labels alone rather than some other record.
    if (view::RelTimeText(m_data.sampleDelay, m_data.sampleInterval, record) == ticked->relTime) return record;
    return std::nullopt;
}

}  // namespace orv::print
