/*
 * Sorts paths into text, binary or unlisted by looking up their extension in two option lists.
 * ClassifyFile scans the lists for a single path, while ExtensionLists splits them once into
 * upper-cased sets for many look-ups. Both split through ForEachEntry and fold only a to z, so a
 * change to one way of matching must be made to the other or their answers part.
 */
#include "engine/classify_file.h"

#include <string>

namespace pelmoraw {

std::string_view ExtensionOf(std::string_view path) {
    size_t slash = path.rfind(platform::kPathSeparator);
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last component is searched, so a dot in a folder name does not count: with / as
    // separator, "a.d/readme" gives an empty extension and "x.tar.gz" gives ".gz".
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

namespace {
std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// The entries of a ";"-separated list, as ExtensionListed reads them.
template <typename Each>
void ForEachEntry(std::string_view list, const Each& each) {
    // A trailing ";" makes no entry; a leading or doubled one makes an empty entry.
    size_t start = 0;
    // For ".c;;.h;" the entries are ".c", "" and ".h"; the empty one matches paths without an
    // extension.
    while (start < list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        each(list.substr(start, end - start));
        start = end + 1;
    }
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}
}  // namespace

bool ExtensionListed(std::string_view ext, std::string_view list) {
    bool listed = false;
    ForEachEntry(list, [&](std::string_view entry) {
        listed = listed || SameIgnoringAsciiCase(ext, entry);
    });
    return listed;
}

ExtensionLists::ExtensionLists(const CompareOptions& options) {
    ForEachEntry(options.WildCard, [&](std::string_view e) { text_.insert(UpperAscii(e)); });
    ForEachEntry(options.BinWildCard, [&](std::string_view e) { binary_.insert(UpperAscii(e)); });
}

FileClass ExtensionLists::Classify(std::string_view shownPath, platform::PathKind kind) const {
    FileClass result;
    result.kind = kind;
    if (kind == platform::PathKind::Directory) return result;
    const std::string ext = UpperAscii(ExtensionOf(shownPath));
    // The text list is asked first, so an extension in both lists is text, as in ClassifyFile.
    if (text_.contains(ext)) {
        result.listed = true;
    } else if (binary_.contains(ext)) {
        result.listed = true;
        result.binary = true;
    }
    return result;
}

FileClass ClassifyFile(const platform::FilePath& path, const CompareOptions& options,
                       std::optional<platform::PathKind> known) {
    FileClass result;
    // When known is given, the file system is not asked and error stays 0.
    result.kind = known ? *known : platform::GetPathKind(path, &result.error);
    if (result.kind == platform::PathKind::Directory) return result;
    std::string_view ext = ExtensionOf(path.shown);
    if (ExtensionListed(ext, options.WildCard)) {
        result.listed = true;
    } else if (ExtensionListed(ext, options.BinWildCard)) {
        result.listed = true;
        result.binary = true;
    }
    return result;
}

}  // namespace pelmoraw
