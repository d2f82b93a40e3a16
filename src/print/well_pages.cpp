/*
 * Appends a well-path report to a survey report: table pages of the computed stations,
 * kWellRowsPerPage rows each, followed by one page with the plan and section plots.
 * MakeWellReportData computes the path, settings and per-station checks from a survey.
 * MakeWellPathPages wraps that data in a PageProducer. Report::drawPage draws the common frame and
 * then calls the producer's drawPage with a page index counted from 0.
 */
#include "orv/print/well_pages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <cmath>
#include <string>

#include "orv/qt/utf8_text.h"
#include "orv/well/well_tables.h"

namespace orv::print {
namespace {

// Points, so that the painter sizes the text by its device's resolution.
QFont PageFont(int points, bool serif)
{
    // These are the same faces the survey pages use, sized in points, with no kerning or hinting.
    QFont font(QString::fromLatin1(serif ? "Liberation Serif" : "Liberation Sans"));
    font.setPointSize(points);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString Number(double value, int decimals)
{
    // FixedText gives UTF-8, which is converted to a QString.
    return QStringFromUtf8(orv::well::FixedText(value, decimals));
}

// Right edges of the table's columns, in millimetres from the left margin.
constexpr std::array<const char*, 10> kTitles{"No.", "MD", "INC", "AZI", "TVD", "N", "E", "VS", "DLS", "QC"};
// Headings and cells are right-aligned on these edges, so "QC" ends 182 mm from the left margin.
constexpr std::array<double, 10> kRightMm{10, 32, 48, 64, 86, 106, 126, 146, 162, 182};

class WellPathPages : public PageProducer
{
public:
    explicit WellPathPages(WellReportData data) : m_data(std::move(data)) {}

    int tablePages() const
    {
        const int stations = static_cast<int>(m_data.plot.path.size());
        // This is a ceiling division with a floor of one page, so an empty path still gets a table
        // page. For example, 2R+1 stations with R rows per page make 3 pages.
        return std::max(1, (stations + kWellRowsPerPage - 1) / kWellRowsPerPage);
    }
    // The single picture page comes after all table pages.
    int pageCount() const override { return tablePages() + 1; }
    QString methodName() const override { return QStringLiteral("Well Path"); }

    void drawPage(QPainter& painter, const PageGeometry& g, int page) const override
    {
        painter.save();
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(QPointF(g.left, g.top + 330), QPointF(g.right, g.top + 330));
        // Within pageCount, only index tablePages() reaches the picture branch.
        if (page < tablePages())
            drawTable(painter, g, page);
        else
            drawPictures(painter, g);
        painter.restore();
    }

private:
    void text(QPainter& painter, double x, double y, const QString& s, bool alignRight) const
    {
        const QFontMetricsF metrics(painter.font(), painter.device());
        // Unlike TextWriter, positions keep their fractions. The metrics come from the painter's
        // current font, so setFont must come before the calls.
        const double left = alignRight ? x - metrics.horizontalAdvance(s) : x;
        painter.drawText(QPointF(left, y + metrics.ascent()), s);
    }

    // The parameters the table was computed with, on two lines.
    std::array<QString, 2> settingsLines() const
    {
        const auto& p = m_data.plot;
        const bool feet = p.unit == orv::well::DepthUnit::Feet;
        // The DLS unit follows the depth unit: per 100 ft, or per 30 m.
        return {QStringLiteral("Depths in %1   Declination %2°   VS azimuth %3°   DLS in °/%4")
                    .arg(feet ? QStringLiteral("ft") : QStringLiteral("m"), Number(m_data.declination, 2),
                         Number(p.vsAzimuth, 2), feet ? QStringLiteral("100 ft") : QStringLiteral("30 m")),
                QStringLiteral("Tie-on   MD %1   INC %2°   AZI %3°   TVD %4   N %5   E %6")
                    .arg(Number(p.tieOn.md, 2), Number(p.tieOn.inc, 2), Number(p.tieOn.azi, 2), Number(p.tieOn.tvd, 2),
                         Number(p.tieOn.north, 2), Number(p.tieOn.east, 2))};
    }

    void drawTable(QPainter& painter, const PageGeometry& g, int page) const
    {
        // Rows and settings lines are 5.08 mm apart; the headings get an extra half line above and
        // 1.3 lines below.
        const double lineStep = g.mmY(5.08);
        double y = g.top + 360;
        painter.setFont(PageFont(10, false));
        for (const QString& line : settingsLines()) {
            text(painter, g.left, y, line, false);
            y += lineStep;
        }
        y += lineStep * 0.5;
        painter.setFont(PageFont(12, false));
        for (std::size_t c = 0; c < kTitles.size(); ++c)
            text(painter, g.left + g.mmX(kRightMm[c]), y, QString::fromLatin1(kTitles[c]), true);
        y += lineStep * 1.3;

        painter.setFont(PageFont(10, true));
        const auto& path = m_data.plot.path;
        // Page p covers rows p*R up to (p+1)*R, clamped to the path's end, so the last page may be
        // shorter.
        const std::size_t first = std::size_t(page) * kWellRowsPerPage;
        const std::size_t last = std::min(path.size(), first + kWellRowsPerPage);
        // The path can only be empty on the single table page 0, where the loop draws no rows.
        if (path.empty()) text(painter, g.left, y, QStringLiteral("No station."), false);
        for (std::size_t i = first; i < last; ++i, y += lineStep) {
            const auto& p = path[i];
            // Station numbers count from 1; the azimuth is formatted with DirectionText rather
            // than Number.
            const QString cells[] = {QString::number(i + 1), Number(p.md, 2),
                                     Number(p.inc, 2),       QStringFromUtf8(orv::well::DirectionText(p.azi, 2)),
                                     Number(p.tvd, 2),       Number(p.north, 2),
                                     Number(p.east, 2),      Number(p.vs, 2),
                                     Number(p.dls, 2),       qcText(i)};
            for (std::size_t c = 0; c < kTitles.size(); ++c)
                text(painter, g.left + g.mmX(kRightMm[c]), y, cells[c], true);
        }
    }

    QString qcText(std::size_t i) const
    {
        // A station with no check result gets an empty QC cell.
        return i < m_data.qc.size() ? QString::fromLatin1(orv::well::ChecksText(m_data.qc[i])) : QString();
    }

    void drawPictures(QPainter& painter, const PageGeometry& g) const
    {
        const double top = g.top + 360, gap = g.mmY(6);
        // The two plots share the space from top+360 to 4 mm above the bottom margin equally, with
        // a 6 mm gap between them.
        const double height = (g.bottom - g.mmY(4) - top - gap) / 2;
        const QRectF plan(g.left, top, g.right - g.left, height);
        const QRectF section(g.left, top + height + gap, g.right - g.left, height);
        orv::well::DrawWellPlot(painter, plan, orv::well::WellPlotKind::Plan, m_data.plot);
        orv::well::DrawWellPlot(painter, section, orv::well::WellPlotKind::Section, m_data.plot);
    }

    WellReportData m_data;
};

}  // namespace

std::optional<Error> MakeWellReportData(const Survey& survey, const orv::well::WellParameters& params,
                                        WellReportData& out)
{
    // Stations come from the survey records with the declination applied. With none, the result is
    // an InvalidArgument error.
    const auto stations = orv::well::StationsOf(survey.records, params.declination);
    if (stations.empty())
        return Error(ErrorKind::InvalidArgument, "no record is selected, so the survey has no well path");
    WellReportData data;
    // A path computation error is returned unchanged. out is written only after every step
    // succeeds, so on error it keeps its earlier value.
    if (auto error = orv::well::ComputeWellPath(stations, params, data.plot.path)) return error;
    data.plot.tieOn = params.tieOn;
    data.plot.vsAzimuth = params.vsAzimuth;
    data.plot.unit = params.depthUnit;
    data.declination = params.declination;
    for (const auto& s : stations) {
        // There is one check and one failing flag per station, in station order, taken from the
        // record each station came from.
        data.qc.push_back(orv::well::CheckStation(survey.records[s.recordIndex], params.qc));
        data.plot.failing.push_back(!data.qc.back().passes());
    }
    out = std::move(data);
    return std::nullopt;
}

std::shared_ptr<const PageProducer> MakeWellPathPages(WellReportData data)
{
    // The producer is shared and const, so the report can hold it and draw its pages without
    // changing it.
    return std::make_shared<WellPathPages>(std::move(data));
}

}  // namespace orv::print
