#pragma once
// An edit with up/down arrows for a whole number. The arrows step the number within its
// range, but the edit takes any text: checking what was typed is left to the dialog, so
// a value outside the range reaches the operator as a message instead of being clamped
// silently.

#include <QAbstractSpinBox>

#include "orv/device/dialog_rules.h"

namespace orv::device {

class IntSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit IntSpinEdit(IntRange range, QWidget* parent = nullptr);

    IntRange range() const { return m_range; }
    void setText(const QString& text);
    void setValue(int value);
    bool isModified() const;

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    int currentOrLast() const;

    IntRange m_range;
    int m_last;  // last whole number shown, the base for steps from unreadable text
};

}  // namespace orv::device
