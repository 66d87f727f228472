#include "platform/qt/shell_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace pelmoraw::platform {

QUrl ShellTarget(const QString& pathOrAddress) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(pathOrAddress).hasMatch()) return QUrl(pathOrAddress);
    // Paths in the listing are as the user gave them: relative ones are
    // taken from the current folder, as the comparison read them.
    return QUrl::fromLocalFile(
        QFileInfo(QDir::fromNativeSeparators(pathOrAddress)).absoluteFilePath());
}

void ShellOpenFile(const QString& pathOrAddress) {
    if (pathOrAddress.isEmpty()) return;
    QDesktopServices::openUrl(ShellTarget(pathOrAddress));
}

}  // namespace pelmoraw::platform
