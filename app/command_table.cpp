/*
 * Keeps the program's commands in constant tables and hands them out as read-only spans. Menus,
 * toolbar and accelerators hold bare command numbers; whoever builds from them passes each number
 * to FindCommand and takes texts, enable condition, route and handler from the row it returns. A
 * number is therefore described in one place, and a new command needs its row first and then an
 * entry wherever it should appear. Nothing here changes at run time, so the functions can be
 * called in any order and their results stay valid for the whole run.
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
// The command rows are filled by position and end in two bool columns, so exchanged values would
// still compile. kRefused and kFree belong in the first of them, RefusedWhileComparing, and kTick
// in the second, Checkable, where a plain false means no check mark.
constexpr bool kRefused = true;  // refused while a comparison runs
constexpr bool kFree = false;
constexpr bool kTick = true;  // shows a check mark

// Id, menu text, prompt, tooltip, enabled when, carried out by, handler,
// refused while comparing, checkable.
constexpr CommandInfo kCommands[] = {
    {kCompareMethod, "比較方法(&C)...", "ﾃｷｽﾄﾌｧｲﾙの比較方法を指定します。", "比較方法", E::Always,
     R::App, &A::OnCompareMethod, kRefused, false},
    {kCompareFiles, "比較ﾌｧｲﾙ(&C)...", "比較するﾃｷｽﾄﾌｧｲﾙを指定します。", "比較ﾌｧｲﾙ", E::Always,
     R::App, &A::OnCompareFiles, kRefused, false},
    {kStartCompare, "比較開始(&x)\tF5", "ﾃｷｽﾄﾌｧｲﾙの比較をします。", "比較開始", E::BothPaths,
     R::App, &A::StartCompare, kRefused, false},
    {kFont, "ﾌｫﾝﾄ(&F)...", "ﾌｫﾝﾄの種類を指定します。", "ﾌｫﾝﾄ", E::Always, R::View, nullptr,
     kRefused, false},
    {kPageDown, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kPageUp, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kTop, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kBottom, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kLineDown, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kLineUp, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kSaveResult, "比較結果の保存(&M)...", "比較結果をファイルに保存します。", "比較結果の保存",
     E::BothPaths, R::App, &A::OnSaveResult, kRefused, false},
    {kHelpHistory, "変更歴(&H)", "変更歴を表示します。", "変更歴", E::Always, R::App,
     &A::OnHelpHistory, kFree, false},
    {kHelpUsage, "使用方法(&M)", "使用方法を表示します。", "使用方法", E::Always, R::App,
     &A::OnHelpUsage, kFree, false},
    {kNextDifference, "次の相違点へ(&J)\tF8/F7", "次の相違点へｼﾞｬﾝﾌﾟします。", "次の相違点へ",
     E::BothPathsView, R::View, nullptr, kFree, false},
    {kPreviousDifference, "前の相違点へ(&P)\tShift+F7", "前の相違点へｼﾞｬﾝﾌﾟします。",
     "前の相違点へ", E::BothPathsView, R::View, nullptr, kFree, false},
    {kTextColor, "文字色(&C)...", "表示する色を指定", "文字色", E::Always, R::View, nullptr,
     kRefused, false},
    {kEnvironment, "環境設定(&O)...", nullptr, nullptr, E::Always, R::App, &A::OnEnvironment,
     kRefused, false},
    {kHelpDefinition, "定義内容(&S)", "比較方法の初期値の定義内容です。", "定義内容", E::Always,
     R::App, &A::OnHelpDefinition, kFree, false},
    {kBackColor, "背景色(&B)...", "背景の色を指定", "背景色", E::Always, R::View, nullptr, kRefused,
     false},
    {kChangeColor, "変更色(&H)...", "変更箇所の色を指定", "変更色", E::Always, R::View, nullptr,
     kRefused, false},
    {kAddColor, "追加色(&A)...", "追加箇所の色を指定", "追加色", E::Always, R::View, nullptr,
     kRefused, false},
    {kDeleteColor, "削除色(&D)...", "削除箇所の色を指定", "削除色", E::Always, R::View, nullptr,
     kRefused, false},
    {kFileList, "ﾌｧｲﾙ一覧(&L)\tF9", "ﾌｧｲﾙ一覧を表示する。", "ﾌｧｲﾙ一覧", E::ListingHasRows, R::View,
     nullptr, kFree, false},
    {kFileNameColor, "ﾌｧｲﾙ名色(&F)...", "ﾌｧｲﾙ名の色を指定", "ﾌｧｲﾙ名色", E::Always, R::View, nullptr,
     kRefused, false},
    {kSelectUp, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kSelectDown, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kExtendUp, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kExtendDown, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kExtendLeft, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kExtendRight, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kExtendTop, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kExtendBottom, nullptr, nullptr, nullptr, E::Always, R::View, nullptr, kFree, false},
    {kWheelScroll, "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟ(&H)", "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟする。",
     "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟ", E::Always, R::View, nullptr, kFree, kTick},
    {kFileNew, "新規作成(&N)\tCtrl+N", "新規にﾌｧｲﾙを作成", "新規ﾌｧｲﾙ", E::Always, R::App,
     &A::OnFileNew, kRefused, false},
    {kFileOpen, "開く(&O)...\tCtrl+O", "既存のﾌｧｲﾙを開く", "開く", E::Always, R::App,
     &A::OnFileOpen, kRefused, false},
    {kFileSave, "上書き保存(&S)\tCtrl+S", "作業中のﾌｧｲﾙを保存", "保存", E::Always, R::App,
     &A::OnFileSave, kRefused, false},
    {kFileSaveAs, "名前を付けて保存(&A)...", "作業中のﾌｧｲﾙに名前を付けて保存", "名前をつけて保存",
     E::Always, R::App, &A::OnFileSaveAs, kRefused, false},
    {kPrintSetup, nullptr, "ﾌﾟﾘﾝﾀ/印刷設定の変更", "ﾌﾟﾘﾝﾀの設定", E::Always, R::App,
     &A::OnPrintSetup, kRefused, false},
    {kPrint, nullptr, "作業中のﾌｧｲﾙを印刷", "印刷", E::Always, R::App, &A::OnFilePrint, kRefused,
     false},
    {kPrintDirect, nullptr, nullptr, nullptr, E::Always, R::App, &A::OnFilePrintDirect, kRefused,
     false},
    {kPrintPreview, nullptr, nullptr, nullptr, E::Always, R::App, &A::OnFilePrintPreview, kRefused,
     false},
    // The entries after the first share its row; OnCommand opens the entry.
    {kRecentFile1, "最新のﾌｧｲﾙ", "指定のﾌｧｲﾙを開く", nullptr, E::RecentEntry, R::App, nullptr,
     kRefused, false},
    {kCopy, "ｺﾋﾟｰ(&C)\tCtrl+C", "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存", "ｺﾋﾟ-", E::ListingHasRows,
     R::View, nullptr, kFree, false},
    {kAbout, "ﾊﾞｰｼﾞｮﾝ情報 (&A)...", "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示", "ﾊﾞｰｼﾞｮﾝ情報",
     E::Always, R::App, &A::OnAppAbout, kRefused, false},
    {kExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示", "終了", E::Always, R::App,
     &A::OnAppExit, kRefused, false},
    {kNextPane, nullptr, nullptr, nullptr, E::Never, R::None, nullptr, kFree, false},
    {kPreviousPane, nullptr, nullptr, nullptr, E::Never, R::None, nullptr, kFree, false},
    {kViewToolBar, "ﾂｰﾙ ﾊﾞｰ(&T)", "ﾂｰﾙ ﾊﾞｰの表示/非表示", "ﾂｰﾙ ﾊﾞｰの表示/非表示", E::Always,
     R::Frame, nullptr, kFree, kTick},
    {kViewStatusBar, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示", E::Always,
     R::Frame, nullptr, kFree, kTick},
};

// Several keys may lead to one command: F7 and F8 both jump to the next difference, which is why
// that menu text ends in "F8/F7". Each key stands here once. The key shown in a menu is only the
// text after the tab in MenuText, so changing a key means changing it here and in the command's
// row.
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

// Every nonzero number in the menu arrays needs a row with a MenuText. The print commands have
// nullptr there and so are left out of this menu. kRecentFile1 stands once for the whole block of
// recent files; the numbers after it are not listed.
constexpr int kFileMenu[] = {kFileNew,    kFileOpen, kFileSave,    kFileSaveAs, 0,
                             kSaveResult, 0,         kRecentFile1, 0,           kExit};
constexpr int kEditMenu[] = {kCopy,         0, kCompareFiles,   kCompareMethod,
                             kStartCompare, 0, kNextDifference, kPreviousDifference};
constexpr int kViewMenu[] = {
    kFont,        kTextColor, kBackColor,   kFileNameColor, 0, kAddColor, kChangeColor,
    kDeleteColor, 0,          kViewToolBar, kViewStatusBar, 0, kFileList};
// Items of one menu can go different ways: kEnvironment is carried out by the application,
// kWheelScroll by the view. Dispatch has to follow the row's Target, not the menu an item sits in.
constexpr int kToolsMenu[] = {kEnvironment, kWheelScroll};
constexpr int kHelpMenu[] = {kHelpUsage, kHelpHistory, kHelpDefinition, 0, kAbout};

// Each entry keeps a span over one of the arrays above, not a copy, so those arrays must keep
// static storage. Their order here is the order of the main menu.
const MenuInfo kMenus[] = {
    {"ﾌｧｲﾙ(&F)", kFileMenu}, {"編集(&E)", kEditMenu}, {"表示(&V)", kViewMenu},
    {"ﾂｰﾙ(&T)", kToolsMenu}, {"ﾍﾙﾌﾟ(&H)", kHelpMenu},
};

// The numbers used here all have a Tooltip in their rows; a button added for a row without one,
// such as kPageDown, would have no text to show. The jump to the previous difference comes before
// the next one, the reverse of the edit menu.
constexpr int kToolbar[] = {kFileNew,      kFileOpen, kFileSave,           0,
                            kExit,         0,         kCompareFiles,       kCompareMethod,
                            kStartCompare, 0,         kPreviousDifference, kNextDifference,
                            kFileList};

// The texts carry no key code, so position alone tells which key state a pane stands for.
// Reordering them means reordering whatever reads the key states.
constexpr const char* kIndicators[] = {"ｶﾅ", "CAP", "NUM", "SCRL"};

}  // namespace

// Run is nullptr in every row that is not Route::App, and also in the kRecentFile1 row although
// its route is App. A caller must therefore test Run before calling through it and handle the
// recent files separately.
std::span<const CommandInfo> Commands() { return kCommands; }

// Searches the table from the front and returns a pointer to the row itself, which callers must
// neither free nor keep a private copy in step with. The result has to be tested, since an unknown
// number gives nullptr.
const CommandInfo* FindCommand(int id) {
    // Folds the later recent-file numbers onto the first: 57620 lies above 57616 and not above
    // 57631, so it is looked up as 57616. The row returned then has Id 57616, so a caller that
    // needs to know which entry was chosen must keep the number it passed in.
    if (id > cmd::kRecentFile1 && id <= cmd::kRecentFileLast) id = cmd::kRecentFile1;
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const CommandInfo& c) { return c.Id == id; });
    // The end test has to come first, because dereferencing the end iterator is undefined.
    return it == std::end(kCommands) ? nullptr : &*it;
}

std::span<const Accelerator> Accelerators() { return kAccelerators; }
std::span<const MenuInfo> MainMenu() { return kMenus; }
std::span<const int> ToolbarItems() { return kToolbar; }

const char* IdleMessage() { return "ﾍﾙﾌﾟを表示するには [F1] を押してください。"; }
std::span<const char* const> IndicatorTexts() { return kIndicators; }

const char* WindowTitle() { return "ソルテア"; }
// The pattern in the parentheses repeats DocumentExtension; change both together, or the dialog
// will filter for another extension than the one documents carry.
const char* FileDialogFilter() { return "ｿﾙﾃｱ Files (*.cmp)"; }
const char* DocumentExtension() { return ".cmp"; }
const char* ShellTypeId() { return "Pelmora.Document"; }
const char* ShellTypeName() { return "ｿﾙﾃｱﾌｧｲﾙ"; }
const char* NewFileBaseName() { return "Pelmora"; }

}  // namespace pelmoraw
