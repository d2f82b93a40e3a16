/*
 * Keeps the UNDO and REDO menu actions in step with the document's history. The constructor
 * appends them to the DATA menu, routes their triggers to OnUndo and OnRedo, and connects update
 * to the history signals that can change their text or state. update relabels both items from the
 * history and enables each only when the history allows it and no hold is set. setHeld changes the
 * hold and refreshes the items immediately.
 */
#include "undo_commands.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QUndoStack>

#include "corv_doc.h"

namespace orv::app {
namespace {

// "UNDO AUTO DEPTH", or "UNDO" alone when there is nothing to undo; then the keys.
QString ItemText(const char* verb, const QString& what, const char* keys)
{
    // With an empty what, the result is "UNDO" followed by a tab and "Ctrl+Z"; the tab puts the
    // keys into the menu's shortcut column.
    QString text = QLatin1String(verb);
    if (!what.isEmpty()) text += u' ' + what;
    return text + u'\t' + QLatin1String(keys);
}

}  // namespace

UndoCommands::UndoCommands(CORVDoc& doc, QAction& undoItem, QAction& redoItem, QMenu& dataMenu, QObject* parent)
    : QObject(parent), m_doc(doc), m_undoItem(undoItem), m_redoItem(redoItem)
{
    dataMenu.addSeparator();
    dataMenu.addAction(&m_undoItem);
    dataMenu.addAction(&m_redoItem);
    connect(&m_undoItem, &QAction::triggered, this, &UndoCommands::OnUndo);
    connect(&m_redoItem, &QAction::triggered, this, &UndoCommands::OnRedo);

    const QUndoStack& history = m_doc.history();
    for (auto changed : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(&history, changed, this, &UndoCommands::update);
    for (auto changed : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(&history, changed, this, &UndoCommands::update);
    connect(&history, &QUndoStack::indexChanged, this, &UndoCommands::update);
    // Sets the labels and enabled states once before any history signal arrives.
    update();
}

void UndoCommands::setHeld(bool held)
{
    m_held = held;
    update();
}

void UndoCommands::OnUndo()
{
    // Besides the disabled item, this check ignores a trigger that still arrives while a read
    // holds the commands.
    if (!m_held) m_doc.Undo();
}

void UndoCommands::OnRedo()
{
    // A focused line edit takes the redo before the hold is checked, so typing can be redone even
    // during a read.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        edit->redo();
        return;
    }
    if (!m_held) m_doc.Redo();
}

void UndoCommands::update()
{
    const QUndoStack& history = m_doc.history();
    m_undoItem.setText(ItemText("UNDO", history.undoText(), "Ctrl+Z"));
    m_redoItem.setText(ItemText("REDO", history.redoText(), "Ctrl+Y"));
    m_undoItem.setEnabled(!m_held && history.canUndo());
    m_redoItem.setEnabled(!m_held && history.canRedo());
}

}  // namespace orv::app
