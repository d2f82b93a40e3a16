/*
 * Lets a dialog with no buttons close as accepted on Enter; every other key, Escape included, goes
 * to QDialog.
 */
#include "orv/device_dialogs/buttonless_dialog.h"

#include <QKeyEvent>

namespace orv::device {

ButtonlessDialog::ButtonlessDialog(QWidget* parent) : QDialog(parent) {}

void ButtonlessDialog::keyPressEvent(QKeyEvent* event)
{
    // The keypad Enter key carries KeypadModifier, so that one combination still counts as plain;
    // Return with Shift or Ctrl does not accept.
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace orv::device
