// File names of every kind a compared path can have, each with a pair of
// files that tell themselves apart and a decoy where the name's code page
// 932 form leads elsewhere: a way in that loses the file system's name opens
// the decoy, or nothing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace pelmoraw::testing {

struct OperandName {
    const char* what;  // also in the files' lines (ASCII)
    std::string stem;  // the name's bytes on the file system
    // A text edit can hold the name: it is valid UTF-8.
    bool typeable = true;
};

inline const std::vector<OperandName>& OperandNames() {
    static const std::vector<OperandName> names = {
        {"ascii", "plain"},
        {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},  // 日本語
        {"accented", "caf\xC3\xA9"},                           // café: shown as "cafe"
        {"emoji", "\xF0\x9F\x98\x80"},                         // no code page 932 form
        {"bytes", "\xFF\xFE", false},                          // no UTF-8 at all
    };
    return names;
}

// The files of a name in dir: stem_old.txt and stem_new.txt, whose first
// lines read "<what> old" and "<what> new", and a decoy file wherever the
// shown form of a name leads to another file.
struct OperandFiles {
    std::string oldNative;
    std::string newNative;
};

inline OperandFiles WriteOperandFiles(const std::filesystem::path& dir, const OperandName& name) {
    OperandFiles files;
    for (const char* side : {"old", "new"}) {
        const std::string native = (dir / (name.stem + "_" + side + ".txt")).string();
        WriteFile(native, std::string(name.what) + " " + side + "\nsame line\n");
        const std::string lossy = platform::ToNativePath(platform::FromNativePath(native));
        if (lossy != native) WriteFile(lossy, "decoy\nsame line\n");
        (side[0] == 'o' ? files.oldNative : files.newNative) = native;
    }
    return files;
}

// Whether a listing's rows (as UTF-8 lines of text, each starting with its
// kind) show that pair compared: a changed row from "<what> old" to
// "<what> new", and no decoy.
inline bool ShowsOwnPair(const std::vector<std::string>& rows, const OperandName& name) {
    const std::string oldLine = std::string(name.what) + " old";
    const std::string newLine = std::string(name.what) + " new";
    bool changed = false;
    for (const std::string& row : rows) {
        if (row.find("decoy") != std::string::npos) return false;
        const size_t at = row.find(oldLine);
        changed = changed || (row.rfind('C', 0) == 0 && at != std::string::npos &&
                              row.find(newLine, at) != std::string::npos);
    }
    return changed;
}

}  // namespace pelmoraw::testing
