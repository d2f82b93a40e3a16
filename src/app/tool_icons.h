#pragma once
// The tool bar images, drawn at start-up: 32 x 32 for the large tool bar, 16 x 15 for
// the reduced one.

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace orv::app {

// The image of a command at the given size; a null pixmap for a command without one.
QPixmap CommandPixmap(int id, QSize size);
QIcon CommandIcon(int id, QSize size);

// The application icon.
QIcon ApplicationIcon();

}  // namespace orv::app
