/*
 * Opens a warning about a refused field without blocking and sends focus back to that field when
 * the box closes.
 */
#include "orv/device_dialogs/field_warning.h"

#include <QAbstractSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace orv::device {

QMessageBox* WarnAboutField(QWidget* dialog, QWidget* field, const QString& text)
{
    // The field messages are the system's own texts, translated when a translation is in use.
    auto* box = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                                QCoreApplication::translate("orv", text.toUtf8().constData()), QMessageBox::Ok, dialog);
    // The box deletes itself once closed, so the returned pointer must not be kept past that
    // point.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The field may be destroyed while the box is up; the QPointer then reads null and the lambda
    // does nothing.
    QPointer<QWidget> target(field);
    // The dialog is the context object, so the connection goes away if the dialog is destroyed
    // first.
    QObject::connect(box, &QMessageBox::finished, dialog, [target] {
        if (!target) return;
        target->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(target.data()))
            edit->selectAll();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(target.data()))
            spin->selectAll();
    });
    // open() shows the box window-modal and returns at once, so the caller's accept() can return
    // right after.
    box->open();
    return box;
}

}  // namespace orv::device
