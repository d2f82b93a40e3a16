/*
 * Reports where the standard delegate draws an item's check indicator and remembers the last
 * editor it created, so the list can hit-test its boxes and find an open depth edit.
 */
#include "survey_list_delegate.h"

#include <QApplication>
#include <QStyle>

namespace orv::view {

QRect SurveyListDelegate::checkBoxRect(QStyleOptionViewItem option, const QModelIndex& index,
                                       const QWidget* widget) const
{
    // Works on its own copy of the option; an item without a check state has no indicator, and the
    // rectangle is empty.
    initStyleOption(&option, index);
    if (!(option.features & QStyleOptionViewItem::HasCheckIndicator)) return {};
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
}

QWidget* SurveyListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    m_openEditor = editor;
    return editor;
}

}  // namespace orv::view
