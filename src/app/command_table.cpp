/*
 * Holds the program's commands as constant tables and looks each one up by command id with a
 * linear search. kTexts gives each command its menu text and a prompt, which PromptPart splits at
 * the first line break into the status prompt and the tool tip. kShortcuts lists up to two key
 * sequences for a command. The two tool-bar arrays give the button order, with kSeparator between
 * groups. Nothing here changes at run time, so the returned spans and pointers stay valid as long
 * as the program runs.
 */
#include "command_table.h"

#include <algorithm>
#include <array>

#include "command_ids.h"
#include "orv/qt/utf8_text.h"

namespace orv::app {
namespace {

// FindCommandText returns the first entry whose id matches, so a second entry with the same id
// would never be found. Texts are UTF-8 and may hold Chinese characters.
constexpr CommandText kTexts[] = {
    {ID_FILE_NEW, "NEW", ""},
    {ID_FILE_OPEN, "OPEN(&O)...\tCtrl+O", "Open\nOpen"},
    {ID_FILE_SAVE, "SAVE(&S)\tCtrl+S", "Save\nSave"},
    {ID_FILE_SAVE_AS, "SAVE AS(&A)...", "Save As\nSave As"},
    {ID_EXPORT_TXT, "EXPORT TXT", ""},
    {ID_EXPORT_EXCEL, "EXPORT EXCEL", ""},
    {ID_FILE_PRINT, "PRINT(&P)...\tCtrl+P", "Print\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "PRINT PREVIEW(&V)", "Print Preview\nPreview"},
    {ID_EXPORT_PDF, "Export PDF...", "Write the survey report as a PDF file\nExport PDF"},
    {ID_FILE_PRINT_SETUP, "PRINT SETTING(&R)...", "Modify Printer Settings\nPrinter Settings"},
    {ID_FILE_MRU_FILE1, "RECENT", ""},
    {ID_APP_EXIT, "EXIT(&X)", ""},
    {ID_EDIT_CUT, "Cut(&T)\tCtrl+X", ""},
    {ID_EDIT_COPY, "Copy(&C)\tCtrl+C", ""},
    {ID_EDIT_PASTE, "Paste(&P)\tCtrl+V", ""},
    {ID_EDIT_UNDO, "Undo", ""},
    {ID_COM_PORT, "PORT", ""},
    {ID_PROBE_TEST, "TEST", "PROBE TEST\nProbe Test"},
    {ID_PROBE_INFO, "INFO", ""},
    {ID_PROBE_RTC_CALIB, "RTC CALIB", "Probe Clock Calibration\nClock Calibration"},
    {ID_PROBE_REAL_DATA, "REAL DATA", "Real Time Data\nReal Time Data"},
    {ID_PROBE_READ, "READ PROBE", "Read Probe History Data\nRead Data"},
    {ID_PROBE_SETTING, "SETTING", "Probe Mode Settings\nMode Settings"},
    {ID_SYNC_TEST, "TEST", ""},
    {ID_SYNC_RTC_CALIB, "RTC CALIB", ""},
    {ID_SYNC_READ, "READ", ""},
    {ID_SYNC_CLEAR, "CLEAR", ""},
    {ID_DRILLING_PARAM, "DRILLING PARAM", "Input Well Parameters\nWell Parameters"},
    {ID_AUTO_DEPTH, "AUTO DEPTH", "Auto Calculate Well Depth\nCalc Depth"},
    {ID_SEL_ALL, "SEL ALL", ""},
    {ID_SEL_NONE, "SEL NONE", ""},
    {ID_REVERSE_SEL, "REVERSE SEL", ""},
    {ID_DISP_ALL, "DISP ALL", "Display All Data\nAll Data"},
    {ID_DISP_SEL, "DISP SEL", "Display Selected Data\nSelected Data"},
    {ID_DISP_AUTO_SEL, "DISP AUTO SEL", ""},
    {ID_DISP_REVERSE, "DISP REVERSE", ""},
    {ID_DATA_MODIFY, "Data Modify", ""},
    {ID_DATA_UNDO, "UNDO\tCtrl+Z", "Undo the last change of the survey data"},
    {ID_DATA_REDO, "REDO\tCtrl+Y", "Redo the change of the survey data undone last"},
    {ID_VIEW_TOOLBAR, "TOOLBAR(&T)", ""},
    {ID_VIEW_STATUS_BAR, "STATUS BAR(&S)", ""},
    {ID_VIEW_CUSTOMIZE, "自定义...", ""},
    {ID_VIEW_APPLOOK_WIN_2000, "Windows 2000(&2)", ""},
    {ID_VIEW_APPLOOK_OFF_XP, "Office XP(&X)", ""},
    {ID_VIEW_APPLOOK_WIN_XP, "Windows XP(&W)", ""},
    {ID_VIEW_APPLOOK_OFF_2003, "Office 2003(&3)", ""},
    {ID_VIEW_APPLOOK_VS_2005, "Visual Studio 200&5", ""},
    {ID_VIEW_APPLOOK_VS_2008, "Visual Studio 200&8", ""},
    {ID_VIEW_APPLOOK_OFF_2007_BLUE, "蓝色样式(&B)", ""},
    {ID_VIEW_APPLOOK_OFF_2007_BLACK, "黑色样式(&L)", ""},
    {ID_VIEW_APPLOOK_OFF_2007_SILVER, "银色样式(&S)", ""},
    {ID_VIEW_APPLOOK_OFF_2007_AQUA, "水绿色样式(&A)", ""},
    {ID_VIEW_APPLOOK_WINDOWS_7, "Windows 7(&D)", ""},
    {ID_HELP_FINDER, "HELP(&H)", ""},
    {ID_APP_ABOUT, "ABOUT TARN(&A)...", "About"},
    {ID_CONTEXT_HELP, "Help", "Help"},
    {ID_HELP, "Help", ""},
    {ID_NEXT_PANE, "Next Pane", ""},
    {ID_PREV_PANE, "Previous Pane", ""},
};

// Each command has two key slots; nullptr marks an unused slot.
struct Shortcut {
    int id;
    const char* keys[2];
};

// ShortcutsOf gathers the keys from every entry with a matching id, first slot before second.
constexpr Shortcut kShortcuts[] = {
    {ID_FILE_NEW, {"Ctrl+N", nullptr}},
    {ID_FILE_OPEN, {"Ctrl+O", nullptr}},
    {ID_FILE_SAVE, {"Ctrl+S", nullptr}},
    {ID_FILE_PRINT, {"Ctrl+P", nullptr}},
    {ID_EDIT_COPY, {"Ctrl+C", "Ctrl+Ins"}},
    {ID_EDIT_CUT, {"Ctrl+X", "Shift+Del"}},
    {ID_EDIT_PASTE, {"Ctrl+V", "Shift+Ins"}},
    {ID_EDIT_UNDO, {"Ctrl+Z", "Alt+Backspace"}},
    {ID_DATA_MODIFY, {"Alt+Shift+S", nullptr}},
    // UNDO takes Ctrl+Z through ID_EDIT_UNDO, which gives it to a focused field first.
    {ID_DATA_REDO, {"Ctrl+Y", nullptr}},
    {ID_HELP, {"F1", nullptr}},
    {ID_CONTEXT_HELP, {"Shift+F1", nullptr}},
    {ID_NEXT_PANE, {"F6", nullptr}},
    {ID_PREV_PANE, {"Shift+F6", nullptr}},
};

// Buttons run left to right; each 0 (kSeparator) becomes a separator, so no command can use id 0.
constexpr int kLargeToolBar[] = {
    ID_FILE_OPEN,  ID_FILE_SAVE,     kSeparator,    ID_PROBE_TEST, ID_PROBE_REAL_DATA, ID_PROBE_RTC_CALIB,
    ID_PROBE_READ, ID_PROBE_SETTING, kSeparator,    ID_DISP_ALL,   ID_DISP_SEL,        ID_DRILLING_PARAM,
    ID_AUTO_DEPTH, kSeparator,       ID_FILE_PRINT, ID_APP_ABOUT,  ID_CONTEXT_HELP,
};

constexpr int kSmallToolBar[] = {
    ID_FILE_OPEN, ID_FILE_SAVE, kSeparator, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP,
};

// Example: "Print Preview\nPreview" gives the prompt "Print Preview" and the tip "Preview".
// "About" has no break, so it gives the prompt "About" and an empty tip. An unknown id or an empty
// prompt gives empty text for both.
QString PromptPart(int id, bool tip)
{
    const CommandText* text = FindCommandText(id);
    if (!text) return {};
    // The prompt is decoded from UTF-8 before the line break is searched for.
    const QString prompt = QStringFromUtf8(text->prompt);
    const qsizetype cut = prompt.indexOf(u'\n');
    if (tip) return cut < 0 ? QString() : prompt.mid(cut + 1);
    return cut < 0 ? prompt : prompt.left(cut);
}

}  // namespace

std::span<const CommandText> CommandTexts()
{
    return kTexts;
}

const CommandText* FindCommandText(int id)
{
    const auto it =
        std::find_if(std::begin(kTexts), std::end(kTexts), [id](const CommandText& t) { return t.id == id; });
    // Returns a pointer into the static table, or nullptr for an id with no entry, such as
    // kSeparator.
    return it == std::end(kTexts) ? nullptr : &*it;
}

QList<QKeySequence> ShortcutsOf(int id)
{
    QList<QKeySequence> keys;
    for (const Shortcut& s : kShortcuts) {
        if (s.id != id) continue;
        // Each key is read from its portable text, for example "Shift+Del"; an empty slot is
        // skipped.
        for (const char* k : s.keys)
            if (k) keys.append(QKeySequence(QString::fromLatin1(k)));
    }
    return keys;
}

QString StatusPromptOf(int id)
{
    return PromptPart(id, false);
}
QString ToolTipOf(int id)
{
    return PromptPart(id, true);
}

std::span<const int> LargeToolBarIds()
{
    return kLargeToolBar;
}
std::span<const int> SmallToolBarIds()
{
    return kSmallToolBar;
}

}  // namespace orv::app
