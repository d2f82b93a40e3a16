/*
 * Shows each tool bar button as a checkable row with its icon and tool tip, ticked when the bar
 * shows it now. shownButtons reads the ticks back by row index.
 */
#include "customize_dlg.h"

#include "translation.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace orv::app {

CustomizeDlg::CustomizeDlg(const QList<QAction*>& buttons, const QList<QAction*>& shown, QWidget* parent)
    : QDialog(parent), m_buttons(buttons), m_list(new QListWidget)
{
    setWindowTitle(Tr("自定义"));
    m_list->setIconSize(QSize(24, 24));
    // The rows are made in the order of `buttons`, so row i stands for m_buttons[i].
    for (QAction* act : buttons) {
        auto* item = new QListWidgetItem(act->icon(), act->toolTip(), m_list);
        // The flags leave out ItemIsSelectable: rows can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(shown.contains(act) ? Qt::Checked : Qt::Unchecked);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(box);
    resize(320, 460);
}

QList<QAction*> CustomizeDlg::shownButtons() const
{
    QList<QAction*> shown;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked) shown.append(m_buttons[i]);
    return shown;
}

}  // namespace orv::app
