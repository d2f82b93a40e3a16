#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

namespace orv::app {

// Adds the "YES" (default, accepts) and "CANCEL" (rejects) buttons of the data dialogs
// below the rest of `layout`; returns the YES button.
QPushButton* AddYesCancel(QDialog* dialog, QBoxLayout* layout);

}  // namespace orv::app
