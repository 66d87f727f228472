// The per-user profile: string and integer values by section and entry.
// QSettings keeps them in an INI file in the user's configuration folder
// ("Ovandel/ソルテア.ini"); on Windows the same code reaches the registry key
// HKEY_CURRENT_USER\Software\Ovandel\ソルテア.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

namespace pelmoraw::platform {

// The organisation ("maker") key and the application title under it.
[[nodiscard]] const QString& ProfileOrganization();
[[nodiscard]] const QString& ProfileApplication();

// Sections of the profile, in the order they are removed.
inline constexpr const char* kSectionFont = "Font";
inline constexpr const char* kSectionRecentFiles = "Recent File List";
inline constexpr const char* kSectionSetting = "Setting";
inline constexpr const char* kSectionSettings = "Settings";
inline constexpr const char* kSectionView = "View";

class ProfileStore {
  public:
    ProfileStore();
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // A missing value gives the default.
    [[nodiscard]] QString GetProfileString(const QString& section, const QString& entry,
                                           const QString& defaultValue = {}) const;
    // A missing value, or one that is not a number, gives the default.
    [[nodiscard]] int GetProfileInt(const QString& section, const QString& entry,
                                    int defaultValue) const;
    [[nodiscard]] bool HasEntry(const QString& section, const QString& entry) const;
    void WriteProfileString(const QString& section, const QString& entry, const QString& value);
    void WriteProfileInt(const QString& section, const QString& entry, int value);

    // Writes pending values to the file (or registry) now.
    void Flush();
    // The INI file in use (empty on Windows, where the registry holds it).
    [[nodiscard]] QString FileName() const;

  private:
    std::unique_ptr<QSettings> settings_;
};

// Removes the program's sections, then the product key, and last the
// organisation folder only when nothing else (another product, another
// file) is in it. Failures are passed over: the caller is exiting. No
// ProfileStore may be open while this runs, or it would write back.
void DeleteRegistryKeys();

// Recent compare documents, most recent first, kept to a fixed size.
class RecentFileList {
  public:
    explicit RecentFileList(int size = 4) : size_(size) {}
    // Reads entries "File1" .. "FileN" of section "Recent File List".
    void ReadList(const ProfileStore& store);
    // Writes them back; entries beyond the list are removed.
    void WriteList(ProfileStore& store) const;
    // Puts path at the top (moving it up when already listed).
    void Add(const QString& path);
    void Remove(int index);
    [[nodiscard]] const QStringList& Paths() const { return paths_; }
    [[nodiscard]] int Size() const { return size_; }

  private:
    int size_;
    QStringList paths_;
};

}  // namespace pelmoraw::platform
