#pragma once
// An edit field exchanged with a float or double member the way the data dialogs do it:
// shown with "%.6g" (float) or "%.15g" (double), read from the leading number of the
// text; a field without a number, or with one its stored type cannot keep (an infinity,
// a NaN, a value beyond the type's range), is refused with "请输入一个数字。".

#include <QLineEdit>

#include <optional>

#include "orv/survey/number_scan.h"

namespace orv::app {

class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberField(orv::StoredType type, QWidget* parent = nullptr);

    void showFloat(float value);
    void showDouble(double value);

    // The leading number of the text; none after telling the operator and taking the
    // focus back (the text selected) when there is none that fits the stored type.
    std::optional<double> take();

    // The field the operator starts on: focused, its text selected.
    void startHere();

private:
    orv::StoredType m_type;
};

}  // namespace orv::app
