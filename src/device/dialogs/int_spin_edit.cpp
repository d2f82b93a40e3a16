/*
 * A spin box that takes any text and steps it within m_range. m_last stands in for the value when
 * the text is not a number.
 */
#include "orv/device_dialogs/int_spin_edit.h"

#include <QLineEdit>
#include <algorithm>

namespace orv::device {

IntSpinEdit::IntSpinEdit(IntRange range, QWidget* parent) : QAbstractSpinBox(parent), m_range(range), m_last(range.min)
{
    setAccelerated(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
}

void IntSpinEdit::setText(const QString& text)
{
    lineEdit()->setText(text);
    lineEdit()->setModified(false);
    // Unreadable text leaves m_last unchanged, so the arrows keep stepping from the last number
    // shown.
    if (const auto v = ParseDialogInt(text.toStdString())) m_last = *v;
}

void IntSpinEdit::setValue(int value)
{
    setText(QString::number(value));
}

bool IntSpinEdit::isModified() const
{
    return lineEdit()->isModified();
}

int IntSpinEdit::currentOrLast() const
{
    const auto v = ParseDialogInt(text().toStdString());
    return v ? *v : m_last;
}

void IntSpinEdit::stepBy(int steps)
{
    // The sum is taken in long long so a large step cannot overflow int before the clamp.
    const long long next = static_cast<long long>(currentOrLast()) + steps;
    const int v = static_cast<int>(std::clamp<long long>(next, m_range.min, m_range.max));
    lineEdit()->setText(QString::number(v));
    // Stepping counts as the operator's edit, so CDelaySetDlg::setValues will not overwrite it.
    lineEdit()->setModified(true);
    m_last = v;
    selectAll();
}

QAbstractSpinBox::StepEnabled IntSpinEdit::stepEnabled() const
{
    // A read-only edit shows no working arrows. Otherwise each arrow turns off at its end of the
    // range, based on the number in the text or, failing that, m_last.
    if (isReadOnly()) return StepNone;
    const int v = currentOrLast();
    StepEnabled e = StepNone;
    if (v < m_range.max) e |= StepUpEnabled;
    if (v > m_range.min) e |= StepDownEnabled;
    return e;
}

QValidator::State IntSpinEdit::validate(QString&, int&) const
{
    // Everything is accepted here; CheckIntField in the dialog decides.
    return QValidator::Acceptable;
}

}  // namespace orv::device
