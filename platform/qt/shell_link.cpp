/*
 * Builds the text of a desktop entry from a ShellLink and saves it as an executable file.
 * SaveShellLink forms the path and passes the result of ShellLinkText to SaveDesktopEntry, which
 * also accepts ready-made text. ShellLinkText splits the command line, quotes each argument again
 * with ExecArgument, and looks for an icon beside the target if none is given.
 */
#include "platform/qt/shell_link.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <string_view>

#include "platform/qt/shell_file_type.h"
#include "platform/safe_save.h"

namespace pelmoraw::platform {

namespace {

// The string escapes of a desktop entry's value.
QString EntryValue(const QString& text) {
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
            case '\\': out += QLatin1String("\\\\"); break;
            case '\n': out += QLatin1String("\\n"); break;
            case '\t': out += QLatin1String("\\t"); break;
            case '\r': out += QLatin1String("\\r"); break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string IconBesideTarget(const std::string& target) {
    if (target.empty()) return {};
    const QFileInfo info(QString::fromStdString(target));
    // completeBaseName cuts only the last extension, so /opt/tool.v2.exe looks for
    // /opt/tool.v2.svg first, then for /opt/tool.v2.png.
    for (const char* suffix : {".svg", ".png"}) {
        const QString icon =
            info.absolutePath() + '/' + info.completeBaseName() + QLatin1String(suffix);
        if (QFileInfo(icon).isFile()) return icon.toStdString();
    }
    return {};
}

QStringList SplitArguments(const QString& commandLine) {
    QStringList args;
    QString current;
    bool quoted = false;
    // Tells an empty quoted argument from no argument: /a "b c" "" gives three, the last one
    // empty. A quote left open runs to the end of the line.
    bool any = false;
    for (QChar c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) args.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) args.append(current);
    return args;
}

QString ShellLinkText(const ShellLink& link) {
    const QString target = QString::fromStdString(link.target);
    // ExecArgument already applies the string escapes of the value, so exec must not go through
    // EntryValue, which would double the backslashes again. The arguments "a b" 50% after /opt/cmp
    // give "/opt/cmp" "a b" "50%%".
    QString exec = ExecArgument(target);
    for (const QString& arg : SplitArguments(QString::fromStdString(link.arguments)))
        exec += ' ' + ExecArgument(arg);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + EntryValue(QString::fromStdString(link.name)) + '\n';
    text += QStringLiteral("Exec=") + exec + '\n';
    if (!link.workingFolder.empty())
        text +=
            QStringLiteral("Path=") + EntryValue(QString::fromStdString(link.workingFolder)) + '\n';
    const std::string icon = link.icon.empty() ? IconBesideTarget(link.target) : link.icon;
    if (!icon.empty())
        text += QStringLiteral("Icon=") + EntryValue(QString::fromStdString(icon)) + '\n';
    text += QStringLiteral("Terminal=false\n");
    return text;
}

bool SaveShellLink(const std::string& folder, const ShellLink& link) {
    // Nothing is put between folder and name, so folder must end with a separator: /menu/ and Tool
    // give /menu/Tool.desktop.
    return SaveDesktopEntry(QString::fromStdString(folder + link.name + kShellLinkSuffix),
                            ShellLinkText(link));
}

bool SaveDesktopEntry(const QString& path, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const auto produce = [&](const auto& write) {
        return write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    };
    if (!SaveFile(QFile::encodeName(path).toStdString(), produce).empty()) return false;
    // File managers start a launcher on the desktop only when it may run.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    // The result tells only that the text was saved; a failure to set the permissions is not
    // reported.
    return true;
}

}  // namespace pelmoraw::platform
