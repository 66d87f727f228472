/*
 * Turns a failed read or save into one short message in English or Japanese. An error number is
 * first sorted into a ReadProblem, which maps to a Reason, whose wording comes from a constant
 * table and may have the system's own error text or a size put into it. Callers can enter at any
 * of these stages: with an error number, a problem or a reason. The functions keep no state of
 * their own, so the calls need no set order.
 */
#include "platform/read_problem.h"

#include <cerrno>
#include <cstring>

#include "platform/file_reader.h"

namespace pelmoraw::platform {

namespace {

// Each wording may hold one "%s" at most, since Substitute fills only the first. A wording without
// one drops the detail it is given.
struct Wording {
    Reason reason;
    const char* english;
    const char* japanese;
};

// The one table of reasons: every message of the programs that says why a
// path was not read or saved takes its words from here.
constexpr Wording kWordings[] = {
    {Reason::Missing, "no such file or directory", "見つかりません"},
    {Reason::PermissionDenied, "permission denied", "アクセス権がありません"},
    {Reason::SymlinkLoop, "too many levels of symbolic links",
     "シンボリックリンクの階層が多すぎます"},
    {Reason::NotRegularFile, "not a regular file", "通常のファイルではありません"},
    {Reason::NameTooLong, "file name too long", "パス名が長すぎます"},
    {Reason::TooLarge, "too large", "大きすぎます"},
    {Reason::StreamTooLarge, "more than %s from a pipe or device",
     "パイプまたはデバイスからの入力が %s を超えています"},
    {Reason::ReadFailed, "read error: %s", "読み込みエラー (%s)"},
    {Reason::OpenFailed, "%s", "開けません (%s)"},
    {Reason::NotRegularFileKept, "not a regular file; left as it is",
     "通常のファイルではないので、そのままにしました"},
    {Reason::CompareInput, "is one of the compared files; not overwritten",
     "比較するファイルの一つなので、上書きしませんでした"},
    {Reason::NoPipeReader, "no process is reading the named pipe",
     "名前付きパイプを読んでいるプロセスがありません"},
    {Reason::StreamNotOpen, "the stream is not open", "出力先のストリームが開いていません"},
    {Reason::OwnerNotKept, "its owner and group cannot be kept (%s); not saved",
     "所有者とグループを保てないので、保存しませんでした (%s)"},
    {Reason::PermissionsNotKept, "its permissions cannot be kept (%s); not saved",
     "アクセス権の設定を保てないので、保存しませんでした (%s)"},
    {Reason::NoTemporaryFile, "no temporary file can be made beside it: %s",
     "同じフォルダに一時ファイルを作れません (%s)"},
    {Reason::HardLinked,
     "the file has other names (hard links); not replaced, so that they cannot come to differ",
     "このファイルには別の名前 (ハードリンク) もあるので、内容が食い違わないように"
     "置き換えませんでした"},
    {Reason::LinkIntoMissingFolder, "a symbolic link into a folder that does not exist",
     "存在しないフォルダを指すシンボリックリンクです"},
    {Reason::LinkNotFollowed, "a symbolic link of another user in a shared folder; not followed",
     "共有フォルダにある他のユーザーのシンボリックリンクなので、たどりませんでした"},
    {Reason::DocumentTooLarge, "too large for a compare document",
     "比較設定ファイルとしては大きすぎます"},
    {Reason::DocumentEndsEarly, "not a compare document (the file ends too early)",
     "比較設定ファイルではありません (ファイルが途中で終わっています)"},
    {Reason::DocumentUnreadable, "the compare document cannot be read",
     "比較設定ファイルを読み込めません"},
    {Reason::ComparisonRunning, "a comparison is running", "比較の実行中です"},
};

// Rows are searched from the top and the first match wins, so a second row for the same number
// would have no effect.
struct SystemWording {
    int error;
    const char* japanese;
};

// The system's texts in Japanese, for the errors a read or a save meets.
constexpr SystemWording kSystemJapanese[] = {
    {ENOENT, "ファイルまたはフォルダがありません"},
    {ENOTDIR, "フォルダではありません"},
    {EISDIR, "フォルダです"},
    {EACCES, "アクセス権がありません"},
    {EPERM, "許可されていない操作です"},
    {ELOOP, "シンボリックリンクの階層が多すぎます"},
    {ENAMETOOLONG, "パス名が長すぎます"},
    {EIO, "入出力エラーです"},
    {ENOSPC, "デバイスに空き領域がありません"},
    {EDQUOT, "ディスク使用量の制限を超えました"},
    {EROFS, "読み込み専用のファイルシステムです"},
    {EFBIG, "ファイルが大きすぎます"},
    {ENOMEM, "メモリが足りません"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "システム全体で開いているファイルが多すぎます"},
    {EBUSY, "デバイスまたはリソースが使用中です"},
    {ETXTBSY, "実行中のプログラムのファイルです"},
    {EPIPE, "パイプが切断されました"},
    {EXDEV, "別のファイルシステムをまたぐリンクです"},
    {EEXIST, "ファイルがすでにあります"},
    {ENOTEMPTY, "フォルダが空ではありません"},
    {EMLINK, "リンクが多すぎます"},
    {EINVAL, "引数が正しくありません"},
    {EAGAIN, "リソースが一時的に使えません"},
    {EINTR, "割り込まれました"},
    {EOPNOTSUPP, "この操作はサポートされていません"},
    {ENXIO, "デバイスまたはアドレスがありません"},
    {ENODEV, "デバイスがありません"},
    {ESTALE, "ファイルハンドルが古くなっています"},
    {ETIMEDOUT, "時間切れになりました"},
    {EBADF, "ファイル記述子が正しくありません"},
    {ENOLCK, "ロックを使えません"},
};

// Plain text replacement, not printf: percent signs inside detail stay as they are. "read error:
// %s" with "disk 5% bad" gives "read error: disk 5% bad".
std::string Substitute(const char* wording, std::string_view detail) {
    std::string text = wording;
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, detail);
    return text;
}

// With no default label, a compiler that checks enum switches can point out a newly added problem
// that has no case here.
Reason ReasonOf(ReadProblem problem) {
    switch (problem) {
        case ReadProblem::Missing: return Reason::Missing;
        case ReadProblem::PermissionDenied: return Reason::PermissionDenied;
        case ReadProblem::SymlinkLoop: return Reason::SymlinkLoop;
        case ReadProblem::NotRegularFile: return Reason::NotRegularFile;
        case ReadProblem::NameTooLong: return Reason::NameTooLong;
        case ReadProblem::TooLarge: return Reason::TooLarge;
        case ReadProblem::StreamTooLarge: return Reason::StreamTooLarge;
        case ReadProblem::ReadFailed: return Reason::ReadFailed;
        case ReadProblem::None:
        case ReadProblem::OpenFailed: break;
    }
    return Reason::OpenFailed;
}

// The shift divides by 1048576 and rounds down, so a limit that is not a whole number of MiB would
// be shown too small: 1572864 bytes would read "1 MiB".
std::string StreamLimitText() { return std::to_string(kMaxStreamInputBytes >> 20) + " MiB"; }

}  // namespace

std::string ReasonText(Reason reason, Language language, std::string_view detail) {
    for (const Wording& w : kWordings)
        if (w.reason == reason)
            return Substitute(language == Language::Japanese ? w.japanese : w.english, detail);
    // Reached only by a reason without a row in the table; the message is then the bare detail,
    // which may be empty.
    return std::string(detail);
}

std::string SystemErrorText(int errorNumber, Language language) {
    // Zero means that no error was recorded, and strerror would describe it as a success in the
    // middle of a failure message.
    if (errorNumber == 0) errorNumber = EIO;
    if (language == Language::Japanese) {
        for (const SystemWording& w : kSystemJapanese)
            if (w.error == errorNumber) return w.japanese;
        // The number is kept so that an error missing from the table can still be identified.
        return "システムエラー " + std::to_string(errorNumber);
    }
    // Begun in lower case like the texts of our own: the first letter only,
    // when the second is lower case too ("I/O" stays).
    std::string text = std::strerror(errorNumber);
    // The size test comes first so that text[1] is a real second letter. "Permission denied"
    // becomes "permission denied".
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// ReadFailed and StreamTooLarge do not come from here: a caller that met them while reading has to
// pass them to ProblemText itself.
ReadProblem ProblemOfError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        // A name in the middle of the path is not a folder, so nothing can exist below it.
        case ENOTDIR: return ReadProblem::Missing;
        case EACCES:
        case EPERM: return ReadProblem::PermissionDenied;
        case ELOOP: return ReadProblem::SymlinkLoop;
        // A socket, or a device without its driver.
        case ENXIO:
        case ENODEV:
        case EISDIR: return ReadProblem::NotRegularFile;
        case ENAMETOOLONG: return ReadProblem::NameTooLong;
        case EFBIG: return ReadProblem::TooLarge;
        default: return ReadProblem::OpenFailed;
    }
}

std::string ProblemText(ReadProblem problem, int errorNumber, Language language) {
    if (problem == ReadProblem::None) return {};
    const Reason reason = ReasonOf(problem);
    if (reason == Reason::StreamTooLarge) return ReasonText(reason, language, StreamLimitText());
    // Only these two wordings take the system's text. In English OpenFailed is that text alone,
    // while the Japanese wording puts it in brackets.
    if (reason == Reason::ReadFailed || reason == Reason::OpenFailed)
        return ReasonText(reason, language, SystemErrorText(errorNumber, language));
    return ReasonText(reason, language);
}

// For use after a failure only: zero does not give an empty text but goes through OpenFailed to
// the wording for EIO. ENOTDIR gives "no such file or directory", not the system's own text.
std::string ErrorText(int errorNumber, Language language) {
    return ProblemText(ProblemOfError(errorNumber), errorNumber, language);
}

}  // namespace pelmoraw::platform
