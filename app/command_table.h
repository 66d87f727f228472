// The program's command surface as data: every command number with its menu
// text, status-bar prompt and tooltip, the accelerator table, the main menu
// and the toolbar. The frame builds its menu, shortcuts, toolbar and prompts
// from these tables and from nothing else. Texts are UTF-8.
#pragma once

#include <span>

#include "view/view_commands.h"

namespace pelmoraw {

// The view's own numbers (view/view_commands.h) share this namespace.
namespace cmd {
inline constexpr int kCompareMethod = 32771;
inline constexpr int kCompareFiles = 32772;
inline constexpr int kStartCompare = 32773;
inline constexpr int kFont = 32774;
inline constexpr int kSaveResult = 32781;
inline constexpr int kHelpHistory = 32783;
inline constexpr int kHelpUsage = 32784;
inline constexpr int kTextColor = 32787;
inline constexpr int kEnvironment = 32790;
inline constexpr int kHelpDefinition = 32791;
inline constexpr int kBackColor = 32792;
inline constexpr int kChangeColor = 32793;
inline constexpr int kAddColor = 32794;
inline constexpr int kDeleteColor = 32795;
inline constexpr int kFileList = 32796;
inline constexpr int kFileNameColor = 32797;
inline constexpr int kSelectUp = 32798;
inline constexpr int kSelectDown = 32799;
inline constexpr int kExtendUp = 32800;
inline constexpr int kExtendDown = 32801;
inline constexpr int kExtendLeft = 32802;
inline constexpr int kExtendRight = 32803;
inline constexpr int kExtendTop = 32804;
inline constexpr int kExtendBottom = 32805;
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintDirect = 57608;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kRecentFile1 = 57616;
inline constexpr int kRecentFileLast = 57631;  // the platform reserves sixteen numbers
inline constexpr int kCopy = 57634;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;
inline constexpr int kViewToolBar = 59392;
inline constexpr int kViewStatusBar = 59393;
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
