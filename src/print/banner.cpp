// The picture at the foot of every report page: a band in the program's colours with a
// survey probe crossing a well bore and the program's name, 1437 x 106 pixels.

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "orv/print/report.h"

namespace orv::print {

QImage BannerImage()
{
    constexpr int kWidth = 1437, kHeight = 106;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient band(0, 0, kWidth, 0);
    band.setColorAt(0.0, QColor(16, 52, 96));
    band.setColorAt(0.55, QColor(28, 98, 150));
    band.setColorAt(1.0, QColor(214, 228, 240));
    painter.fillRect(image.rect(), band);
    painter.fillRect(QRect(0, kHeight - 8, kWidth, 8), QColor(232, 142, 32));

    // A deviated well bore drawn as a curve, with the probe as a capsule on it.
    QPainterPath bore(QPointF(24, 6));
    bore.cubicTo(QPointF(34, 60), QPointF(80, 88), QPointF(150, 92));
    painter.setPen(QPen(QColor(255, 255, 255, 200), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(bore);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(232, 142, 32));
    painter.translate(62, 70);
    painter.rotate(-52);
    painter.drawRoundedRect(QRectF(-26, -7, 52, 14), 7, 7);
    painter.resetTransform();

    QFont name(QStringLiteral("Liberation Sans"));
    name.setPixelSize(64);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(Qt::white);
    painter.drawText(QRect(170, 4, 420, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORV"));
    QFont line(QStringLiteral("Liberation Sans"));
    line.setPixelSize(44);
    painter.setFont(line);
    painter.drawText(QRect(340, 4, 1000, 90), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Electronic Multi-Shot Survey System"));
    painter.end();
    return image;
}

}  // namespace orv::print
