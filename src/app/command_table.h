#pragma once
// The program's vocabulary of commands: menu texts with access keys and accelerator
// texts, keyboard shortcuts, status-bar prompts and tool tips, the tool bars' button
// order, and the themes.

#include <QKeySequence>
#include <QList>
#include <QString>

#include <span>

namespace orv::app {

struct CommandText {
    int id;
    const char* menuText;  // "&" marks the access key, "\t" the accelerator text
    const char* prompt;    // "status prompt\ntool tip", or empty
};

// Every command with a text of its own.
std::span<const CommandText> CommandTexts();
const CommandText* FindCommandText(int id);

// The keys that reach a command (empty for none).
QList<QKeySequence> ShortcutsOf(int id);

// The status prompt and the tool tip of a command (the parts before and after the line
// break of its prompt string).
QString StatusPromptOf(int id);
QString ToolTipOf(int id);

// Tool bar buttons from left to right; kSeparator (0) is a separator.
std::span<const int> LargeToolBarIds();
std::span<const int> SmallToolBarIds();

}  // namespace orv::app
