#pragma once
// Dialog sizes are given in dialog units, which follow the dialog's font:
// one unit across is a quarter of the average character width, one unit down an
// eighth of the font height.

#include <QFont>
#include <QSize>
#include <QStringList>

namespace orv::device {

// Pixels for a size in dialog units under the given font.
QSize DialogUnitsToPixels(const QFont& font, int unitsX, int unitsY);

// The application's font at the given point size.
QFont DialogFont(int pointSize);

// A font of the given families (first match wins) at the given point size.
QFont DialogFont(const QStringList& families, int pointSize);

}  // namespace orv::device
