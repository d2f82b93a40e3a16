#pragma once

#include <QDialog>

namespace orv::app {

// The About box: the application icon, the product name and version.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace orv::app
