/*
 * Holds the command surface as constant tables tied together by command number. kCommands says
 * what a command is: its texts, when it is enabled and who carries it out. The accelerators, menus
 * and toolbar merely list numbers, and FindCommand leads from such a number back to its row. A new
 * command therefore needs its row first, then its number in each place where it should appear. The
 * spans handed out refer to static arrays, so callers may keep them, and nothing here changes at
 * run time.
 */
#include "app/command_table.h"

#include <algorithm>
#include <array>

#include "app/pelmoraw_app.h"
#include "view/view_commands.h"

namespace pelmoraw {

namespace {

using namespace cmd;

using A = CPelmorawApp;
using E = Enable;
using R = Route;

// Fields must be named in the order CommandInfo declares them, as C++ requires of designated
// initializers. Rows with Route::App name the member in Run, except kRecentFile1; View and Frame
// rows leave Run null because their handlers live elsewhere. A number placed in a menu needs
// MenuText here. The key text after "\t" is written by hand and separate from kAccelerators: F5
// stands both in the row of kStartCompare and in that table, so a changed key means two edits.
constexpr CommandInfo kCommands[] = {
    {.Id = kCompareMethod,
     .MenuText = "比較方法(&C)...",
     .Prompt = "ﾃｷｽﾄﾌｧｲﾙの比較方法を指定します。",
     .Tooltip = "比較方法",
     .Target = R::App,
     .Run = &A::OnCompareMethod,
     .RefusedWhileComparing = true},
    {.Id = kCompareFiles,
     .MenuText = "比較ﾌｧｲﾙ(&C)...",
     .Prompt = "比較するﾃｷｽﾄﾌｧｲﾙを指定します。",
     .Tooltip = "比較ﾌｧｲﾙ",
     .Target = R::App,
     .Run = &A::OnCompareFiles,
     .RefusedWhileComparing = true},
    {.Id = kStartCompare,
     .MenuText = "比較開始(&x)\tF5",
     .Prompt = "ﾃｷｽﾄﾌｧｲﾙの比較をします。",
     .Tooltip = "比較開始",
     .Enabled = E::BothPaths,
     .Target = R::App,
     .Run = &A::StartCompare,
     .RefusedWhileComparing = true},
    {.Id = kFont,
     .MenuText = "ﾌｫﾝﾄ(&F)...",
     .Prompt = "ﾌｫﾝﾄの種類を指定します。",
     .Tooltip = "ﾌｫﾝﾄ",
     .Target = R::View,
     .RefusedWhileComparing = true},
    {.Id = kPageDown, .Target = R::View},
    {.Id = kPageUp, .Target = R::View},
    {.Id = kTop, .Target = R::View},
    {.Id = kBottom, .Target = R::View},
    {.Id = kLineDown, .Target = R::View},
    {.Id = kLineUp, .Target = R::View},
    {.Id = kSaveResult,
     .MenuText = "比較結果の保存(&M)...",
     .Prompt = "比較結果をファイルに保存します。",
     .Tooltip = "比較結果の保存",
     .Enabled = E::BothPaths,
     .Target = R::App,
     .Run = &A::OnSaveResult,
     .RefusedWhileComparing = true},
    {.Id = kHelpHistory,
     .MenuText = "変更歴(&H)",
     .Prompt = "変更歴を表示します。",
     .Tooltip = "変更歴",
     .Target = R::App,
     .Run = &A::OnHelpHistory},
    {.Id = kHelpUsage,
     .MenuText = "使用方法(&M)",
     .Prompt = "使用方法を表示します。",
     .Tooltip = "使用方法",
     .Target = R::App,
     .Run = &A::OnHelpUsage},
    {.Id = kNextDifference,
     .MenuText = "次の相違点へ(&J)\tF8/F7",
     .Prompt = "次の相違点へｼﾞｬﾝﾌﾟします。",
     .Tooltip = "次の相違点へ",
     .Enabled = E::BothPathsView,
     .Target = R::View},
    {.Id = kPreviousDifference,
     .MenuText = "前の相違点へ(&P)\tShift+F7",
     .Prompt = "前の相違点へｼﾞｬﾝﾌﾟします。",
     .Tooltip = "前の相違点へ",
     .Enabled = E::BothPathsView,
     .Target = R::View},
    {.Id = kTextColor,
     .MenuText = "文字色(&C)...",
     .Prompt = "表示する色を指定",
     .Tooltip = "文字色",
     .Target = R::View,
     .RefusedWhileComparing = true},
    {.Id = kEnvironment,
     .MenuText = "環境設定(&O)...",
     .Target = R::App,
     .Run = &A::OnEnvironment,
     .RefusedWhileComparing = true},
    {.Id = kHelpDefinition,
     .MenuText = "定義内容(&S)",
     .Prompt = "比較方法の初期値の定義内容です。",
     .Tooltip = "定義内容",
     .Target = R::App,
     .Run = &A::OnHelpDefinition},
    {.Id = kBackColor,
     .MenuText = "背景色(&B)...",
     .Prompt = "背景の色を指定",
     .Tooltip = "背景色",
     .Target = R::View,
     .RefusedWhileComparing = true},
    {.Id = kChangeColor,
     .MenuText = "変更色(&H)...",
     .Prompt = "変更箇所の色を指定",
     .Tooltip = "変更色",
     .Target = R::View,
     .RefusedWhileComparing = true},
    {.Id = kAddColor,
     .MenuText = "追加色(&A)...",
     .Prompt = "追加箇所の色を指定",
     .Tooltip = "追加色",
     .Target = R::View,
     .RefusedWhileComparing = true},
    {.Id = kDeleteColor,
     .MenuText = "削除色(&D)...",
     .Prompt = "削除箇所の色を指定",
     .Tooltip = "削除色",
     .Target = R::View,
     .RefusedWhileComparing = true},
    {.Id = kFileList,
     .MenuText = "ﾌｧｲﾙ一覧(&L)\tF9",
     .Prompt = "ﾌｧｲﾙ一覧を表示する。",
     .Tooltip = "ﾌｧｲﾙ一覧",
     .Enabled = E::ListingHasRows,
     .Target = R::View},
    {.Id = kFileNameColor,
     .MenuText = "ﾌｧｲﾙ名色(&F)...",
     .Prompt = "ﾌｧｲﾙ名の色を指定",
     .Tooltip = "ﾌｧｲﾙ名色",
     .Target = R::View,
     .RefusedWhileComparing = true},
    {.Id = kSelectUp, .Target = R::View},
    {.Id = kSelectDown, .Target = R::View},
    {.Id = kExtendUp, .Target = R::View},
    {.Id = kExtendDown, .Target = R::View},
    {.Id = kExtendLeft, .Target = R::View},
    {.Id = kExtendRight, .Target = R::View},
    {.Id = kExtendTop, .Target = R::View},
    {.Id = kExtendBottom, .Target = R::View},
    {.Id = kWheelScroll,
     .MenuText = "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟ(&H)",
     .Prompt = "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟする。",
     .Tooltip = "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟ",
     .Target = R::View,
     .Checkable = true},
    {.Id = kFileNew,
     .MenuText = "新規作成(&N)\tCtrl+N",
     .Prompt = "新規にﾌｧｲﾙを作成",
     .Tooltip = "新規ﾌｧｲﾙ",
     .Target = R::App,
     .Run = &A::OnFileNew,
     .RefusedWhileComparing = true},
    {.Id = kFileOpen,
     .MenuText = "開く(&O)...\tCtrl+O",
     .Prompt = "既存のﾌｧｲﾙを開く",
     .Tooltip = "開く",
     .Target = R::App,
     .Run = &A::OnFileOpen,
     .RefusedWhileComparing = true},
    {.Id = kFileSave,
     .MenuText = "上書き保存(&S)\tCtrl+S",
     .Prompt = "作業中のﾌｧｲﾙを保存",
     .Tooltip = "保存",
     .Target = R::App,
     .Run = &A::OnFileSave,
     .RefusedWhileComparing = true},
    {.Id = kFileSaveAs,
     .MenuText = "名前を付けて保存(&A)...",
     .Prompt = "作業中のﾌｧｲﾙに名前を付けて保存",
     .Tooltip = "名前をつけて保存",
     .Target = R::App,
     .Run = &A::OnFileSaveAs,
     .RefusedWhileComparing = true},
    {.Id = kPrintSetup,
     .Prompt = "ﾌﾟﾘﾝﾀ/印刷設定の変更",
     .Tooltip = "ﾌﾟﾘﾝﾀの設定",
     .Target = R::App,
     .Run = &A::OnPrintSetup,
     .RefusedWhileComparing = true},
    {.Id = kPrint,
     .Prompt = "作業中のﾌｧｲﾙを印刷",
     .Tooltip = "印刷",
     .Target = R::App,
     .Run = &A::OnFilePrint,
     .RefusedWhileComparing = true},
    {.Id = kPrintDirect,
     .Target = R::App,
     .Run = &A::OnFilePrintDirect,
     .RefusedWhileComparing = true},
    {.Id = kPrintPreview,
     .Target = R::App,
     .Run = &A::OnFilePrintPreview,
     .RefusedWhileComparing = true},
    // The entries after the first share its row; OnCommand opens the entry.
    {.Id = kRecentFile1,
     .MenuText = "最新のﾌｧｲﾙ",
     .Prompt = "指定のﾌｧｲﾙを開く",
     .Enabled = E::RecentEntry,
     .Target = R::App,
     .RefusedWhileComparing = true},
    {.Id = kCopy,
     .MenuText = "ｺﾋﾟｰ(&C)\tCtrl+C",
     .Prompt = "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存",
     .Tooltip = "ｺﾋﾟ-",
     .Enabled = E::ListingHasRows,
     .Target = R::View},
    {.Id = kAbout,
     .MenuText = "ﾊﾞｰｼﾞｮﾝ情報 (&A)...",
     .Prompt = "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示",
     .Tooltip = "ﾊﾞｰｼﾞｮﾝ情報",
     .Target = R::App,
     .Run = &A::OnAppAbout,
     .RefusedWhileComparing = true},
    {.Id = kExit,
     .MenuText = "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)",
     .Prompt = "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示",
     .Tooltip = "終了",
     .Target = R::App,
     .Run = &A::OnAppExit,
     .RefusedWhileComparing = true},
    {.Id = kNextPane, .Enabled = E::Never, .Target = R::None},
    {.Id = kPreviousPane, .Enabled = E::Never, .Target = R::None},
    {.Id = kViewToolBar,
     .MenuText = "ﾂｰﾙ ﾊﾞｰ(&T)",
     .Prompt = "ﾂｰﾙ ﾊﾞｰの表示/非表示",
     .Tooltip = "ﾂｰﾙ ﾊﾞｰの表示/非表示",
     .Target = R::Frame,
     .Checkable = true},
    {.Id = kViewStatusBar,
     .MenuText = "ｽﾃｰﾀｽ ﾊﾞｰ(&S)",
     .Prompt = "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示",
     .Tooltip = "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示",
     .Target = R::Frame,
     .Checkable = true},
};

// Several keys may lead to one command, as F7 and F8 both do to kNextDifference, but each key text
// stands here once: Qt treats a key shared by two active shortcuts as ambiguous. F6 and Shift+F6
// name the pane commands, whose rows are Enable::Never and Route::None, so no handler stands
// behind them.
constexpr Accelerator kAccelerators[] = {
    {"Ctrl+C", kCopy},
    {"Ctrl+N", kFileNew},
    {"Ctrl+O", kFileOpen},
    {"Ctrl+P", kPrint},
    {"Ctrl+S", kFileSave},
    {"Down", kLineDown},
    {"Shift+Down", kExtendDown},
    {"End", kBottom},
    {"Ctrl+Shift+End", kExtendBottom},
    {"F5", kStartCompare},
    {"F6", kNextPane},
    {"Shift+F6", kPreviousPane},
    {"F7", kNextDifference},
    {"Shift+F7", kPreviousDifference},
    {"F8", kNextDifference},
    {"F9", kFileList},
    {"Home", kTop},
    {"Ctrl+Shift+Home", kExtendTop},
    {"Left", kSelectUp},
    {"Shift+Left", kExtendLeft},
    {"PgDown", kPageDown},
    {"PgUp", kPageUp},
    {"Right", kSelectDown},
    {"Shift+Right", kExtendRight},
    {"Up", kLineUp},
    {"Shift+Up", kExtendUp},
    // Print preview has no key of the system's own; this one makes it reachable.
    {"Ctrl+Shift+P", kPrintPreview},
};

// kRecentFile1 stands for the whole run of recent-file numbers, so the others are not listed.
// Printing has no item here; kPrint and kPrintPreview are reached through their accelerators.
constexpr int kFileMenu[] = {kFileNew,    kFileOpen, kFileSave,    kFileSaveAs, 0,
                             kSaveResult, 0,         kRecentFile1, 0,           kExit};
// The difference jumps come next before previous here, the other way round from kToolbar.
constexpr int kEditMenu[] = {kCopy,         0, kCompareFiles,   kCompareMethod,
                             kStartCompare, 0, kNextDifference, kPreviousDifference};
// Mixes two routes: the bar toggles go to the frame, the other items to the view.
constexpr int kViewMenu[] = {
    kFont,        kTextColor, kBackColor,   kFileNameColor, 0, kAddColor, kChangeColor,
    kDeleteColor, 0,          kViewToolBar, kViewStatusBar, 0, kFileList};
// kWheelScroll is a check item handled by the view, while kEnvironment is an ordinary command of
// the application.
constexpr int kToolsMenu[] = {kEnvironment, kWheelScroll};
// The three items before the separator stay available while a comparison runs; kAbout is refused
// then.
constexpr int kHelpMenu[] = {kHelpUsage, kHelpHistory, kHelpDefinition, 0, kAbout};

// The order here is the order of the menu bar. Each span takes its length from its array, so an
// item added above needs no count changed here.
const MenuInfo kMenus[] = {
    {"ﾌｧｲﾙ(&F)", kFileMenu}, {"編集(&E)", kEditMenu}, {"表示(&V)", kViewMenu},
    {"ﾂｰﾙ(&T)", kToolsMenu}, {"ﾍﾙﾌﾟ(&H)", kHelpMenu},
};

// Ten buttons in four groups; the line breaks do not follow the groups, the zeros do. Every
// command listed has a Tooltip in its row, and a new button needs one too if it is to explain
// itself.
constexpr int kToolbar[] = {kFileNew,      kFileOpen, kFileSave,           0,
                            kExit,         0,         kCompareFiles,       kCompareMethod,
                            kStartCompare, 0,         kPreviousDifference, kNextDifference,
                            kFileList};

// The texts carry no number, so a pane is known by its position alone; keep the order when
// changing one.
constexpr const char* kIndicators[] = {"ｶﾅ", "CAP", "NUM", "SCRL"};

}  // namespace

// A walk over these rows meets kRecentFile1 but none of the fifteen numbers after it; go through
// FindCommand for those.
std::span<const CommandInfo> Commands() { return kCommands; }

// Searches the rows from the top and returns the first match, so a second row with the same Id
// would never be found.
const CommandInfo* FindCommand(int id) {
    // Numbers 57617 to 57631 are looked up as 57616. The row returned then has Id 57616, so a
    // caller that needs to know which entry was chosen must keep the number it asked with.
    if (id > cmd::kRecentFile1 && id <= cmd::kRecentFileLast) id = cmd::kRecentFile1;
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const CommandInfo& c) { return c.Id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

// Keys are handed out as text, and the caller turns them into key sequences.
std::span<const Accelerator> Accelerators() { return kAccelerators; }
std::span<const MenuInfo> MainMenu() { return kMenus; }
std::span<const int> ToolbarItems() { return kToolbar; }

const char* IdleMessage() { return "ﾍﾙﾌﾟを表示するには [F1] を押してください。"; }
std::span<const char* const> IndicatorTexts() { return kIndicators; }

const char* WindowTitle() { return "ソルテア"; }
// Qt's file dialogs filter by the pattern in the parentheses. It spells out the extension
// separately from DocumentExtension, so the two must be changed together.
const char* FileDialogFilter() { return "ｿﾙﾃｱ Files (*.cmp)"; }
// Includes the dot, so it can be appended to a base name as it is.
const char* DocumentExtension() { return ".cmp"; }
const char* ShellTypeId() { return "Pelmora.Document"; }
const char* ShellTypeName() { return "ｿﾙﾃｱﾌｧｲﾙ"; }
// A base name without extension.
const char* NewFileBaseName() { return "Pelmora"; }

}  // namespace pelmoraw
