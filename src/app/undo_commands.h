#pragma once
// UNDO and REDO at the end of the DATA menu: they act on the document's history, their
// texts say what they would undo or redo ("UNDO AUTO DEPTH"), and they are held while a
// device read runs, as the other data commands are.

#include <QObject>

class QAction;
class QMenu;

namespace orv::app {

class CORVDoc;

class UndoCommands : public QObject
{
    Q_OBJECT

public:
    // Adds the two items to the menu and follows the history; lives as a child of `parent`.
    UndoCommands(CORVDoc& doc, QAction& undoItem, QAction& redoItem, QMenu& dataMenu, QObject* parent);

    // A read runs: nothing is undone or redone until it ends.
    void setHeld(bool held);

    void OnUndo();
    // Ctrl+Y in a field (the depth being typed) is the field's, as Ctrl+Z is.
    void OnRedo();

private:
    void update();

    CORVDoc& m_doc;
    QAction& m_undoItem;
    QAction& m_redoItem;
    bool m_held = false;
};

}  // namespace orv::app
