/*
 * Draws the plan or section picture of a well path into a given rectangle. The tie-on and each
 * path point are mapped to picture coordinates, and their extent sets one scale for both axes. A
 * lambda then turns picture coordinates into device coordinates for the grid, labels, path and
 * markers. All lengths scale with px, the device's logical DPI over 96, so the same call serves
 * screen and print. NiceStep picks the grid spacing, and DrawWellPlot saves the painter on entry
 * and restores it on both of its returns.
 */
#include "orv/well/well_plot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv::well {
namespace {

struct Point {
    double x, y;  // picture coordinates: x to the right, y up (TVD is drawn as -TVD)
};

// Plan puts east on x and north on y; the section puts vertical section on x and the negated TVD
// on y, so deeper points sit lower in the picture.
Point PlotPoint(WellPlotKind kind, double north, double east, double vs, double tvd)
{
    return kind == WellPlotKind::Plan ? Point{east, north} : Point{vs, -tvd};
}

QString AxisNumber(double value)
{
    // Values within 1e-9 of zero become zero, so a grid value left over from summing steps, such
    // as 1e-13, prints as 0; 'g' with 8 significant digits drops trailing zeros.
    if (std::abs(value) < 1e-9) value = 0;
    return QString::number(value, 'g', 8);
}

}  // namespace

double NiceStep(double span, int ticks)
{
    // Divides span into `ticks` raw steps and rounds up to the first of 1, 2 or 5 times the raw
    // step's power of ten, else 10 times it. For span 1000 and 6 ticks, raw is 166.7, the power is
    // 100, and 200 is returned. A span that is not positive or not finite, or fewer than one tick,
    // gives 1.
    if (!(span > 0) || !std::isfinite(span) || ticks < 1) return 1;
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

void DrawWellPlot(QPainter& painter, const QRectF& area, WellPlotKind kind, const WellPlotData& data)
{
    painter.save();
    const QPaintDevice* device = painter.device();
    // At 96 dpi px is 1; a 600 dpi device gives 6.25, so the 11-pixel font becomes lround(68.75) =
    // 69 device pixels. A painter without a device falls back to 1.
    const double px = device ? device->logicalDpiY() / 96.0 : 1.0;  // one screen pixel in device units
    const QString unit = QString::fromLatin1(DepthUnitText(data.unit));

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, int(std::lround(11 * px))));
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPixelSize(std::max(1, int(std::lround(13 * px))));
    // Metrics are taken for the painter's device so measured text sizes match what drawText
    // produces there.
    const QFontMetricsF metrics(font, painter.device());
    const QFontMetricsF titleMetrics(titleFont, painter.device());

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, Qt::white);
    painter.setPen(QPen(Qt::black, 1 * px));
    painter.drawRect(area);

    // Title, then the axis names, then the plot box.
    const QString title = kind == WellPlotKind::Plan
                              ? QStringLiteral("Plan View")
                              : QStringLiteral("Vertical Section (azimuth %1°)").arg(AxisNumber(data.vsAzimuth));
    painter.setFont(titleFont);
    const QRectF titleRect(area.left(), area.top() + 4 * px, area.width(), titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop, title);

    const QString xName =
        kind == WellPlotKind::Plan ? QStringLiteral("E (%1)").arg(unit) : QStringLiteral("VS (%1)").arg(unit);
    const QString yName =
        kind == WellPlotKind::Plan ? QStringLiteral("N (%1)").arg(unit) : QStringLiteral("TVD (%1)").arg(unit);
    // Room for a label as wide as "-00000.0" is kept left of the box and used as each x label's
    // width; the box also leaves space for the rotated y name on the left and, below, the x labels
    // and x name.
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("-00000.0")) + 6 * px;
    const QRectF box(area.left() + labelWidth + metrics.height() + 4 * px, titleRect.bottom() + 6 * px,
                     area.width() - labelWidth - metrics.height() - 14 * px,
                     area.height() - titleRect.height() - 2 * metrics.height() - 22 * px);
    // An area that leaves no box wider and taller than 10 screen pixels gets only the white frame
    // and title; the painter is restored before returning.
    if (box.width() <= 10 * px || box.height() <= 10 * px) {
        painter.restore();
        return;
    }

    // The extent of the picture, the tie-on included, with a margin and a common scale.
    std::vector<Point> points;
    points.reserve(data.path.size() + 1);
    // The tie-on has no VS of its own, so it is projected onto the section azimuth the same way as
    // the path points: north times cos plus east times sin.
    const double tieVs = data.tieOn.north * std::cos(data.vsAzimuth * M_PI / 180) +
                         data.tieOn.east * std::sin(data.vsAzimuth * M_PI / 180);
    // The tie-on is always points[0], so points is never empty and points[i] belongs to
    // data.path[i - 1].
    points.push_back(PlotPoint(kind, data.tieOn.north, data.tieOn.east, tieVs, data.tieOn.tvd));
    for (const PathPoint& p : data.path) points.push_back(PlotPoint(kind, p.north, p.east, p.vs, p.tvd));
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A span under 1 is raised to 1, so a single point or a straight vertical well still gives a
    // finite scale.
    double spanX = std::max(maxX - minX, 1.0), spanY = std::max(maxY - minY, 1.0);
    // The smaller fit leaves 10% of the span as margin, and both spans are then widened to fill
    // the box at that scale, centred on the data. With x from 0 to 100, y from -500 to 0 and a 400
    // by 300 box: scale = min(400/110, 300/550) = 0.545, spanX becomes 733.3 and spanY 550, left =
    // -316.7 and top = 25.
    const double scale = std::min(box.width() / (spanX * 1.1), box.height() / (spanY * 1.1));
    spanX = box.width() / scale;
    spanY = box.height() / scale;
    const double left = (minX + maxX) / 2 - spanX / 2, top = (minY + maxY) / 2 + spanY / 2;
    // Device y grows downwards, so picture y is measured down from top.
    auto toDevice = [&](const Point& p) {
        return QPointF(box.left() + (p.x - left) * scale, box.top() + (top - p.y) * scale);
    };

    // Grid and labels.
    painter.setFont(font);
    // One step taken from the larger span serves both axes, so the grid cells are square.
    const double step = NiceStep(std::max(spanX, spanY), 6);
    painter.setPen(QPen(QColor(210, 210, 210), 1 * px));
    // Lines start at the first multiple of step at or right of the left edge, so grid values are
    // round numbers.
    for (double x = std::ceil(left / step) * step; x <= left + spanX; x += step) {
        const double dx = box.left() + (x - left) * scale;
        painter.setPen(QPen(QColor(210, 210, 210), 1 * px));
        painter.drawLine(QPointF(dx, box.top()), QPointF(dx, box.bottom()));
        // A label that would stick out of the picture is left out.
        const QString label = AxisNumber(x);
        if (dx + metrics.horizontalAdvance(label) / 2 > area.right() - 2 * px) continue;
        painter.setPen(QPen(Qt::black, 1 * px));
        painter.drawText(QRectF(dx - labelWidth / 2, box.bottom() + 2 * px, labelWidth, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }
    // Rows run from the first multiple of step at or above the bottom edge up to the top edge.
    for (double y = std::ceil((top - spanY) / step) * step; y <= top; y += step) {
        const double dy = box.top() + (top - y) * scale;
        painter.setPen(QPen(QColor(210, 210, 210), 1 * px));
        painter.drawLine(QPointF(box.left(), dy), QPointF(box.right(), dy));
        painter.setPen(QPen(Qt::black, 1 * px));
        // Depths are labelled as depths: positive downwards.
        painter.drawText(
            QRectF(box.left() - labelWidth - 2 * px, dy - metrics.height() / 2, labelWidth, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, AxisNumber(kind == WellPlotKind::Section ? -y : y));
    }
    painter.setPen(QPen(Qt::black, 1 * px));
    painter.drawRect(box);
    painter.drawText(QRectF(box.left(), box.bottom() + metrics.height() + 2 * px, box.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, xName);
    painter.save();
    // Rotating by -90 degrees about a point at the area's left edge and the box's vertical centre
    // makes the y name read bottom to top, centred along the box.
    painter.translate(area.left() + 2 * px, box.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-box.height() / 2, 0, box.height(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     yName);
    painter.restore();

    // The path, its stations (failed ones in red) and the tie-on.
    painter.setClipRect(box);
    // The clip set just above keeps the path and markers inside the box, drawn over the grid.
    QPainterPath line;
    line.moveTo(toDevice(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) line.lineTo(toDevice(points[i]));
    painter.setPen(QPen(QColor(20, 60, 160), 2 * px));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    const double r = 2.5 * px;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // A failing vector shorter than the path leaves the remaining stations unmarked; failed
        // stations get a red marker 1.6 times the normal radius.
        const bool failed = i - 1 < data.failing.size() && data.failing[i - 1];
        painter.setPen(QPen(failed ? QColor(200, 0, 0) : QColor(20, 60, 160), 1 * px));
        painter.setBrush(failed ? QColor(230, 40, 40) : QColor(20, 60, 160));
        painter.drawEllipse(toDevice(points[i]), failed ? r * 1.6 : r, failed ? r * 1.6 : r);
    }
    painter.setPen(QPen(Qt::black, 1 * px));
    painter.setBrush(Qt::white);
    // The tie-on is drawn last, as a white square, so it sits on top of the line and of any
    // station at the same place.
    painter.drawRect(QRectF(toDevice(points.front()) - QPointF(r * 1.4, r * 1.4), QSizeF(r * 2.8, r * 2.8)));
    painter.restore();
}

}  // namespace orv::well
