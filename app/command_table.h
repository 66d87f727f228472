// The program's command surface as data: every command number with its menu
// text, status-bar prompt and tooltip, the accelerator table, the main menu
// and the toolbar. The frame builds its menu, shortcuts, toolbar and prompts
// from these tables and from nothing else. Texts are UTF-8.
#pragma once

#include <span>

namespace pelmoraw {

namespace cmd {
enum : int {
    kCompareMethod = 32771,
    kCompareFiles = 32772,
    kStartCompare = 32773,
    kFont = 32774,
    kPageDown = 32775,
    kPageUp = 32776,
    kTop = 32777,
    kBottom = 32778,
    kLineDown = 32779,
    kLineUp = 32780,
    kSaveResult = 32781,
    kHelpHistory = 32783,
    kHelpUsage = 32784,
    kNextDifference = 32785,
    kPreviousDifference = 32786,
    kTextColor = 32787,
    kEnvironment = 32790,
    kHelpDefinition = 32791,
    kBackColor = 32792,
    kChangeColor = 32793,
    kAddColor = 32794,
    kDeleteColor = 32795,
    kFileList = 32796,
    kFileNameColor = 32797,
    kSelectUp = 32798,
    kSelectDown = 32799,
    kExtendUp = 32800,
    kExtendDown = 32801,
    kExtendLeft = 32802,
    kExtendRight = 32803,
    kExtendTop = 32804,
    kExtendBottom = 32805,
    kWheelScroll = 32806,
    kFileNew = 57600,
    kFileOpen = 57601,
    kFileSave = 57603,
    kFileSaveAs = 57604,
    kPrintSetup = 57606,
    kPrint = 57607,
    kPrintDirect = 57608,
    kPrintPreview = 57609,
    kRecentFile1 = 57616,
    kRecentFileLast = 57631,  // the platform reserves sixteen numbers
    kCopy = 57634,
    kAbout = 57664,
    kExit = 57665,
    kNextPane = 57680,
    kPreviousPane = 57681,
    kViewToolBar = 59392,
    kViewStatusBar = 59393,
};
}  // namespace cmd

struct CommandInfo {
    int Id;
    const char* MenuText;  // with "&" mnemonic and "\t" key text; nullptr: no menu item
    const char* Prompt;    // status-bar prompt; nullptr: none
    const char* Tooltip;   // nullptr: none
    // Commands that would start, replace or end a comparison, or open a
    // dialog over one, are refused while a comparison runs.
    bool RefusedWhileComparing;
    bool Checkable;
};

[[nodiscard]] std::span<const CommandInfo> Commands();
// nullptr for a number that is not in the table. The recent-file entries
// after the first share its texts.
[[nodiscard]] const CommandInfo* FindCommand(int id);

struct Accelerator {
    const char* Key;  // QKeySequence portable text
    int Command;
};
// In the table's order.
[[nodiscard]] std::span<const Accelerator> Accelerators();

// A menu item of 0 is a separator.
struct MenuInfo {
    const char* Title;
    std::span<const int> Items;
};
[[nodiscard]] std::span<const MenuInfo> MainMenu();

// Toolbar items in order; 0 is a separator.
[[nodiscard]] std::span<const int> ToolbarItems();

// Status bar: the message pane's idle text and the key-state pane texts
// (kana, caps, num, scroll).
[[nodiscard]] const char* IdleMessage();
[[nodiscard]] std::span<const char* const> IndicatorTexts();

// Frame and document template texts.
[[nodiscard]] const char* WindowTitle();        // "ソルテア"
[[nodiscard]] const char* FileDialogFilter();   // "ｿﾙﾃｱ Files (*.cmp)"
[[nodiscard]] const char* DocumentExtension();  // ".cmp"
[[nodiscard]] const char* ShellTypeId();        // "Pelmora.Document"
[[nodiscard]] const char* ShellTypeName();      // "ｿﾙﾃｱﾌｧｲﾙ"
[[nodiscard]] const char* NewFileBaseName();    // "Pelmora"

}  // namespace pelmoraw
