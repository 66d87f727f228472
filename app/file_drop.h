// What a drop on the view means: one or two names that become the paths of
// a comparison, a compare document to open, or a name that waits for a
// second drop.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmoraw {

class CPelmorawDoc;

// The names a drop stands for, as code page 932 paths: the dropped files in
// their order, or else the dropped text as one name. False when the drop
// carries neither (it is refused).
bool DroppedNames(const QStringList& localPaths, const QString& text,
                  std::vector<std::string>& names);

// The extension of a path's last component, dot included, upper-cased in
// single-byte letters only ("" when it has none).
[[nodiscard]] std::string UpperExtension(std::string_view cp932Path);

// What taking the names may ask of the application.
struct DropActions {
    std::function<void()> SetModifiedFlag;
    // Opens a compare document (and compares); the drop state stays idle.
    std::function<void(const std::string& cp932Path)> OpenDocumentFile;
    std::function<void()> StartCompare;
};

// Two names compare at once; one waits as the old path unless it is a
// compare document (which opens) or completes a waiting pair. No name, or
// three or more, change nothing.
void TakeDroppedFiles(CPelmorawDoc& doc, const std::vector<std::string>& names,
                      const DropActions& actions);

}  // namespace pelmoraw
