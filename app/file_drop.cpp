/*
 * Decides what a drop does to the document. DroppedNames turns the dropped paths or text into
 * names, and TakeDroppedFiles sets them as operands, starts the comparison or opens a compare
 * document through the actions it is given. The state between two drops is the document's
 * m_nDropCount: 0 when idle, 1 while an old path waits for its partner.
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

bool DroppedNames(const std::vector<std::string>& nativePaths, const QString& text,
                  std::vector<platform::FilePath>& names) {
    names.clear();
    if (!nativePaths.empty()) {
        for (const std::string& p : nativePaths) names.push_back(platform::FilePath::FromNative(p));
        return true;
    }
    if (!text.isEmpty()) {
        // The text is the old path as it stands; what it names is the file
        // system's name of the text.
        names.push_back(platform::FilePath(ToCp932(text), PathToNative(text)));
        return true;
    }
    return false;
}

std::string UpperExtension(std::string_view path) {
    std::string ext(ExtensionOf(path));
    UpperCaseInPlace(ext);
    return ext;
}

void TakeDroppedFiles(CPelmorawDoc& doc, const std::vector<platform::FilePath>& names,
                      const DropActions& actions) {
    // An action left empty is skipped, since calling an empty std::function throws.
    const auto modified = [&] {
        if (actions.SetModifiedFlag) actions.SetModifiedFlag();
    };
    const auto compare = [&] {
        if (actions.StartCompare) actions.StartCompare();
    };
    if (names.size() == 2) {
        modified();
        doc.SetOldOperand(names[0]);
        doc.SetNewOperand(names[1]);
        // Two names at once also end the wait of an earlier single drop.
        doc.m_nDropCount = 0;
        compare();
        return;
    }
    if (names.size() != 1) return;
    const platform::FilePath& name = names[0];
    // The waiting pair is completed before the extension is looked at, so a second name becomes
    // the new path even when it ends in .cmp.
    if (doc.m_nDropCount != 0) {
        doc.SetNewOperand(name);
        doc.m_nDropCount = 0;
        compare();
        return;
    }
    const platform::PathKind kind = platform::GetPathKind(name);
    // A name that names nothing waits like a directory does.
    if (kind != platform::PathKind::Directory && kind != platform::PathKind::Missing &&
        UpperExtension(name.shown) == ".CMP") {
        if (actions.OpenDocumentFile) actions.OpenDocumentFile(name);
        return;
    }
    modified();
    doc.SetOldOperand(name);
    doc.m_nDropCount = 1;
}

}  // namespace pelmoraw
