#pragma once
// The two pictures of a well path: the plan view (east to the right, north up) and the
// vertical section (vertical section to the right, true vertical depth down). One drawing
// function serves the window, the printed report and PDF files: it draws into a rectangle
// of any paint device, sizing text and lines by the device's resolution.

#include <QPainter>
#include <QRectF>
#include <QString>

#include <vector>

#include "orv/well/well_path.h"

namespace orv::well {

enum class WellPlotKind { Plan, Section };

struct WellPlotData {
    std::vector<PathPoint> path;
    TieOn tieOn;           // the path starts here
    double vsAzimuth = 0;  // degrees, named in the section's title
    DepthUnit unit = DepthUnit::Metres;
    std::vector<bool> failing;  // per path point: drawn as a failed station
};

// A "nice" grid step (1, 2 or 5 times a power of ten) that gives about `ticks` steps
// over `span`.
double NiceStep(double span, int ticks);

// Draws one picture with its frame, title, grid, axis labels, the path and its stations
// into `area` (device units of the painter). Both axes share one scale, so the shape of
// the well is true. The painter's state is restored afterwards.
void DrawWellPlot(QPainter& painter, const QRectF& area, WellPlotKind kind, const WellPlotData& data);

}  // namespace orv::well
