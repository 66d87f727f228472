/*
 * Stores settings through QSettings and can remove them again. ProfileStore addresses each value
 * by section and entry, and RecentFileList reads and writes its paths through a store; between
 * ReadList and WriteList its changes live in memory only. DeleteRegistryKeys works apart from
 * both, opening its own settings objects and going from the sections up to the organisation's
 * folder or key.
 */
#include "platform/qt/profile_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelmoraw::platform {

const QString& ProfileOrganization() {
    static const QString name = QStringLiteral("Ovandel");
    return name;
}

const QString& ProfileApplication() {
    static const QString name = QString::fromUtf8("ソルテア");
    return name;
}

namespace {

std::unique_ptr<QSettings> OpenProductSettings() {
#ifdef Q_OS_WIN
    const QSettings::Format format = QSettings::NativeFormat;
#else
    const QSettings::Format format = QSettings::IniFormat;
#endif
    // Names are passed explicitly, so the place does not depend on what the application object was
    // given.
    return std::make_unique<QSettings>(format, QSettings::UserScope, ProfileOrganization(),
                                       ProfileApplication());
}

// QSettings takes the slash as a group separator, so a section is a group that can be removed
// whole.
QString Key(const QString& section, const QString& entry) { return section + '/' + entry; }

// Windows file names ignore case; elsewhere paths that differ in case can be two files.
Qt::CaseSensitivity PathCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

}  // namespace

ProfileStore::ProfileStore() : settings_(OpenProductSettings()) {}

ProfileStore::~ProfileStore() = default;

QString ProfileStore::GetProfileString(const QString& section, const QString& entry,
                                       const QString& defaultValue) const {
    const QVariant v = settings_->value(Key(section, entry));
    // An entry that exists but is empty gives the empty string, not the default.
    return v.isValid() ? v.toString() : defaultValue;
}

int ProfileStore::GetProfileInt(const QString& section, const QString& entry,
                                int defaultValue) const {
    const QVariant v = settings_->value(Key(section, entry));
    if (!v.isValid()) return defaultValue;
    bool ok = false;
    // Goes through text because an INI file gives numbers back as strings. " 12 " reads as 12;
    // "12px" or a number too large for int gives the default.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : defaultValue;
}

bool ProfileStore::HasEntry(const QString& section, const QString& entry) const {
    return settings_->contains(Key(section, entry));
}

void ProfileStore::WriteProfileString(const QString& section, const QString& entry,
                                      const QString& value) {
    settings_->setValue(Key(section, entry), value);
}

void ProfileStore::WriteProfileInt(const QString& section, const QString& entry, int value) {
    settings_->setValue(Key(section, entry), value);
}

void ProfileStore::Flush() { settings_->sync(); }

QString ProfileStore::FileName() const {
#ifdef Q_OS_WIN
    return {};
#else
    return settings_->fileName();
#endif
}

void DeleteRegistryKeys() {
    static const char* const kSections[] = {kSectionFont, kSectionRecentFiles, kSectionSetting,
                                            kSectionSettings, kSectionView};
#ifdef Q_OS_WIN
    {
        // Each settings object has its own block, so it is written and closed before the next
        // level up is examined.
        QSettings product(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + ProfileOrganization() +
                              '\\' + ProfileApplication(),
                          QSettings::NativeFormat);
        for (const char* s : kSections) product.remove(QString::fromLatin1(s));
        product.sync();
    }
    {
        // The product key goes only when no other subkey was left under it.
        QSettings maker(QStringLiteral("HKEY_CURRENT_USER\\Software\\") + ProfileOrganization(),
                        QSettings::NativeFormat);
        maker.beginGroup(ProfileApplication());
        const bool productEmpty = maker.childGroups().isEmpty();
        maker.endGroup();
        if (productEmpty) maker.remove(ProfileApplication());
        maker.sync();
    }
    {
        QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
        software.beginGroup(ProfileOrganization());
        // Unlike the product key above, this one also stays when it holds loose values.
        const bool makerEmpty = software.childGroups().isEmpty() && software.childKeys().isEmpty();
        software.endGroup();
        if (makerEmpty) software.remove(ProfileOrganization());
        software.sync();
    }
#else
    QString fileName;
    bool productEmpty = false;
    {
        // The block closes the settings before the file is deleted; an object still open could
        // write the file again. Only the name and the verdict outlive it.
        auto product = OpenProductSettings();
        fileName = product->fileName();
        for (const char* s : kSections) product->remove(QString::fromLatin1(s));
        // Values outside any section belong to the product key itself.
        productEmpty = product->childGroups().isEmpty();
        if (productEmpty) product->clear();
        product->sync();
    }
    // The product's file is the product key: it goes with its last section.
    if (productEmpty) QFile::remove(fileName);
    // rmdir refuses a folder that still holds anything: the maker folder
    // disappears only when no other product left something in it.
    const QFileInfo info(fileName);
    // Goes on only if the file's folder bears the organisation's name, so no other folder is
    // tried. The removal is done from its parent, by name.
    if (info.dir().dirName() == ProfileOrganization()) {
        QDir parent = info.dir();
        parent.cdUp();
        parent.rmdir(ProfileOrganization());
    }
#endif
}

// Empty entries are skipped and the rest close up: with File1 empty and File2 set, File2's path
// comes first.
void RecentFileList::ReadList(const ProfileStore& store) {
    paths_.clear();
    for (int i = 1; i <= size_; ++i) {
        const QString p = store.GetProfileString(QString::fromLatin1(kSectionRecentFiles),
                                                 QStringLiteral("File%1").arg(i));
        if (!p.isEmpty()) paths_.append(p);
    }
}

void RecentFileList::WriteList(ProfileStore& store) const {
    const QString section = QString::fromLatin1(kSectionRecentFiles);
    for (int i = 1; i <= size_; ++i) {
        const QString entry = QStringLiteral("File%1").arg(i);
        // Entry numbers start at 1, list indexes at 0. An entry left over from a longer list is
        // overwritten with an empty string, which ReadList skips; testing for it first avoids
        // creating blank entries.
        if (i <= paths_.size())
            store.WriteProfileString(section, entry, paths_[i - 1]);
        else if (store.HasEntry(section, entry))
            store.WriteProfileString(section, entry, QString());
    }
}

// With size 4 and A B C D, adding C gives C A B D, and adding E to A B C D gives E A B C. The old
// entry is taken out before the new one goes in, so the latest spelling of the path is kept.
void RecentFileList::Add(const QString& path) {
    if (path.isEmpty()) return;
    for (int i = 0; i < paths_.size(); ++i) {
        if (paths_[i].compare(path, PathCase()) == 0) {
            paths_.removeAt(i);
            break;
        }
    }
    paths_.prepend(path);
    while (paths_.size() > size_) paths_.removeLast();
}

// An index outside the list is ignored.
void RecentFileList::Remove(int index) {
    if (index >= 0 && index < paths_.size()) paths_.removeAt(index);
}

}  // namespace pelmoraw::platform
