/*
 * Edits the probe's start delay and sample interval in two IntSpinEdit fields bounded by
 * kDelayRange and kIntervalRange. The values live in m_delay and m_interval. setValues updates
 * them from probe replies, and showEvent copies them into the fields. accept checks both fields
 * and writes the members only when both pass. The fields accept any text, so every range check
 * happens in accept and a refusal shows as a warning rather than a clamp.
 */
#include "orv/device_dialogs/delay_set_dlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "orv/device/dialog_rules.h"
#include "orv/device_dialogs/dialog_units.h"
#include "orv/device_dialogs/field_warning.h"
#include "orv/device_dialogs/int_spin_edit.h"
#include "orv/qt/utf8_text.h"

using namespace orv::device;

CDelaySetDlg::CDelaySetDlg(QWidget* parent)
    : QDialog(parent),
      m_delayEdit(new IntSpinEdit(kDelayRange, this)),
      m_intervalEdit(new IntSpinEdit(kIntervalRange, this))
{
    setWindowTitle(QStringLiteral("Delay Setting"));
    setFont(DialogFont(12));
    m_delayEdit->setObjectName(QStringLiteral("delay"));
    m_intervalEdit->setObjectName(QStringLiteral("interval"));

    auto* fields = new QGridLayout;
    // Each row is label, field and unit; column 3 takes the spare width so the fields stay narrow.
    const auto addRow = [&](int row, const QString& label, IntSpinEdit* edit, const QString& unit) {
        auto* l = new QLabel(label, this);
        l->setBuddy(edit);
        edit->setMinimumWidth(DialogUnitsToPixels(font(), 40, 0).width());
        fields->addWidget(l, row, 0);
        fields->addWidget(edit, row, 1);
        fields->addWidget(new QLabel(unit, this), row, 2);
    };
    // The unit is the source text passed through the "orv" translation context.
    addRow(0, QStringLiteral("Delay:"), m_delayEdit, QCoreApplication::translate("orv", "分"));
    addRow(1, QStringLiteral("Interval:"), m_intervalEdit, QCoreApplication::translate("orv", "秒"));
    fields->setColumnStretch(3, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* write = buttons->addButton(QStringLiteral("Write"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
    write->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDelaySetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDelaySetDlg::reject);

    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("Set delay and sample interval"), this));
    // The two stretches centre the fields vertically between the heading and the buttons.
    box->addStretch(1);
    box->addLayout(fields);
    box->addStretch(1);
    box->addWidget(buttons);

    resize(DialogUnitsToPixels(font(), 141, 104));
}

void CDelaySetDlg::setValues(int delay, int interval)
{
    m_delay = delay;
    m_interval = interval;
    // While hidden only the members change; showEvent loads them into the fields on the next show.
    if (!isVisible()) return;
    // A field the operator typed in or stepped keeps its text. setValue clears the modified flag,
    // so a later reply can still refresh a field that was only filled by the program.
    if (!m_delayEdit->isModified()) m_delayEdit->setValue(delay);
    if (!m_intervalEdit->isModified()) m_intervalEdit->setValue(interval);
}

void CDelaySetDlg::showEvent(QShowEvent* event)
{
    // Only shows driven by the program reload the fields, so edits survive a restore from the
    // window system.
    if (!event->spontaneous()) {
        m_delayEdit->setValue(m_delay);
        m_intervalEdit->setValue(m_interval);
        m_delayEdit->setFocus();
        m_delayEdit->selectAll();
    }
    QDialog::showEvent(event);
}

void CDelaySetDlg::accept()
{
    // Checked in the order of the fields; the first refusal ends the check.
    IntSpinEdit* const fields[] = {m_delayEdit, m_intervalEdit};
    // Values are gathered first so that neither member changes unless both fields pass.
    int values[2] = {};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        IntSpinEdit* edit = fields[i];
        const IntFieldResult r = CheckIntField(edit->text().toStdString(), edit->range());
        if (!r.value) {
            WarnAboutField(this, edit, orv::QStringFromUtf8(r.message));
            return;
        }
        // For example, if the delay passes and the interval is refused, the loop returns before
        // this point for the interval, and m_delay stays as it was.
        values[i] = *r.value;
    }
    m_delay = values[0];
    m_interval = values[1];
    QDialog::accept();
}
