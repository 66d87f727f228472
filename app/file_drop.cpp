/*
 * Turns a drop into engine paths and acts on them. DroppedNames yields the names, and
 * TakeDroppedFiles writes them into the document's options, keeping a first single name pending
 * through m_nDropCount until a second arrives. The application is reached only through
 * DropActions, whose callbacks may be left empty.
 */
#include "app/file_drop.h"

#include "engine/classify_file.h"
#include "engine/compare_document_file.h"
#include "engine/compare_options.h"
#include "engine/document.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "platform/qt/qt_text.h"

namespace pelmoraw {

bool DroppedNames(const QStringList& localPaths, const QString& text,
                  std::vector<std::string>& names) {
    names.clear();
    if (!localPaths.isEmpty()) {
        for (const QString& p : localPaths) names.push_back(PathToCp932(p));
        return true;
    }
    if (!text.isEmpty()) {
        names.push_back(ToCp932(text));
        return true;
    }
    return false;
}

std::string UpperExtension(std::string_view path) {
    std::string ext(ExtensionOf(path));
    UpperCaseInPlace(ext);
    return ext;
}

void TakeDroppedFiles(CPelmorawDoc& doc, const std::vector<std::string>& names,
                      const DropActions& actions) {
    const auto modified = [&] {
        if (actions.SetModifiedFlag) actions.SetModifiedFlag();
    };
    const auto compare = [&] {
        if (actions.StartCompare) actions.StartCompare();
    };
    if (names.size() == 2) {
        modified();
        doc.Options.OldPath = names[0];
        doc.Options.NewPath = names[1];
        doc.m_nDropCount = 0;
        compare();
        return;
    }
    if (names.size() != 1) return;
    const std::string& name = names[0];
    // A name is already waiting as the old path, so this one completes the pair whatever it is;
    // even a .CMP document is compared here, not opened.
    if (doc.m_nDropCount != 0) {
        doc.Options.NewPath = name;
        doc.m_nDropCount = 0;
        compare();
        return;
    }
    const platform::PathKind kind = platform::GetPathKind(name);
    // A name that names nothing waits like a directory does.
    if (kind != platform::PathKind::Directory && kind != platform::PathKind::Missing &&
        UpperExtension(name) == ".CMP") {
        if (actions.OpenDocumentFile) actions.OpenDocumentFile(name);
        return;
    }
    // The name becomes the old path: dropping a.txt sets the count to 1, and dropping b.txt next
    // compares the two and sets it back to 0.
    modified();
    doc.Options.OldPath = name;
    doc.m_nDropCount = 1;
}

}  // namespace pelmoraw
