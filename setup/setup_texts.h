// Every text the setup program shows, in one table (UTF-8). Texts that
// follow a path, a title or a number are joined to it where they are shown.
#pragma once

namespace pelmoraw::setup::texts {

// Reading the information file.
inline constexpr const char* kBrokenInfoFile = "設定ファイルが壊れているか、または見つかりません。";
// What the information file may not ask for (after the value, shown as
// "[Install] 2=..."), followed by kNothingChanged where the program ends.
inline constexpr const char* kPointsOutside = " は、インストールできるフォルダの外を指しています。";
inline constexpr const char* kSourceOutside =
    " は、セットアップのフォルダの外にあるファイルを指しています。";
inline constexpr const char* kNotAName =
    " は、名前に使えません（「/」や「\\」を含む名前と、「.」「..」は使えません）。";
// printf format after "[Install] 2": the room in half-width characters
// (bytes of code page 932).
inline constexpr const char* kValueTooLong = " の値が長すぎます（半角%d文字まで）。";
inline constexpr const char* kNothingChanged = "何も変更せずに終了します。";

// The wizard.
inline constexpr const char* kSheetCaption = "のインストール";  // after the title
inline constexpr const char* kDestinationPrompt =
    "のインストール先を指定してください";  // after the title
inline constexpr const char* kBrowseButton = "参照(&B)...";
inline constexpr const char* kNoteLabel = "注意：";
inline constexpr const char* kNoteText =
    "古いバージョンが起動されている場合は終了させてから「次へ」を押してください。";
inline constexpr const char* kStartMenuCheck = "スタートメニューに登録する";
inline constexpr const char* kDesktopCheck = "デスクトップにショートカットを作成する";
inline constexpr const char* kCopying = "ファイルをコピーしています...";
inline constexpr const char* kUninstallNote =
    "このソフトを削除するにはコントロールパネルの"
    "「アプリケーションの追加と削除」を使ってください。";
inline constexpr const char* kNextButton = "次へ(&N) >";
inline constexpr const char* kFinishButton = "完了";
inline constexpr const char* kCancelButton = "キャンセル";

// The folder browser.
inline constexpr const char* kBrowseCaption = "参照";
inline constexpr const char* kBrowseFolders = "フォルダ(&D):";
inline constexpr const char* kBrowseDrives = "ドライブ(&V):";
inline constexpr const char* kBrowseOk = "OK";
inline constexpr const char* kBrowseCancel = "ｷｬﾝｾﾙ";

// Checking the destination.
inline constexpr const char* kRootFolder = "ルートディレクトリにはインストールできません。";
inline constexpr const char* kNeedsDrive =
    "「C:\\Soft」のように、ドライブ名も含めた正しいパス名を指定してください。";
// printf format: the free space in whole MiB.
inline constexpr const char* kLowDiskSpace =
    "指定されたドライブの残り容量が %uメガバイトしかありません。かまわずにインストールしますか？";

// Folders and files (after a path).
inline constexpr const char* kFileInTheWay =
    " - 同じ名前のファイルが既に存在するのでフォルダが作成できません。";
inline constexpr const char* kFolderFailed = " のフォルダ作成に失敗しました。";
inline constexpr const char* kInUse = " は他で使用中のため上書きできません。";
inline constexpr const char* kCopyFailed = " のコピーに失敗しました。";
inline constexpr const char* kNotRegularFile = " は通常のファイルではないため、コピーできません。";
inline constexpr const char* kDeleteSkipped =
    "の削除に失敗しました。このファイルをスキップして処理を続行します。";

// Closing messages of the copy page.
inline constexpr const char* kInstallDone = "インストールが完了しました。";
inline constexpr const char* kInstallFailedResident =
    "インストール中にエラーが発生しました。"
    "一度Windowsを起動しなおしてからインストールしなおすか、"
    "それでもだめなら一度削除してからインストールしなおすことをお勧めします。";
inline constexpr const char* kInstallFailed =
    "インストール中にエラーが発生しました。"
    "イントール先を変更するなどしてもう一度インストールしなおすことをお勧めします。";

// The uninstall request.
inline constexpr const char* kWillBeRemoved = "を削除します。";  // after the title
inline constexpr const char* kEndResidentFirst =
    "まだ常駐している場合は、今すぐ終了させてからOKボタンを押してください。";
inline constexpr const char* kUninstallerFailed =
    "アンインストール用プログラムの起動に失敗しました。手動で削除してください。";

// Uninstalling.
inline constexpr const char* kUninstallCaption = "の削除";  // after the title
inline constexpr const char* kRemoving = "削除しています...";
inline constexpr const char* kCloseButton = "終了";
inline constexpr const char* kRemoved = "は正常に削除されました。";  // after the title
inline constexpr const char* kFilesRemain =
    " にはまだファイルが残っています。後で削除してください。";  // after the folder
inline constexpr const char* kBadRegSection = "Regセクションがおかしいです。";
inline constexpr const char* kFirstFileFailed = " の削除に失敗しました。";  // after the path
inline constexpr const char* kEndAndRetry =
    "を終了して、もう一度アンインストールをやり直してください。";  // after the title
inline constexpr const char* kFolderNotRemoved = " - ディレクトリの削除に失敗しました";

// The deletion question.
inline constexpr const char* kConfirmCaption = "削除の確認";
inline constexpr const char* kMayDelete = " - このファイルを削除してもいいですか？";
inline constexpr const char* kYesButton = "はい(&Y)";
inline constexpr const char* kAllButton = "すべて削除(&A)";
inline constexpr const char* kNoButton = "いいえ(&N)";

// Message box buttons.
inline constexpr const char* kOkButton = "OK";

}  // namespace pelmoraw::setup::texts
