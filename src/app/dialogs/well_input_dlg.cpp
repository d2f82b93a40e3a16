/*
 * Edits rig number, well number and magnetic declination, and keeps its own copies of them.
 * showEvent loads the fields from the members. accept writes them back once the declination parses
 * and passes the ±360° check. CANCEL leaves the members as they were.
 */
#include "well_input_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "../message_box.h"
#include "number_field.h"
#include "orv/app/field_exchange.h"
#include "orv/qt/utf8_text.h"
#include "yes_cancel.h"

namespace orv::app {

CWellInputDlg::CWellInputDlg(QWidget* parent)
    : QDialog(parent),
      m_rigEdit(new QLineEdit),
      m_wellEdit(new QLineEdit),
      m_declinationEdit(new NumberField(orv::StoredType::Float))
{
    setWindowTitle(QStringLiteral("Rig Information"));
    auto* group = new QGroupBox(QStringLiteral("Rig Info"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Rig No.")), 0, 0);
    grid->addWidget(m_rigEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Well No.")), 1, 0);
    grid->addWidget(m_wellEdit, 1, 1);

    auto* declination = new QHBoxLayout;
    declination->addWidget(new QLabel(QStringLiteral("Mag Declination")));
    declination->addWidget(m_declinationEdit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(declination);
    m_yes = AddYesCancel(this, layout);
}

void CWellInputDlg::showEvent(QShowEvent* event)
{
    m_rigEdit->setText(m_rig);
    m_wellEdit->setText(m_well);
    m_declinationEdit->showFloat(m_declination);
    QDialog::showEvent(event);
    m_rigEdit->setFocus(Qt::OtherFocusReason);
    m_rigEdit->selectAll();
}

void CWellInputDlg::accept()
{
    // When take() returns nothing it has already warned and refocused the field, so returning here
    // just keeps the dialog open.
    const auto declination = m_declinationEdit->take();
    if (!declination) return;
    m_declination = static_cast<float>(*declination);
    m_rig = m_rigEdit->text();
    m_well = m_wellEdit->text();
    // By this point the rig and well texts are already kept. On a declination outside −360 to 360
    // the member becomes 0 and the dialog stays open.
    if (!DeclinationInRange(m_declination)) {
        ShowMessage(this, QStringFromUtf8(kDeclinationRangeMessage), QStringFromUtf8(kDeclinationRangeCaption),
                    QMessageBox::NoIcon);
        m_declination = 0.0f;
        return;
    }
    QDialog::accept();
}

}  // namespace orv::app
