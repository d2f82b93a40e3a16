#pragma once
// The numeric ids of the program's commands. Every command is a QAction; the ids name
// them in code and tests and give the order of the menus and tool bars.

namespace orv::app {

enum CommandId : int {
    // File
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_APP_EXIT = 57665,
    ID_EXPORT_TXT = 32800,
    ID_EXPORT_EXCEL = 32845,
    ID_EXPORT_PDF = 32870,
    // Edit (accelerators only; they act on the focused field)
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    // Port
    ID_COM_PORT = 32791,
    // Probe
    ID_PROBE_TEST = 32781,
    ID_PROBE_INFO = 32782,
    ID_PROBE_RTC_CALIB = 32819,
    ID_PROBE_REAL_DATA = 32783,
    ID_PROBE_READ = 32784,
    ID_PROBE_SETTING = 32786,
    // Synchronizer
    ID_SYNC_TEST = 32820,
    ID_SYNC_RTC_CALIB = 32821,
    ID_SYNC_READ = 32822,
    ID_SYNC_CLEAR = 32823,
    // Data
    ID_DRILLING_PARAM = 32811,
    ID_AUTO_DEPTH = 32813,
    ID_SEL_ALL = 32788,
    ID_SEL_NONE = 32789,
    ID_REVERSE_SEL = 32790,
    ID_DISP_ALL = 32797,
    ID_DISP_SEL = 32798,
    ID_DISP_AUTO_SEL = 32825,
    ID_DISP_REVERSE = 32793,
    ID_DATA_MODIFY = 32802,
    ID_GEOMAG_REFERENCE = 32860,
    ID_DATA_UNDO = 32880,
    ID_DATA_REDO = 32881,
    // View
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_CUSTOMIZE = 126,
    // Themes
    ID_VIEW_APPLOOK_WIN_2000 = 205,
    ID_VIEW_APPLOOK_OFF_XP = 206,
    ID_VIEW_APPLOOK_WIN_XP = 207,
    ID_VIEW_APPLOOK_OFF_2003 = 208,
    ID_VIEW_APPLOOK_VS_2005 = 209,
    ID_VIEW_APPLOOK_VS_2008 = 210,
    ID_VIEW_APPLOOK_OFF_2007_BLUE = 215,
    ID_VIEW_APPLOOK_OFF_2007_BLACK = 216,
    ID_VIEW_APPLOOK_OFF_2007_SILVER = 217,
    ID_VIEW_APPLOOK_OFF_2007_AQUA = 218,
    ID_VIEW_APPLOOK_WINDOWS_7 = 219,
    // Help
    ID_HELP_FINDER = 57667,
    ID_APP_ABOUT = 57664,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
};

inline constexpr int kSeparator = 0;

}  // namespace orv::app
