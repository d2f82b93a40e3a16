// Drawing one report page: the frame every page carries, then the Multi table, the Single
// station or an appended producer's page.

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

#include "orv/print/report.h"
#include "orv/view/survey_list.h"

namespace orv::print {
namespace {

// The layout names "Arial" and "Times New Roman"; Liberation Sans and Liberation Serif are
// their metric-compatible faces.
enum class Face { Sans, Serif };
// The order must follow Face, because ReportFont indexes this array by the enum's value (Sans 0,
// Serif 1); MissingReportFonts checks these same names.
const char* const kFaceNames[] = {"Liberation Sans", "Liberation Serif"};

// A font sized in points; the painter turns points into dots with its device's resolution.
// No hinting or kerning, so that advances are the faces' own at every resolution.
QFont ReportFont(Face face, int points)
{
    // The family comes from the enum's index, so Face::Serif picks "Liberation Serif". The style
    // hint gives Qt's font matching a generic family to fall back on.
    QFont font(QString::fromLatin1(kFaceNames[static_cast<int>(face)]));
    font.setPointSize(points);
    font.setStyleHint(face == Face::Serif ? QFont::Serif : QFont::SansSerif);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Draws texts by their left-top corner at truncated positions, in the font it was made
// with (it selects the font into the painter when made; make it just before its texts).
class TextWriter
{
public:
    // The font is set on the painter at once, and the ascent is measured on the painter's own
    // device, so it is in device dots, rounded to the nearest dot. The painter holds one font at a
    // time, so a writer made later replaces the font for every writer.
    TextWriter(QPainter& painter, const QFont& font) : m_painter(painter)
    {
        m_painter.setFont(font);
        m_ascent = static_cast<int>(std::lround(QFontMetricsF(font, m_painter.device()).ascent()));
    }
    void operator()(double x, double y, const QString& text) const
    {
        // The positions are truncated toward zero, and y is the text's top, so the ascent is added
        // to get the baseline drawText expects: y = 330.7 with an ascent of 40 draws at baseline
        // 370.
        m_painter.drawText(QPoint(static_cast<int>(x), static_cast<int>(y) + m_ascent), text);
    }

private:
    QPainter& m_painter;
    int m_ascent = 0;
};

// The end points are truncated the same way as text positions, so rules and text line up on the
// same dots.
void Line(QPainter& painter, double x1, double y1, double x2, double y2)
{
    painter.drawLine(QPoint(static_cast<int>(x1), static_cast<int>(y1)),
                     QPoint(static_cast<int>(x2), static_cast<int>(y2)));
}

QString Latin(const std::string& text)
{
    // Each byte becomes one character, so the text is read as Latin-1.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// printf's "%<width>d" / "%<width>s": right-aligned in at least `width` characters.
QString PadLeft(const std::string& text, int width)
{
    // Truncation is off, so longer text stays whole: "7" at width 4 gives "   7", and "12345"
    // stays "12345".
    return Latin(text).rightJustified(width, QLatin1Char(' '), false);
}

// The frame has the title and printing time above the top rule, the banner and page count below
// the bottom rule, and a dash-dot box of well data. The offsets are fixed distances from the page
// geometry's margins.
void DrawFrame(QPainter& painter, const PageGeometry& g, int page, int pageCount, const QDateTime& printingTime,
               const ReportData& data, const QImage& banner, const QString& methodName)
{
    const QPen defaultPen(Qt::black, 1);
    // This is set again at 100, after the dashed box, so the later rules and text are drawn with
    // the solid pen.
    painter.setPen(defaultPen);
    Line(painter, g.left, g.top, g.right, g.top);

    // This temporary writer selects the 16-point font, draws the title and is discarded. `small`
    // then replaces that font, and nothing changes the font again before its second use at 91.
    TextWriter(painter, ReportFont(Face::Sans, 16))(g.left, g.top - 160,
                                                    QStringLiteral("Electronic Multi-Shot Survey"));
    const TextWriter small(painter, ReportFont(Face::Sans, 10));
    small(g.right - 1200, g.top - 100,
          QStringLiteral("Printing Time:") + printingTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    Line(painter, g.left, g.bottom, g.right, g.bottom);
    painter.drawImage(QPoint(static_cast<int>(g.left), static_cast<int>(g.bottom + 30)), banner);
    // Page numbers count from 1, for example "Page 2/Total 5 pages".
    small(g.right - 550, g.bottom + 40, QStringLiteral("Page %1/Total %2 pages").arg(page).arg(pageCount));

    QPen dashDot(QColor(80, 80, 80), 1, Qt::DashDotLine);
    painter.setPen(dashDot);
    // The box spans top+30 to top+300 and holds the two rows of label/value pairs at top+60 and
    // top+180.
    const double x1 = g.left, y1 = g.top + 30, x2 = g.right, y2 = g.top + 300;
    Line(painter, x1, y1, x2, y1);
    Line(painter, x2, y1, x2, y2);
    Line(painter, x2, y2, x1, y2);
    Line(painter, x1, y2, x1, y1);
    painter.setPen(defaultPen);

    const QFont infoFont = ReportFont(Face::Sans, 12);
    const TextWriter info(painter, infoFont);
    // The metrics are taken on the painter's device so that advances are in the same dots as the
    // drawing.
    const QFontMetricsF metrics(infoFont, painter.device());
    // Each value starts at its place in the box, or a space after its label where the
    // label reaches past that place (the full-width colon is wide, and on a coarse device
    // the fixed distances are short), so that no label and value ever overlap.
    auto pair = [&](double labelX, double valueX, double y, const QString& label, const QString& value) {
        info(labelX, y, label);
        // The label's x is truncated here because TextWriter truncates it when drawing. For
        // example, labelX 200.6 with an advance of 520 ends at 720, past valueX 700, so the value
        // starts at ceil(720 + a 12-dot space) = 732.
        const double labelEnd = std::trunc(labelX) + metrics.horizontalAdvance(label);
        info(labelEnd > valueX ? std::ceil(labelEnd + metrics.horizontalAdvance(u' ')) : valueX, y, value);
    };
    pair(g.left + 200, g.left + 700, g.top + 60, QStringLiteral("Rig No.\uFF1A"),
         QString::fromStdU16String(data.rigNo));
    pair(g.left + 1800, g.left + 2300, g.top + 60, QStringLiteral("Probe No.\uFF1A"),
         QString::fromStdU16String(data.probeNo));
    pair(g.left + 200, g.left + 700, g.top + 180, QStringLiteral("Well No.\uFF1A"),
         QString::fromStdU16String(data.wellNo));
    pair(g.left + 1800, g.left + 2300, g.top + 180, QStringLiteral("Print Method\uFF1A"), methodName);
}

struct Heading {
    const char* text;
    double mm;
};
// The x offsets are in millimetres from the left margin, converted by g.mmX. Unlike the value
// cells, headings get no extra 30 dots.
constexpr std::array<Heading, 12> kHeadings{{{"No.", 0},
                                             {"Time", 13},
                                             {"MD", 28},
                                             {"INC", 42},
                                             {"MagAzi", 54},
                                             {"GTF", 71},
                                             {"MTF", 86},
                                             {"DIP", 100},
                                             {"GT", 115},
                                             {"MT", 133},
                                             {"TEMP", 145},
                                             {"Voltage", 158}}};

// The value cells after the number and the time, with the list column whose text they
// print, and their x offsets in millimetres (each plus 30 dots).
struct ValueCell {
    int column;
    double mm;
};
// Each entry's column is the one passed to RecordCellText for that cell.
constexpr std::array<ValueCell, 9> kValueCells{{{view::kColInc, 41},
                                                {view::kColMagAzi, 55},
                                                {view::kColGtf, 69},
                                                {view::kColMtf, 84},
                                                {view::kColDip, 98},
                                                {view::kColGt, 111},
                                                {view::kColMt, 129},
                                                {view::kColTemp, 145},
                                                {view::kColVoltage, 159}}};

// The rows are the ones report.tableLines gives for this page. The rule is at top+330, the
// headings at top+360, the first row at top+480, and each following row 120 dots lower.
void DrawMulti(QPainter& painter, const PageGeometry& g, const Report& report, int page)
{
    const ReportData& data = report.data();
    const TextWriter info(painter, ReportFont(Face::Sans, 12));
    Line(painter, g.left, g.top + 330, g.right, g.top + 330);
    for (const Heading& h : kHeadings) info(g.left + g.mmX(h.mm), g.top + 360, QString::fromLatin1(h.text));

    const TextWriter cell(painter, ReportFont(Face::Serif, 10));
    double y = g.top + 330 + 150;
    for (const TableLine& line : report.tableLines(page)) {
        // line.record indexes the records and drives the time text, while line.number is the
        // number printed in the first cell.
        const SurveyRecord& r = data.records[line.record];
        cell(g.left, y, PadLeft(std::to_string(line.number), 4));
        cell(g.left + g.mmX(9) + 30, y, Latin(view::RelTimeText(data.sampleDelay, data.sampleInterval, line.record)));
        cell(g.left + g.mmX(26) + 30, y, PadLeft(view::FixedText(r.md, 2), 6));
        for (const ValueCell& v : kValueCells)
            cell(g.left + g.mmX(v.mm) + 30, y,
                 Latin(view::RecordCellText(r, v.column, 0, line.record, data.sampleDelay, data.sampleInterval)));
        y += 120;
    }
}

// Labels and shifts pair up by index. A shift is in dots from x0 = left+1000, so "MagAzi:" starts
// at left+938 and "Voltage:" at left+800.
constexpr std::array<const char*, 12> kSingleLabels{
    "No.:", "Time:", "MD:", "INC:", "MagAzi:", "GTF:", "MTF:", "DIP:", "GT:", "MT:", "TEMP:", "Voltage:"};
constexpr std::array<int, 12> kSingleLabelShift{0, 0, 0, 0, -62, 135, 135, 135, 200, 200, 0, -200};

void DrawSingle(QPainter& painter, const PageGeometry& g, const Report& report)
{
    const ReportData& data = report.data();
    Line(painter, g.left, g.top + 330, g.right, g.top + 330);
    // Rows are 10 mm apart, converted with the vertical resolution.
    const double x0 = g.left + 1000, step = g.mmY(10);

    const TextWriter label(painter, ReportFont(Face::Sans, 16));
    for (std::size_t n = 0; n < kSingleLabels.size(); ++n)
        label(x0 + kSingleLabelShift[n], g.top + 330 + 150 + static_cast<double>(n) * step,
              QString::fromLatin1(kSingleLabels[n]));

    const std::optional<std::size_t> station = report.singleStation();
    // The labels are drawn even when there is no station to print; only the values depend on
    // singleStation.
    if (!station) return;
    const SurveyRecord& r = data.records[*station];
    // The order must match kSingleLabels. The first value prints the station's record index
    // itself, not a table number as DrawMulti does.
    const std::array<QString, 12> values{
        PadLeft(std::to_string(*station), 4),
        Latin(view::RelTimeText(data.sampleDelay, data.sampleInterval, *station)),
        Latin(view::FixedText(r.md, 2)),
        Latin(view::RecordCellText(r, view::kColInc, 0, *station, data.sampleDelay, data.sampleInterval)),
        Latin(view::RecordCellText(r, view::kColMagAzi, 0, *station, data.sampleDelay, data.sampleInterval)),
        Latin(view::RecordCellText(r, view::kColGtf, 0, *station, data.sampleDelay, data.sampleInterval)),
        Latin(view::RecordCellText(r, view::kColMtf, 0, *station, data.sampleDelay, data.sampleInterval)),
        Latin(view::RecordCellText(r, view::kColDip, 0, *station, data.sampleDelay, data.sampleInterval)),
        Latin(view::RecordCellText(r, view::kColGt, 0, *station, data.sampleDelay, data.sampleInterval)),
        Latin(view::RecordCellText(r, view::kColMt, 0, *station, data.sampleDelay, data.sampleInterval)),
        Latin(view::RecordCellText(r, view::kColTemp, 0, *station, data.sampleDelay, data.sampleInterval)),
        Latin(view::RecordCellText(r, view::kColVoltage, 0, *station, data.sampleDelay, data.sampleInterval)),
    };
    const TextWriter value(painter, ReportFont(Face::Serif, 16));
    for (std::size_t n = 0; n < values.size(); ++n)
        value(g.left + 1600, g.top + 330 + 135 + static_cast<double>(n) * step, values[n]);
}

}  // namespace

// Returns the report faces the font database does not list, compared case-insensitively; the
// result is empty when both are installed.
std::vector<std::string> MissingReportFonts()
{
    std::vector<std::string> missing;
    const QStringList families = QFontDatabase::families();
    for (const char* face : kFaceNames)
        if (!families.contains(QString::fromLatin1(face), Qt::CaseInsensitive)) missing.emplace_back(face);
    return missing;
}

void Report::drawPage(QPainter& painter, int page, const QDateTime& printingTime) const
{
    const QPaintDevice* device = painter.device();
    // The geometry comes from the device's logical resolution, so the layout keeps its proportions
    // on printers and screens of any resolution.
    const PageGeometry g = PageGeometry::ForResolution(device->logicalDpiX(), device->logicalDpiY());
    // save/restore keeps the pens and fonts set while drawing from reaching the caller's painter.
    painter.save();
    const int surveyPages = surveyPageCount();
    if (page <= surveyPages) {
        const bool single = m_data.method == PrintMethod::Single;
        DrawFrame(painter, g, page, pageCount(), printingTime, m_data, m_banner,
                  single ? QStringLiteral("Single") : QStringLiteral("Multi"));
        if (single)
            DrawSingle(painter, g, *this);
        else
            DrawMulti(painter, g, *this, page);
    } else {
        // Pages after the survey pages map to the producers in order. With 3 survey pages and
        // producers of 2 and 3 pages, page 6 gives local 2, which is past the first producer, so
        // it becomes page 0 of the second. A page past every producer draws nothing.
        int local = page - surveyPages - 1;
        for (const auto& producer : m_extra) {
            if (local < producer->pageCount()) {
                DrawFrame(painter, g, page, pageCount(), printingTime, m_data, m_banner, producer->methodName());
                producer->drawPage(painter, g, local);
                break;
            }
            local -= producer->pageCount();
        }
    }
    painter.restore();
}

}  // namespace orv::print
