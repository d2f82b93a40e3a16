#pragma once
// Message boxes with fixed texts and captions.

#include <QMessageBox>
#include <QString>

namespace orv::app {

// The caption of the framework's own messages (the application title).
inline constexpr const char* kAppTitle = "ORV";

// Shows a message without waiting for it (window-modal over `owner`, deleted when
// closed), so whatever is running carries on.
QMessageBox* ShowMessage(QWidget* owner, const QString& text, const QString& caption, QMessageBox::Icon icon,
                         QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Asks a question and waits for the answer.
QMessageBox::StandardButton AskMessage(QWidget* owner, const QString& text, const QString& caption,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

}  // namespace orv::app
