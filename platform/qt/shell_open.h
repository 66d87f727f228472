// Hands a file, folder or address to the desktop's default application.
#pragma once

#include <QString>
#include <QUrl>

namespace pelmoraw::platform {

// A path becomes a local-file address (relative paths from the current
// folder); a text with a scheme of two or more
// letters ("https:", "mailto:") is taken as an address. A drive letter
// ("C:") is a path, not a scheme.
[[nodiscard]] QUrl ShellTarget(const QString& pathOrAddress);

// Opens the target with the default action. The result is not reported:
// the desktop shows its own message when it has one.
void ShellOpenFile(const QString& pathOrAddress);

}  // namespace pelmoraw::platform
