/*
 * Two ways to put a message box over a window: ShowMessage opens one and returns at once, the box
 * deleting itself when closed; AskMessage runs a local box in its own event loop and returns the
 * button pressed.
 */
#include "message_box.h"

namespace orv::app {

QMessageBox* ShowMessage(QWidget* owner, const QString& text, const QString& caption, QMessageBox::Icon icon,
                         QMessageBox::StandardButtons buttons)
{
    auto* box = new QMessageBox(icon, caption, text, buttons, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

QMessageBox::StandardButton AskMessage(QWidget* owner, const QString& text, const QString& caption,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace orv::app
