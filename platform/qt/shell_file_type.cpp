#include "platform/qt/shell_file_type.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/safe_save.h"

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace pelmoraw::platform {

namespace {

QString XmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

// Writes text to path unless the file already holds exactly that text.
// Returns false when the file could not be written.
bool WriteIfDifferent(const QString& path, const QByteArray& bytes, bool& changed) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return true;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    const auto produce = [&](const auto& write) {
        return write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    };
    if (!SaveFile(QFile::encodeName(path).toStdString(), produce).empty()) return false;
    changed = true;
    return true;
}

// Rebuilds a desktop cache after a change (first start only). Bounded, so
// a hanging tool cannot hold up start-up.
constexpr int kRefreshTimeoutMs = 5000;

void RefreshCache(const QString& tool, const QString& folder) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(exe, {folder});
    if (process.waitForStarted(kRefreshTimeoutMs) && !process.waitForFinished(kRefreshTimeoutMs))
        process.kill();
    process.waitForFinished(1000);
}

// Where a file type's MIME package and desktop entry live below a data
// folder (the user's own when none is given); no roots when there is none.
struct TypeFiles {
    TypeFiles(QString dataDir, const QString& id) : typeId(id) {
        if (dataDir.isEmpty())
            dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (dataDir.isEmpty()) return;
        mimeRoot = dataDir + QStringLiteral("/mime");
        appRoot = dataDir + QStringLiteral("/applications");
    }
    [[nodiscard]] bool Usable() const { return !mimeRoot.isEmpty(); }
    [[nodiscard]] QString Package() const { return mimeRoot + "/packages/" + typeId + ".xml"; }
    [[nodiscard]] QString Entry() const { return appRoot + '/' + typeId + ".desktop"; }

    QString typeId;
    QString mimeRoot;
    QString appRoot;
};

// The user's MIME database is generated from its packages folder alone, and
// an applications folder's MIME cache from its entries: with no source left,
// what was generated goes too, so a removed type leaves nothing behind.
void DropEmptyCaches(const QString& mimeRoot, const QString& appRoot) {
    const QDir packages(mimeRoot + QStringLiteral("/packages"));
    if (packages.exists() &&
        packages.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(mimeRoot).removeRecursively();
    const QDir apps(appRoot);
    const QStringList left = apps.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (left == QStringList{QStringLiteral("mimeinfo.cache")}) {
        QFile::remove(apps.filePath(left.front()));
        QDir().rmdir(appRoot);
    } else if (left.isEmpty()) {
        QDir().rmdir(appRoot);
    }
}

}  // namespace

QString MimeTypeName(const ShellFileType& type) {
    return QStringLiteral("application/x-") + type.TypeId.toLower();
}

QString MimePackageXml(const ShellFileType& type) {
    QString ext = type.Extension;
    if (ext.startsWith('.')) ext.remove(0, 1);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2</comment>\n"
               "    <glob pattern=\"*.%3\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(XmlEscaped(MimeTypeName(type)), XmlEscaped(type.TypeName), XmlEscaped(ext));
}

QString ExecArgument(const QString& argument) {
    // Inside double quotes the Exec key escapes " ` $ and \ with a backslash;
    // the key's string type then doubles every backslash once more.
    QString quoted;
    for (QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted.replace('\\', QStringLiteral("\\\\"));
    // The key's string type has escapes of its own for these.
    quoted.replace('\n', QStringLiteral("\\n"));
    quoted.replace('\t', QStringLiteral("\\t"));
    quoted.replace('\r', QStringLiteral("\\r"));
    // A percent sign would start a field code, quoted or not.
    quoted.replace('%', QStringLiteral("%%"));
    return '"' + quoted + '"';
}

QString ExecWord(const QString& argument) {
    // The characters desktop entries reserve, and control characters, need
    // quotes. xdg-open takes the line's first word as the program, quotes
    // and all, so a plain path goes in bare.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool plain =
        !argument.isEmpty() && std::none_of(argument.begin(), argument.end(), [](QChar c) {
            return reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F;
        });
    if (!plain) return ExecArgument(argument);
    QString word = argument;
    return word.replace('%', QStringLiteral("%%"));
}

QString DesktopEntry(const ShellFileType& type) {
    const QString exe = ExecWord(type.Executable);
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=%1\n"
               "Comment=%2\n"
               "Exec=%3 %f\n"
               "MimeType=%4;\n"
               "Terminal=false\n"
               "NoDisplay=true\n"
               "Actions=Print;\n"
               "\n"
               "[Desktop Action Print]\n"
               "Name=Print\n"
               "Exec=%3 /p %f\n")
        .arg(type.Title, type.TypeName, exe, MimeTypeName(type));
}

ShellRegistration RegisterShellFileTypes(const ShellFileType& type, QString dataDir) {
    ShellRegistration result;
#ifdef Q_OS_WIN
    (void)dataDir;
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"),
                      QSettings::NativeFormat);
    const QString exe = '"' + QDir::toNativeSeparators(type.Executable) + '"';
    const auto set = [&](const QString& key, const QString& value) {
        if (classes.value(key).toString() != value) {
            classes.setValue(key, value);
            result.Changed = true;
        }
    };
    set(type.Extension + QStringLiteral("/Default"), type.TypeId);
    set(type.TypeId + QStringLiteral("/Default"), type.TypeName);
    set(type.TypeId + QStringLiteral("/shell/open/command/Default"), exe + " \"%1\"");
    set(type.TypeId + QStringLiteral("/shell/print/command/Default"), exe + " /p \"%1\"");
    classes.sync();
    result.Ok = classes.status() == QSettings::NoError;
#else
    const TypeFiles files(dataDir, type.TypeId);
    if (!files.Usable()) return result;
    bool mimeChanged = false;
    bool appChanged = false;
    const bool mimeOk =
        WriteIfDifferent(files.Package(), MimePackageXml(type).toUtf8(), mimeChanged);
    const bool appOk = WriteIfDifferent(files.Entry(), DesktopEntry(type).toUtf8(), appChanged);
    result.Ok = mimeOk && appOk;
    result.Changed = mimeChanged || appChanged;
    if (mimeChanged) RefreshCache(QStringLiteral("update-mime-database"), files.mimeRoot);
    if (appChanged) RefreshCache(QStringLiteral("update-desktop-database"), files.appRoot);
#endif
    return result;
}

bool UnregisterShellFileTypes(const QString& typeId, QString dataDir) {
#ifdef Q_OS_WIN
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"),
                      QSettings::NativeFormat);
    const bool existed = classes.childGroups().contains(typeId);
    classes.remove(typeId);
    classes.sync();
    (void)dataDir;
    return existed;
#else
    const TypeFiles files(dataDir, typeId);
    if (!files.Usable()) return false;
    const bool mimeRemoved = QFile::remove(files.Package());
    const bool appRemoved = QFile::remove(files.Entry());
    if (mimeRemoved) RefreshCache(QStringLiteral("update-mime-database"), files.mimeRoot);
    if (appRemoved) RefreshCache(QStringLiteral("update-desktop-database"), files.appRoot);
    DropEmptyCaches(files.mimeRoot, files.appRoot);
    return mimeRemoved || appRemoved;
#endif
}

void DropEmptyTypeCaches(QString dataDir) {
#ifndef Q_OS_WIN
    const TypeFiles files(std::move(dataDir), QString());
    if (files.Usable()) DropEmptyCaches(files.mimeRoot, files.appRoot);
#else
    (void)dataDir;
#endif
}

}  // namespace pelmoraw::platform
