// Small path helpers of the setup program (UTF-8, where "\" and "/" never
// occur inside a multi-byte character).
#pragma once

#include <string>
#include <string_view>

namespace pelmoraw::setup {

// Path names of the information file may separate with "\".
[[nodiscard]] inline std::string ToSlashes(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

[[nodiscard]] inline std::string ToBackslashes(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// "/a/b/" -> "/a/b"; the root stays "/".
[[nodiscard]] inline std::string WithoutTrailingSlash(std::string_view folder) {
    std::string s(folder);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Everything up to and including the last "/"; empty without one.
[[nodiscard]] inline std::string FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace pelmoraw::setup
