// What a drop on the view means: one or two names that become the paths of
// a comparison, a compare document to open, or a name that waits for a
// second drop.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace pelmoraw {

class CPelmorawDoc;

// The names a drop stands for: the dropped files in their order, each as
// the file system names it, or else the dropped text as one name, shown as
// it stands. False when the drop carries neither (it is refused).
bool DroppedNames(const std::vector<std::string>& nativePaths, const QString& text,
                  std::vector<platform::FilePath>& names);

// The extension of a path's last component, dot included, upper-cased in
// single-byte letters only ("" when it has none).
[[nodiscard]] std::string UpperExtension(std::string_view cp932Path);

// What taking the names may ask of the application.
struct DropActions {
    std::function<void()> SetModifiedFlag;
    // Opens a compare document (and compares); the drop state stays idle.
    std::function<void(const platform::FilePath& path)> OpenDocumentFile;
    std::function<void()> StartCompare;
};

// Two names compare at once; one waits as the old path unless it is a
// compare document (which opens) or completes a waiting pair. No name, or
// three or more, change nothing.
void TakeDroppedFiles(CPelmorawDoc& doc, const std::vector<platform::FilePath>& names,
                      const DropActions& actions);

}  // namespace pelmoraw
