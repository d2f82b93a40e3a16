/*
 * Holds the printing method as 0 or 1 and keeps it across showings. Each showing checks the radio
 * button that matches the stored value. Only accepting copies the checked button back, so CANCEL
 * leaves the earlier choice.
 */
#include "print_set_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "orv/device_dialogs/dialog_units.h"
#include "yes_cancel.h"

namespace orv::app {

CPrintSetDlg::CPrintSetDlg(QWidget* parent)
    : QDialog(parent),
      m_multi(new QRadioButton(QStringLiteral("Multi"))),
      m_single(new QRadioButton(QStringLiteral("Single")))
{
    setWindowTitle(QStringLiteral("Printing Method"));
    setFont(orv::device::DialogFont(12));
    auto* group = new QGroupBox(QStringLiteral("Printing Method"));
    auto* radios = new QHBoxLayout(group);
    radios->addStretch();
    radios->addWidget(m_multi);
    radios->addStretch();
    radios->addWidget(m_single);
    radios->addStretch();
    // The group makes the two radios exclusive; ids 0 and 1 are the same values the method is
    // stored as.
    auto* exclusive = new QButtonGroup(this);
    exclusive->addButton(m_multi, 0);
    exclusive->addButton(m_single, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    AddYesCancel(this, layout);
    resize(orv::device::DialogUnitsToPixels(font(), 162, 70));
}

// Resets the radios on every opening, so a choice left checked when CANCEL was pressed is not
// shown again.
void CPrintSetDlg::showEvent(QShowEvent* event)
{
    (m_printMethod == 1 ? m_single : m_multi)->setChecked(true);
    QDialog::showEvent(event);
}

void CPrintSetDlg::accept()
{
    m_printMethod = m_single->isChecked() ? 1 : 0;
    QDialog::accept();
}

}  // namespace orv::app
