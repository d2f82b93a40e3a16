/*
 * Shows float or double values in a line edit and reads them back. The text is cut to the field
 * limit, scanned for its leading number and checked against the field's stored type; a refusal
 * warns the operator and puts them back in the field.
 */
#include "number_field.h"

#include "../message_box.h"
#include "../translation.h"
#include "orv/app/field_exchange.h"
#include "orv/qt/utf8_text.h"

namespace orv::app {

NumberField::NumberField(orv::StoredType type, QWidget* parent) : QLineEdit(parent), m_type(type) {}

void NumberField::showFloat(float value)
{
    setText(QStringFromUtf8(FormatFloatField(value)));
}

void NumberField::showDouble(double value)
{
    setText(QStringFromUtf8(FormatDoubleField(value)));
}

std::optional<double> NumberField::take()
{
    const std::string text = this->text().left(int(kFieldTextLimit)).toStdString();
    if (auto value = ScanDouble(text); value && orv::FitsStoredType(*value, m_type)) return value;
    ShowMessage(window(), Tr(kNeedNumberMessage.data()), QString::fromLatin1(kAppTitle), QMessageBox::Warning);
    // Focused with its text selected, so the operator can type straight over the refused entry.
    startHere();
    return std::nullopt;
}

void NumberField::startHere()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

}  // namespace orv::app
