#include "number_field.h"

#include "../message_box.h"
#include "orv/app/field_exchange.h"

namespace orv::app {

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {}

void NumberField::showFloat(float value) { setText(QString::fromStdString(FormatFloatField(value))); }

void NumberField::showDouble(double value) { setText(QString::fromStdString(FormatDoubleField(value))); }

std::optional<double> NumberField::take()
{
    const std::string text = this->text().left(int(kFieldTextLimit)).toStdString();
    if (auto value = ScanDouble(text)) return value;
    ShowMessage(window(), QString::fromUtf8(kNeedNumberMessage.data(), qsizetype(kNeedNumberMessage.size())),
                QString::fromLatin1(kAppTitle), QMessageBox::Warning);
    setFocus();
    selectAll();
    return std::nullopt;
}

}  // namespace orv::app
