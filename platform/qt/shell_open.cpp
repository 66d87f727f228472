#include "platform/qt/shell_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>

namespace pelmoraw::platform {

QUrl ShellTarget(const QString& pathOrAddress) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(pathOrAddress).hasMatch()) return QUrl(pathOrAddress);
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(pathOrAddress));
}

void ShellOpenFile(const QString& pathOrAddress) {
    if (pathOrAddress.isEmpty()) return;
    QDesktopServices::openUrl(ShellTarget(pathOrAddress));
}

}  // namespace pelmoraw::platform
