#include "app/command_table.h"

#include <algorithm>
#include <array>

namespace pelmoraw {

namespace {

using namespace cmd;

// Id, menu text, prompt, tooltip, refused while comparing, checkable.
constexpr CommandInfo kCommands[] = {
    {kCompareMethod, "比較方法(&C)...", "ﾃｷｽﾄﾌｧｲﾙの比較方法を指定します。", "比較方法", true,
     false},
    {kCompareFiles, "比較ﾌｧｲﾙ(&C)...", "比較するﾃｷｽﾄﾌｧｲﾙを指定します。", "比較ﾌｧｲﾙ", true, false},
    {kStartCompare, "比較開始(&x)\tF5", "ﾃｷｽﾄﾌｧｲﾙの比較をします。", "比較開始", true, false},
    {kFont, "ﾌｫﾝﾄ(&F)...", "ﾌｫﾝﾄの種類を指定します。", "ﾌｫﾝﾄ", true, false},
    {kPageDown, nullptr, nullptr, nullptr, false, false},
    {kPageUp, nullptr, nullptr, nullptr, false, false},
    {kTop, nullptr, nullptr, nullptr, false, false},
    {kBottom, nullptr, nullptr, nullptr, false, false},
    {kLineDown, nullptr, nullptr, nullptr, false, false},
    {kLineUp, nullptr, nullptr, nullptr, false, false},
    {kSaveResult, "比較結果の保存(&M)...", "比較結果をファイルに保存します。", "比較結果の保存",
     true, false},
    {kHelpHistory, "変更歴(&H)", "変更歴を表示します。", "変更歴", false, false},
    {kHelpUsage, "使用方法(&M)", "使用方法を表示します。", "使用方法", false, false},
    {kNextDifference, "次の相違点へ(&J)\tF8/F7", "次の相違点へｼﾞｬﾝﾌﾟします。", "次の相違点へ",
     false, false},
    {kPreviousDifference, "前の相違点へ(&P)\tShift+F7", "前の相違点へｼﾞｬﾝﾌﾟします。",
     "前の相違点へ", false, false},
    {kTextColor, "文字色(&C)...", "表示する色を指定", "文字色", true, false},
    {kEnvironment, "環境設定(&O)...", nullptr, nullptr, true, false},
    {kHelpDefinition, "定義内容(&S)", "比較方法の初期値の定義内容です。", "定義内容", false, false},
    {kBackColor, "背景色(&B)...", "背景の色を指定", "背景色", true, false},
    {kChangeColor, "変更色(&H)...", "変更箇所の色を指定", "変更色", true, false},
    {kAddColor, "追加色(&A)...", "追加箇所の色を指定", "追加色", true, false},
    {kDeleteColor, "削除色(&D)...", "削除箇所の色を指定", "削除色", true, false},
    {kFileList, "ﾌｧｲﾙ一覧(&L)\tF9", "ﾌｧｲﾙ一覧を表示する。", "ﾌｧｲﾙ一覧", false, false},
    {kFileNameColor, "ﾌｧｲﾙ名色(&F)...", "ﾌｧｲﾙ名の色を指定", "ﾌｧｲﾙ名色", true, false},
    {kSelectUp, nullptr, nullptr, nullptr, false, false},
    {kSelectDown, nullptr, nullptr, nullptr, false, false},
    {kExtendUp, nullptr, nullptr, nullptr, false, false},
    {kExtendDown, nullptr, nullptr, nullptr, false, false},
    {kExtendLeft, nullptr, nullptr, nullptr, false, false},
    {kExtendRight, nullptr, nullptr, nullptr, false, false},
    {kExtendTop, nullptr, nullptr, nullptr, false, false},
    {kExtendBottom, nullptr, nullptr, nullptr, false, false},
    {kWheelScroll, "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟ(&H)", "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟする。",
     "ﾏｳｽﾎｲｰﾙで相違点へｼﾞｬﾝﾌﾟ", false, true},
    {kFileNew, "新規作成(&N)\tCtrl+N", "新規にﾌｧｲﾙを作成", "新規ﾌｧｲﾙ", true, false},
    {kFileOpen, "開く(&O)...\tCtrl+O", "既存のﾌｧｲﾙを開く", "開く", true, false},
    {kFileSave, "上書き保存(&S)\tCtrl+S", "作業中のﾌｧｲﾙを保存", "保存", true, false},
    {kFileSaveAs, "名前を付けて保存(&A)...", "作業中のﾌｧｲﾙに名前を付けて保存", "名前をつけて保存",
     true, false},
    {kPrintSetup, nullptr, "ﾌﾟﾘﾝﾀ/印刷設定の変更", "ﾌﾟﾘﾝﾀの設定", true, false},
    {kPrint, nullptr, "作業中のﾌｧｲﾙを印刷", "印刷", true, false},
    {kPrintDirect, nullptr, nullptr, nullptr, true, false},
    {kPrintPreview, nullptr, nullptr, nullptr, true, false},
    {kRecentFile1, "最新のﾌｧｲﾙ", "指定のﾌｧｲﾙを開く", nullptr, true, false},
    {kCopy, "ｺﾋﾟｰ(&C)\tCtrl+C", "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存", "ｺﾋﾟ-", false, false},
    {kAbout, "ﾊﾞｰｼﾞｮﾝ情報 (&A)...", "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示", "ﾊﾞｰｼﾞｮﾝ情報", true,
     false},
    {kExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示", "終了", true, false},
    {kNextPane, nullptr, nullptr, nullptr, false, false},
    {kPreviousPane, nullptr, nullptr, nullptr, false, false},
    {kViewToolBar, "ﾂｰﾙ ﾊﾞｰ(&T)", "ﾂｰﾙ ﾊﾞｰの表示/非表示", "ﾂｰﾙ ﾊﾞｰの表示/非表示", false, true},
    {kViewStatusBar, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示", false,
     true},
};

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

constexpr int kFileMenu[] = {kFileNew,    kFileOpen, kFileSave,    kFileSaveAs, 0,
                             kSaveResult, 0,         kRecentFile1, 0,           kExit};
constexpr int kEditMenu[] = {kCopy,         0, kCompareFiles,   kCompareMethod,
                             kStartCompare, 0, kNextDifference, kPreviousDifference};
constexpr int kViewMenu[] = {
    kFont,        kTextColor, kBackColor,   kFileNameColor, 0, kAddColor, kChangeColor,
    kDeleteColor, 0,          kViewToolBar, kViewStatusBar, 0, kFileList};
constexpr int kToolsMenu[] = {kEnvironment, kWheelScroll};
constexpr int kHelpMenu[] = {kHelpUsage, kHelpHistory, kHelpDefinition, 0, kAbout};

const MenuInfo kMenus[] = {
    {"ﾌｧｲﾙ(&F)", kFileMenu}, {"編集(&E)", kEditMenu}, {"表示(&V)", kViewMenu},
    {"ﾂｰﾙ(&T)", kToolsMenu}, {"ﾍﾙﾌﾟ(&H)", kHelpMenu},
};

constexpr int kToolbar[] = {kFileNew,      kFileOpen, kFileSave,           0,
                            kExit,         0,         kCompareFiles,       kCompareMethod,
                            kStartCompare, 0,         kPreviousDifference, kNextDifference,
                            kFileList};

constexpr const char* kIndicators[] = {"ｶﾅ", "CAP", "NUM", "SCRL"};

}  // namespace

std::span<const CommandInfo> Commands() { return kCommands; }

const CommandInfo* FindCommand(int id) {
    if (id > cmd::kRecentFile1 && id <= cmd::kRecentFileLast) id = cmd::kRecentFile1;
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const CommandInfo& c) { return c.Id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

std::span<const Accelerator> Accelerators() { return kAccelerators; }
std::span<const MenuInfo> MainMenu() { return kMenus; }
std::span<const int> ToolbarItems() { return kToolbar; }

const char* IdleMessage() { return "ﾍﾙﾌﾟを表示するには [F1] を押してください。"; }
std::span<const char* const> IndicatorTexts() { return kIndicators; }

const char* WindowTitle() { return "ソルテア"; }
const char* FileDialogFilter() { return "ｿﾙﾃｱ Files (*.cmp)"; }
const char* DocumentExtension() { return ".cmp"; }
const char* ShellTypeId() { return "Pelmora.Document"; }
const char* ShellTypeName() { return "ｿﾙﾃｱﾌｧｲﾙ"; }
const char* NewFileBaseName() { return "Pelmora"; }

}  // namespace pelmoraw
