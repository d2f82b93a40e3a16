/*
 * Converts dialog units to pixels for the given font, and builds the 12-point and family-list
 * fonts the device dialogs use.
 */
#include "orv/device_dialogs/dialog_units.h"

#include <QApplication>
#include <QFontMetrics>

namespace orv::device {

QSize DialogUnitsToPixels(const QFont& font, int unitsX, int unitsY)
{
    const QFontMetrics fm(font);
    // Average width of the Latin letters, rounded as the platform does it.
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The width of all 52 letters divided by 26 is twice the average; adding 1 and halving rounds
    // it. For example, 364 px gives 364 / 26 = 14, then (14 + 1) / 2 = 7, so 40 units across is 40
    // * 7 / 4 = 70 px.
    const int avgWidth = (fm.horizontalAdvance(kLetters) / 26 + 1) / 2;
    const int height = fm.height();
    return {unitsX * avgWidth / 4, unitsY * height / 8};
}

QFont DialogFont(int pointSize)
{
    QFont f = QApplication::font();
    f.setPointSize(pointSize);
    return f;
}

QFont DialogFont(const QStringList& families, int pointSize)
{
    QFont f = DialogFont(pointSize);
    // The application's own family goes last, as the fallback when none of the listed families is
    // installed.
    f.setFamilies(families + QStringList{QApplication::font().family()});
    return f;
}

}  // namespace orv::device
