#pragma once
// Item delegate of the survey list: the standard one, plus where it draws a row's check
// box and which in-place editor is open.

#include <QPointer>
#include <QStyledItemDelegate>

namespace orv::view {

class SurveyListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The check indicator's rectangle for an item drawn with `option`, exactly as the
    // delegate hit-tests clicks on it.
    QRect checkBoxRect(QStyleOptionViewItem option, const QModelIndex& index, const QWidget* widget) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The editor open over a cell, if any.
    QWidget* openEditor() const { return m_openEditor; }

private:
    mutable QPointer<QWidget> m_openEditor;
};

}  // namespace orv::view
