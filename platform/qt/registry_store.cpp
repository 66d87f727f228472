/*
 * Maps registry-style key paths onto QSettings INI files and, for the classes root, onto the
 * desktop's type files. Store calls turn the key into a StoreKey and open a fresh QSettings object
 * for it, so no object is kept between calls. The current user's and the machine's roots are
 * handled alike, while the classes root supports only KeyExists and DeleteKey. SetString goes
 * through CreateKey first, and DeleteKey asks KeyExists and SubkeysOf before it removes a store
 * key.
 */
#include "platform/qt/registry_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <memory>

#include "platform/qt/shell_file_type.h"

namespace pelmoraw::platform::registry {

namespace {

// A key of the profile store: Software\Org[\App[\Group...]].
struct StoreKey {
    QString org;
    QString app;    // empty for the organisation key
    QString group;  // "A/B" below the application key, empty at it
};

// Names become file names and QSettings groups: none may step out of its
// folder or split into two levels.
bool UsableName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains('/');
}

QStringList Components(std::string_view key) {
    // Empty parts are dropped, so leading, trailing and doubled backslashes make no difference.
    QStringList parts = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))
                            .split('\\', Qt::SkipEmptyParts);
    return parts;
}

// Software\Org\App\A\B gives org "Org", app "App" and group "A/B"; Software\Org leaves app and
// group empty. Software alone is refused, and out is written only once all names have passed.
bool ParseStoreKey(std::string_view key, StoreKey& out) {
    const QStringList parts = Components(key);
    if (parts.size() < 2 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return false;
    for (const QString& p : parts)
        if (!UsableName(p)) return false;
    out.org = parts[1];
    out.app = parts.size() > 2 ? parts[2] : QString();
    out.group = parts.size() > 3 ? parts.mid(3).join('/') : QString();
    return true;
}

std::unique_ptr<QSettings> OpenFile(const StoreKey& k) {
    // The same constructor the programs' profiles use, so both find one file.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, k.org, k.app);
}

QString OrgFolder(const QString& org) {
    // The application name "x" is a placeholder: only the folder of the resulting path is used,
    // and no file is written since no value is set.
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, org, QStringLiteral("x"));
    return QFileInfo(probe.fileName()).absolutePath();
}

QString OrgValuesFile(const QString& org) {
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, org, QString());
    return probe.fileName();
}

// Each profile file is one application key: "App.ini" loses its four-character suffix and becomes
// "App". A missing folder gives an empty list.
QStringList AppNames(const QString& org) {
    QStringList names;
    const QDir dir(OrgFolder(org));
    for (const QString& file :
         dir.entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden, QDir::Name))
        names.append(file.chopped(4));
    return names;
}

QStringList SubkeysOf(const StoreKey& k) {
    if (k.app.isEmpty()) return AppNames(k.org);
    if (!QFileInfo::exists(OpenFile(k)->fileName())) return {};
    auto s = OpenFile(k);
    if (!k.group.isEmpty()) s->beginGroup(k.group);
    QStringList groups = s->childGroups();
    groups.sort();
    return groups;
}

// An organisation folder with nothing left in it is an empty key.
void DropEmptyOrgFolder(const QString& org) { QDir().rmdir(OrgFolder(org)); }

QString ValueText(const QVariant& v) {
    // A value with commas written by another program reads back as a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

bool ParseClassKey(std::string_view key, QString& typeId) {
    const QStringList parts = Components(key);
    if (parts.size() != 1 || !UsableName(parts[0])) return false;
    typeId = parts[0];
    return true;
}

// These paths must match the ones TypeFiles builds in shell_file_type.cpp for an empty dataDir, or
// KeyExists and DeleteKey would look at different files.
QString ClassFile(const QString& folder, const QString& typeId, const char* suffix) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' + folder +
           '/' + typeId + QLatin1String(suffix);
}

bool ClassExists(const QString& typeId) {
    return QFileInfo::exists(ClassFile(QStringLiteral("applications"), typeId, ".desktop")) ||
           QFileInfo::exists(ClassFile(QStringLiteral("mime/packages"), typeId, ".xml"));
}

}  // namespace

bool KeyExists(RegistryRoot root, std::string_view key) {
    if (root == RegistryRoot::ClassesRoot) {
        QString typeId;
        return ParseClassKey(key, typeId) && ClassExists(typeId);
    }
    StoreKey k;
    if (!ParseStoreKey(key, k)) return false;
    if (k.app.isEmpty())
        return QFileInfo::exists(OrgFolder(k.org)) || QFileInfo::exists(OrgValuesFile(k.org));
    if (!QFileInfo::exists(OpenFile(k)->fileName())) return false;
    if (k.group.isEmpty()) return true;
    auto s = OpenFile(k);
    s->beginGroup(k.group);
    // allKeys also covers nested groups, so A exists even when only A/B holds a value.
    return !s->allKeys().isEmpty();
}

bool CreateKey(RegistryRoot root, std::string_view key) {
    StoreKey k;
    if (root == RegistryRoot::ClassesRoot || !ParseStoreKey(key, k)) return false;
    const QString file = k.app.isEmpty() ? OrgValuesFile(k.org) : OpenFile(k)->fileName();
    // Only the folder is made here; the INI file appears with the first value, so KeyExists can
    // still be false for an application key after this succeeds.
    return QDir().mkpath(QFileInfo(file).absolutePath());
}

bool SetString(RegistryRoot root, std::string_view key, std::string_view name,
               std::string_view value) {
    StoreKey k;
    const QString valueName = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // QSettings takes both slashes as group separators, so either one would move the value into
    // another group. Checking before CreateKey keeps a refused name from leaving a folder behind.
    if (!UsableName(valueName) || valueName.contains('\\')) return false;
    if (!CreateKey(root, key) || !ParseStoreKey(key, k)) return false;
    auto s = OpenFile(k);
    if (!k.group.isEmpty()) s->beginGroup(k.group);
    s->setValue(valueName, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    // Writing now lets status() report a failed save; left to the destructor, it would happen
    // after the result is decided.
    s->sync();
    return s->status() == QSettings::NoError;
}

std::optional<std::string> QueryString(RegistryRoot root, std::string_view key,
                                       std::string_view name) {
    StoreKey k;
    if (root == RegistryRoot::ClassesRoot || !ParseStoreKey(key, k)) return std::nullopt;
    auto s = OpenFile(k);
    if (!QFileInfo::exists(s->fileName())) return std::nullopt;
    if (!k.group.isEmpty()) s->beginGroup(k.group);
    const QVariant v =
        s->value(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (!v.isValid()) return std::nullopt;
    return ValueText(v).toStdString();
}

std::optional<std::string> EnumKey(RegistryRoot root, std::string_view key, int index) {
    StoreKey k;
    if (root == RegistryRoot::ClassesRoot || index < 0 || !ParseStoreKey(key, k))
        return std::nullopt;
    // The list is read again on each call, so deleting a subkey shifts the later ones: with A, B
    // and C, once A is gone index 0 gives B.
    const QStringList names = SubkeysOf(k);
    if (index >= names.size()) return std::nullopt;
    return names[index].toStdString();
}

bool DeleteKey(RegistryRoot root, std::string_view key) {
    if (root == RegistryRoot::ClassesRoot) {
        QString typeId;
        return ParseClassKey(key, typeId) && UnregisterShellFileTypes(typeId);
    }
    StoreKey k;
    if (!ParseStoreKey(key, k) || !KeyExists(root, key) || !SubkeysOf(k).isEmpty()) return false;
    if (k.app.isEmpty()) {
        const QString values = OrgValuesFile(k.org);
        if (QFileInfo::exists(values) && !QFile::remove(values)) return false;
        const QString folder = OrgFolder(k.org);
        return !QFileInfo::exists(folder) || QDir().rmdir(folder);
    }
    QString file;
    // Stays true for an application key, whose file goes whole with its values.
    bool fileEmpty = true;
    {
        // The block ends the QSettings object before the file is removed, so its destructor, which
        // writes pending changes, cannot run afterwards.
        auto s = OpenFile(k);
        file = s->fileName();
        if (!k.group.isEmpty()) {
            // There is no beginGroup here: the group path counts from the file's root, and allKeys
            // below then covers the whole file. Removing A/B when it held the last value therefore
            // removes App.ini too.
            s->remove(k.group);
            s->sync();
            if (s->status() != QSettings::NoError) return false;
            fileEmpty = s->allKeys().isEmpty();
        }
    }
    if (fileEmpty) {
        if (!QFile::remove(file)) return false;
        DropEmptyOrgFolder(k.org);
    }
    return true;
}

}  // namespace pelmoraw::platform::registry
