#pragma once
// Tool bar customisation: which of the standard buttons the tool bar shows.

#include <QDialog>
#include <QList>

class QAction;
class QListWidget;

namespace orv::app {

class CustomizeDlg : public QDialog
{
    Q_OBJECT

public:
    // `buttons` in tool bar order; `shown` those the tool bar shows now.
    CustomizeDlg(const QList<QAction*>& buttons, const QList<QAction*>& shown, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // The buttons ticked, in tool bar order.
    QList<QAction*> shownButtons() const;

private:
    QList<QAction*> m_buttons;
    QListWidget* m_list;
};

}  // namespace orv::app
