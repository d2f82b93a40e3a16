#pragma once
// An edit field exchanged with a float or double member the way the data dialogs do it:
// shown with "%.6g" (float) or "%.15g" (double), read from the leading number of the
// text; a field without a number is refused with "请输入一个数字。".

#include <QLineEdit>

#include <optional>

namespace orv::app {

class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberField(QWidget* parent = nullptr);

    void showFloat(float value);
    void showDouble(double value);

    // The leading number of the text; none after telling the operator and taking the
    // focus back when there is none.
    std::optional<double> take();
};

}  // namespace orv::app
