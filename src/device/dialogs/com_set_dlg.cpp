/*
 * Edits the number of the COM port, showing beside it the name that number maps to in the list
 * from setPortNames. The name refreshes on each keystroke through showPortName. A program-driven
 * show puts the stored number back, which throws away text that was never accepted. accept stores
 * the number only when CheckIntField passes it; otherwise a warning opens and the dialog stays up.
 */
#include "orv/device_dialogs/com_set_dlg.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "orv/device/dialog_rules.h"
#include "orv/device/port_list.h"
#include "orv/device_dialogs/dialog_units.h"
#include "orv/device_dialogs/field_warning.h"
#include "orv/qt/utf8_text.h"

using namespace orv::device;

CComSetDlg::CComSetDlg(QWidget* parent)
    : QDialog(parent), m_numberEdit(new QLineEdit(this)), m_portName(new QLabel(this))
{
    setWindowTitle(QStringLiteral("COM Port"));
    setFont(DialogFont(12));

    m_numberEdit->setObjectName(QStringLiteral("portNumber"));
    // 32 dialog units is about eight average characters, enough for a port number.
    m_numberEdit->setFixedWidth(DialogUnitsToPixels(font(), 32, 0).width());
    m_portName->setObjectName(QStringLiteral("portName"));
    m_portName->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* label = new QLabel(QStringLiteral("COM Port"), this);
    label->setBuddy(m_numberEdit);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* yes = buttons->addButton(QStringLiteral("YES"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("CANCEL"), QDialogButtonBox::RejectRole);
    yes->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CComSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CComSetDlg::reject);
    // The name beside the number follows every edit, not only accepted ones.
    connect(m_numberEdit, &QLineEdit::textChanged, this, &CComSetDlg::showPortName);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_numberEdit, 0, 1);
    grid->addWidget(m_portName, 0, 2);
    grid->setColumnStretch(2, 1);
    grid->addWidget(buttons, 1, 0, 1, 3);

    // The size is in dialog units, so it grows with the 12-point font.
    resize(DialogUnitsToPixels(font(), 142, 53));
}

void CComSetDlg::setPortNumber(int number)
{
    m_portNumber = number;
    // This fires textChanged, so the name beside the number updates too.
    m_numberEdit->setText(QString::number(number));
}

void CComSetDlg::setPortNames(const QStringList& names)
{
    m_portNames = names;
    // Called again when the list changes, because the same number may now name another port.
    showPortName();
}

void CComSetDlg::showPortName()
{
    QString name;
    // Text that is not a whole number leaves the name empty; a number with no entry in the list
    // shows "(no port)".
    if (const auto n = ParseDialogInt(m_numberEdit->text().toStdString())) {
        if (*n >= 1 && *n <= m_portNames.size())
            name = m_portNames.at(*n - 1);
        else
            name = QStringLiteral("(no port)");
    }
    // A long name is shortened in the middle (the whole name is in the tool tip), and the
    // dialog widens to show what is left of it.
    m_portName->setToolTip(name);
    const QFontMetrics fm = m_portName->fontMetrics();
    const QString shown = fm.elidedText(name, Qt::ElideMiddle, DialogUnitsToPixels(font(), 110, 0).width());
    m_portName->setText(shown);
    // The label never shrinks below 50 units, which keeps the layout steady while the operator
    // types.
    m_portName->setMinimumWidth(std::max(DialogUnitsToPixels(font(), 50, 0).width(), fm.horizontalAdvance(shown)));
}

void CComSetDlg::showEvent(QShowEvent* event)
{
    // Only a show made by the program resets the field; one from the window system, such as a
    // restore, keeps what was typed.
    if (!event->spontaneous()) {
        m_numberEdit->setText(QString::number(m_portNumber));
        m_numberEdit->selectAll();
        m_numberEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void CComSetDlg::accept()
{
    // 0 or a number beyond the list would close the working port for nothing.
    const IntFieldResult r = CheckIntField(m_numberEdit->text().toStdString(), IntRange{1, kLastPortNumber});
    // On refusal the warning box opens without blocking, and returning here keeps the dialog open.
    if (!r.value) {
        WarnAboutField(this, m_numberEdit, orv::QStringFromUtf8(r.message));
        return;
    }
    m_portNumber = *r.value;
    QDialog::accept();
}
