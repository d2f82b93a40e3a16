#pragma once
// A dialog without buttons that still ends with Enter (as OK), Escape (as Cancel) or
// its close box.

#include <QDialog>

namespace orv::device {

class ButtonlessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ButtonlessDialog(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace orv::device
