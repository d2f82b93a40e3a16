/*
 * Paints the tool bar images in code rather than loading files. Render makes a transparent pixmap,
 * scales the painter so each routine can draw on a 32 x 32 canvas, and returns a null pixmap when
 * the callback reports that nothing was drawn. Draw maps a command id to one Draw routine and
 * returns false for ids without an image. CommandPixmap and CommandIcon take that path, while
 * ApplicationIcon renders its own picture at three sizes into one icon. Several images call
 * DrawProbe and then paint an overlay on top of it.
 */
#include "tool_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

#include "command_ids.h"

namespace orv::app {
namespace {

// Every image is drawn on a 32 x 32 canvas and scaled to the requested size.
constexpr int kCanvas = 32;

// Shared colours for the images; kInk outlines most of the shapes.
const QColor kInk(30, 40, 70);
const QColor kBlue(40, 100, 190);
const QColor kGreen(40, 150, 70);
const QColor kRed(200, 50, 40);
const QColor kYellow(240, 200, 70);
const QColor kSteel(150, 160, 175);

// The save/restore pair keeps the translation, rotation, pen and brush from leaking into the
// overlays that DrawProbeTest, DrawReadProbe and DrawApplication paint after this call.
void DrawProbe(QPainter& p)
{
    // A slim tool body with a nose cone, lying diagonally.
    p.save();
    // The body is built around the origin, then moved to the canvas centre and turned by -45
    // degrees. Its ends reach at most 14 units along the diagonal, about 9.9 per axis, so they
    // stay inside the canvas.
    p.translate(16, 16);
    p.rotate(-45);
    p.setPen(QPen(kInk, 1.2));
    QLinearGradient g(0, -4, 0, 4);
    g.setColorAt(0, QColor(220, 225, 235));
    g.setColorAt(1, kSteel);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(-12, -4, 20, 8), 2, 2);
    QPainterPath nose;
    nose.moveTo(8, -4);
    nose.lineTo(14, 0);
    nose.lineTo(8, 4);
    nose.closeSubpath();
    p.setBrush(kYellow);
    p.drawPath(nose);
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(-6, -4), QPointF(-6, 4));
    p.drawLine(QPointF(0, -4), QPointF(0, 4));
    p.restore();
}

void DrawOpen(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(230, 190, 90));
    // A folder body and its tab; the lighter flap drawn afterwards overlaps the front of the body.
    p.drawRect(QRectF(3, 9, 22, 17));
    p.drawRect(QRectF(3, 6, 9, 4));
    QPolygonF flap({QPointF(8, 14), QPointF(30, 14), QPointF(25, 26), QPointF(3, 26)});
    p.setBrush(QColor(250, 215, 120));
    p.drawPolygon(flap);
}

void DrawSave(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kBlue);
    // Disk body, then the white label across the top, then the shutter with its dark slot painted
    // over it.
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 4, 16, 10));
    p.setBrush(kSteel);
    p.drawRect(QRectF(10, 19, 12, 9));
    p.setBrush(kInk);
    p.drawRect(QRectF(18, 21, 3, 5));
}

void DrawCheck(QPainter& p, QPointF at, const QColor& color)
{
    // Round caps and joins keep the short three-unit strokes smooth when the image is scaled down
    // to 16 pixels.
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The stroke goes down-right by (4, 4) and then up-right by (7, -9) from that point.
    p.drawPolyline(QPolygonF({at, at + QPointF(4, 4), at + QPointF(11, -5)}));
}

void DrawProbeTest(QPainter& p)
{
    DrawProbe(p);
    // Anchored at (16, 24), the check runs through (20, 28) to (27, 19), in the lower-right corner
    // over the probe.
    DrawCheck(p, QPointF(16, 24), kGreen);
}

void DrawRealData(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(20, 30, 30));
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 3, 3);
    p.setPen(QPen(QColor(90, 240, 120), 2));
    QPolygonF wave;
    // There are 23 samples, spread from x 5 to 27, with an amplitude of 7 around y 16. The
    // amplitude decays by exp(-0.03x), so at x = 22 it is about 0.52 of the start, roughly 3.6
    // units.
    for (int x = 0; x <= 22; ++x) wave << QPointF(5 + x, 16 - 7 * std::sin(x * 0.6) * std::exp(-x * 0.03));
    p.drawPolyline(wave);
}

void DrawClock(QPainter& p)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(4, 4, 24, 24));
    // Twelve ticks, each from radius 10 to radius 12, are placed every 30 degrees. x uses sin and
    // y uses -cos, so h = 0 sits at the top.
    for (int h = 0; h < 12; ++h) {
        const double a = h * M_PI / 6;
        p.drawLine(QPointF(16 + 10 * std::sin(a), 16 - 10 * std::cos(a)),
                   QPointF(16 + 12 * std::sin(a), 16 - 12 * std::cos(a)));
    }
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    // The dark hand points straight up to (16, 8), and the red hand points toward (23, 19).
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.setPen(QPen(kRed, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(23, 19));
}

void DrawReadProbe(QPainter& p)
{
    DrawProbe(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // A downward arrow over the probe, with a shaft from x 20 to 26 and its tip at (23, 31).
    // DrawDepth draws the same shape with a longer shaft.
    p.drawPolygon(QPolygonF({QPointF(20, 17), QPointF(26, 17), QPointF(26, 23), QPointF(30, 23), QPointF(23, 31),
                             QPointF(16, 23), QPointF(20, 23)}));
}

void DrawSetting(QPainter& p)
{
    QPainterPath gear;
    // Eight 6 x 6 teeth, one every 45 degrees, each lying 8 to 14 units from the centre. The body
    // circle has radius 10, so every tooth overlaps it by 2 units.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        QTransform t;
        t.translate(16, 16);
        t.rotateRadians(a);
        gear.addPolygon(t.map(QPolygonF(QRectF(-3, -14, 6, 6))));
    }
    gear.addEllipse(QPointF(16, 16), 10, 10);
    // With winding fill, simplified() merges the teeth and the circle into one outline, so the pen
    // draws no seams where they overlap.
    gear.setFillRule(Qt::WindingFill);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kSteel);
    p.drawPath(gear.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 4, 4);
}

void DrawList(QPainter& p, bool ticked)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 3, 24, 26));
    for (int r = 0; r < 4; ++r) {
        const double y = 8 + r * 6;
        p.setPen(QPen(kInk, 1));
        // When ticked is set, rows 0 and 2 (at y 8 and 20) get green boxes; the rows lie at y 8,
        // 14, 20 and 26.
        p.setBrush(ticked && r % 2 == 0 ? kGreen : QColor(Qt::white));
        p.drawRect(QRectF(7, y - 2, 4, 4));
        p.setPen(QPen(kBlue, 2));
        p.drawLine(QPointF(14, y), QPointF(25, y));
    }
}

void DrawRig(QPainter& p)
{
    // A derrick over the ground line.
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(2, 29), QPointF(30, 29));
    p.setPen(QPen(kRed, 1.6));
    p.drawLine(QPointF(8, 29), QPointF(14, 3));
    p.drawLine(QPointF(24, 29), QPointF(18, 3));
    p.drawLine(QPointF(14, 3), QPointF(18, 3));
    for (double y : {10.0, 17.0, 24.0}) {
        // The legs move 6 units outward over 26 units of height, so a leg lies 2 + (y - 3) * 6 /
        // 26 from the centre line. For y = 10 that gives about 3.6, which starts each brace on the
        // legs; each pair forms an X down to y + 5.
        const double half = 2 + (y - 3) * 6.0 / 26;
        p.drawLine(QPointF(16 - half, y), QPointF(16 + half, y + 5));
        p.drawLine(QPointF(16 + half, y), QPointF(16 - half, y + 5));
    }
}

void DrawDepth(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kYellow);
    p.drawRect(QRectF(4, 2, 10, 28));
    for (int i = 0; i < 7; ++i) {
        const double y = 5 + i * 4;
        // Seven marks from y 5 to 29: even steps reach x 10 and odd steps reach x 8.
        p.drawLine(QPointF(4, y), QPointF(i % 2 ? 8 : 10, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(20, 4), QPointF(26, 4), QPointF(26, 20), QPointF(30, 20), QPointF(23, 29),
                             QPointF(16, 20), QPointF(20, 20)}));
}

void DrawPrint(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(Qt::white);
    // The output sheet is drawn after the body so that it overlaps the body.
    p.drawRect(QRectF(8, 20, 16, 10));
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(11, 24), QPointF(21, 24));
    p.drawLine(QPointF(11, 27), QPointF(19, 27));
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
}

void DrawAbout(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot and stem of an "i" in white on the blue disc.
    p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
    p.drawRoundedRect(QRectF(14, 14, 4, 11), 1, 1);
}

void DrawContextHelp(QPainter& p)
{
    // An arrow pointer with a question mark.
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(3, 22), QPointF(8, 17), QPointF(12, 26), QPointF(15, 25),
                             QPointF(11, 16), QPointF(17, 16)}));
    QFont font;
    // The pixel size is given in canvas units, so the painter's scale shrinks the glyph along with
    // the shapes.
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kBlue);
    p.drawText(QRectF(15, 4, 16, 24), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawApplication(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 70, 140));
    // The rounded background is painted first, and the probe is drawn over it.
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    DrawProbe(p);
}

bool Draw(int id, QPainter& p)
{
    // Any id not listed returns false, which Render turns into a null pixmap.
    switch (id) {
    case ID_FILE_OPEN: DrawOpen(p); return true;
    case ID_FILE_SAVE: DrawSave(p); return true;
    case ID_PROBE_TEST: DrawProbeTest(p); return true;
    case ID_PROBE_REAL_DATA: DrawRealData(p); return true;
    case ID_PROBE_RTC_CALIB: DrawClock(p); return true;
    case ID_PROBE_READ: DrawReadProbe(p); return true;
    case ID_PROBE_SETTING: DrawSetting(p); return true;
    case ID_DISP_ALL: DrawList(p, false); return true;
    case ID_DISP_SEL: DrawList(p, true); return true;
    case ID_DRILLING_PARAM: DrawRig(p); return true;
    case ID_AUTO_DEPTH: DrawDepth(p); return true;
    case ID_FILE_PRINT: DrawPrint(p); return true;
    case ID_APP_ABOUT: DrawAbout(p); return true;
    case ID_CONTEXT_HELP: DrawContextHelp(p); return true;
    default: return false;
    }
}

QPixmap Render(QSize size, const std::function<bool(QPainter&)>& draw)
{
    QPixmap pixmap(size);
    // The transparent fill leaves every area that is not painted see-through.
    pixmap.fill(Qt::transparent);
    bool drawn = false;
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // One canvas unit becomes width/32 by height/32 pixels. For the reduced 16 x 15 bar that
        // is 0.5 by 0.46875, so the images are squeezed slightly in height.
        p.scale(double(size.width()) / kCanvas, double(size.height()) / kCanvas);
        drawn = draw(p);
    }
    // When the callback reports false, the painted pixmap is discarded in favour of a null one.
    return drawn ? pixmap : QPixmap();
}

}  // namespace

QPixmap CommandPixmap(int id, QSize size)
{
    return Render(size, [id](QPainter& p) { return Draw(id, p); });
}

QIcon CommandIcon(int id, QSize size)
{
    const QPixmap pixmap = CommandPixmap(id, size);
    // A null pixmap becomes an empty QIcon, so callers can test isNull() to find commands without
    // an image.
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon ApplicationIcon()
{
    QIcon icon;
    // Three sizes are stored so that QIcon can pick the closest one for each place the icon is
    // shown.
    for (int side : {16, 32, 64})
        icon.addPixmap(Render(QSize(side, side), [](QPainter& p) {
            DrawApplication(p);
            return true;
        }));
    return icon;
}

}  // namespace orv::app
