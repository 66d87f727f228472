// The About box without its window: the program's name and version, the
// maker's two links, and the registry-delete button. Template 100. Texts
// are UTF-8.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/dialog_template.h"

namespace pelmoraw {

namespace about {
inline constexpr int kHomePage = 1028;
inline constexpr int kMail = 1029;
inline constexpr int kDeleteRegistry = 1048;
}  // namespace about

[[nodiscard]] const platform::DialogTemplate& AboutTemplate();

// The maker's addresses, settings of the build.
[[nodiscard]] const char* MakerHomePage();
[[nodiscard]] const char* MakerMailAddress();

// What link label id shows ("HP:     " or "e-mail: " and the address) and
// what a click on it opens (the page, or "mailto:" and the address). Empty
// for any other id.
[[nodiscard]] std::string LinkText(int id);
[[nodiscard]] std::string LinkTarget(int id);

[[nodiscard]] const char* DeleteRegistryQuestion();

// The registry-delete button: the box ends with kDeleteRegistry when the
// user answers Yes; nullopt (the box stays open) otherwise.
[[nodiscard]] std::optional<int> OnDeleteRegistry(
    const std::function<bool(const std::string& question)>& askYesNo);

}  // namespace pelmoraw
