// Registry keys as this platform keeps them. Keys are paths of names
// separated by backslashes under one of three roots; values are strings.
//
// The current user's and the machine's keys live in the per-user profile
// store, the INI files that the programs' own profiles are (QSettings):
//   Software\Org             values in "<config>/Org.ini", subkeys the files
//                            of the folder "<config>/Org/"
//   Software\Org\App         the file "<config>/Org/App.ini"
//   Software\Org\App\A\B     the group "A/B" of that file
// so removing a program's key removes its profile file. Installs are per
// user, so the machine's keys share the user's store. A key that holds
// neither values nor subkeys is not kept: its file goes, and so does an
// organisation folder left empty. "Software" itself and keys outside it
// cannot be reached, so no key path can empty the whole store.
//
// The classes root holds the file types registered with the desktop: the key
// named after a type id stands for that type's MIME package and desktop entry
// in the user's data folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmoraw::platform {

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot };

namespace registry {

[[nodiscard]] bool KeyExists(RegistryRoot root, std::string_view key);
// Makes sure values can be stored under key (an empty key is not kept).
bool CreateKey(RegistryRoot root, std::string_view key);
bool SetString(RegistryRoot root, std::string_view key, std::string_view name,
               std::string_view value);
[[nodiscard]] std::optional<std::string> QueryString(RegistryRoot root, std::string_view key,
                                                     std::string_view name);
// The name of the subkey at index (from 0, in name order); nullopt past the
// last one.
[[nodiscard]] std::optional<std::string> EnumKey(RegistryRoot root, std::string_view key,
                                                 int index);
// Removes a key and its values; refused while it has subkeys, or when it
// does not exist.
bool DeleteKey(RegistryRoot root, std::string_view key);

}  // namespace registry

}  // namespace pelmoraw::platform
