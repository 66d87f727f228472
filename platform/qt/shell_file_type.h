// Registers the compare document type with the desktop: a MIME type for its
// extension and a desktop entry that opens (and prints) such files with the
// program. Per user, idempotent, and never fatal.
#pragma once

#include <QString>

namespace pelmoraw::platform {

struct ShellFileType {
    QString Extension;   // ".cmp"
    QString TypeId;      // "Pelmora.Document"
    QString TypeName;    // shown by file managers
    QString Title;       // the program's title
    QString Executable;  // absolute path of the program
};

// The MIME type name made from the type id ("application/x-pelmora.document").
[[nodiscard]] QString MimeTypeName(const ShellFileType& type);

// Contents of the two files, as written.
[[nodiscard]] QString MimePackageXml(const ShellFileType& type);
[[nodiscard]] QString DesktopEntry(const ShellFileType& type);

// Quotes one argument for a desktop entry's Exec key (quoting, the string
// escape of the key and the doubling of "%" applied).
[[nodiscard]] QString ExecArgument(const QString& argument);
// One argument as the Exec key wants it: bare (with "%" doubled) where no
// character needs quoting, else quoted as ExecArgument does.
[[nodiscard]] QString ExecWord(const QString& argument);

struct ShellRegistration {
    bool Ok = false;       // both files are in place
    bool Changed = false;  // something was written this time
};

// Writes "mime/packages/<TypeId>.xml" and "applications/<TypeId>.desktop"
// under dataDir (the user's XDG data folder when empty). Files that already
// hold the same text are left alone; when something changed, the desktop's
// caches are refreshed if their tools are installed.
ShellRegistration RegisterShellFileTypes(const ShellFileType& type, QString dataDir = {});

// Removes the two files RegisterShellFileTypes writes for typeId under
// dataDir (the user's XDG data folder when empty) and refreshes the caches.
// True when something was removed.
bool UnregisterShellFileTypes(const QString& typeId, QString dataDir = {});

// Removes the caches the desktop's tools made under dataDir (the user's XDG
// data folder when empty) once nothing they were made from is left: run
// after the last menu entry of the applications folder went, which may be
// after the file type's own.
void DropEmptyTypeCaches(QString dataDir = {});

}  // namespace pelmoraw::platform
