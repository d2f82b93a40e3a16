#pragma once
// The warning shown when a dialog field refuses its text. The box is opened without a
// nested event loop; when it is dismissed the focus returns to the field with its text
// selected, so the operator can type the value again.

#include <QString>

class QWidget;
class QMessageBox;

namespace orv::device {

QMessageBox* WarnAboutField(QWidget* dialog, QWidget* field, const QString& text);

}  // namespace orv::device
