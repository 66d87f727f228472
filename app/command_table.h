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
inline constexpr int kSaveResult = 32781;
inline constexpr int kHelpHistory = 32783;
inline constexpr int kHelpUsage = 32784;
inline constexpr int kEnvironment = 32790;
inline constexpr int kHelpDefinition = 32791;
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
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;
inline constexpr int kViewToolBar = 59392;
inline constexpr int kViewStatusBar = 59393;
}  // namespace cmd

class CPelmorawApp;

// When a command is enabled (the update handlers of the commands).
enum class Enable {
    Always,
    Never,           // the pane commands: the window has a single pane
    BothPaths,       // start compare, save report: both paths are set
    BothPathsView,   // the difference jumps: both paths, and a view to move
    ListingHasRows,  // copy and file list: the listing is not empty
    RecentEntry,     // a recent-file entry that holds a document
};

// Who carries a command out.
enum class Route {
    App,    // Run, a member of the application
    View,   // the view's own handler table (view/view_commands.h)
    Frame,  // the frame's own actions (the bar toggles)
    None,
};

using AppCommand = bool (CPelmorawApp::*)();

// A row of the table names what differs from the defaults; Id and Target
// have none, so a row that leaves one out does not build with warnings as
// errors.
struct CommandInfo {
    int Id;
    const char* MenuText = nullptr;  // with "&" mnemonic and "\t" key text; nullptr: no menu item
    const char* Prompt = nullptr;    // status-bar prompt; nullptr: none
    const char* Tooltip = nullptr;   // nullptr: none
    Enable Enabled = Enable::Always;
    Route Target;
    AppCommand Run = nullptr;  // Route::App only
    // Commands that would start, replace or end a comparison, or open a
    // dialog over one, are refused while a comparison runs.
    bool RefusedWhileComparing = false;
    bool Checkable = false;  // shows a check mark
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
