/*
 * Builds a dialog's YES and CANCEL row and wires YES to the dialog's virtual accept and CANCEL to
 * reject, so an overriding accept runs its checks before the dialog closes.
 */
#include "yes_cancel.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace orv::app {

QPushButton* AddYesCancel(QDialog* dialog, QBoxLayout* layout)
{
    auto* yes = new QPushButton(QStringLiteral("YES"));
    yes->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(yes);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return yes;
}

}  // namespace orv::app
