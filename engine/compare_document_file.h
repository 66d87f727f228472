// The compare document file (.cmp): one comparison's set-up, the paths and
// every stored option, as a flat little-endian sequence of fields in the
// order of their places in the option table (.storedAt). The last field may
// be one written only when it is set (.storedOnlyWhenSet: Align).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/compare_options.h"
#include "engine/compare_request.h"
#include "engine/document.h"
#include "platform/file_system.h"
#include "platform/read_problem.h"

namespace pelmoraw {

// The largest compare document read: its fields are a few paths and short
// texts, so anything near this size is no compare document, and reading it
// whole must stay cheap.
inline constexpr size_t kMaxCompareDocumentBytes = size_t{16} << 20;

// Every stored field from options, as storing writes them.
[[nodiscard]] std::string StoreCompareDocument(const CompareOptions& options);

enum class LoadStatus { Ok, Truncated, ReadError };

// Loading: resets doc's options with LoadCompareDefaults, then reads the
// fields. The first 16 are required; a file that ends inside the later ones
// leaves the rest at their settings-file values, except that one ending just
// before a field stored only when set reads it as 0. WildCard is upper-cased
// and numbers outside their range are held to it.
// On failure doc.Options hold the defaults.
LoadStatus LoadCompareDocument(CPelmorawDoc& doc, std::string_view bytes);

// The file forms. Messages are code page 932 with the reason in language,
// and empty on success. Saving stores request's options, its paths as shown,
// to nativePath (a file system name) through the platform's safe save, and
// never onto the old or the new file the request names.
[[nodiscard]] std::string SaveCompareDocumentFile(
    const CompareRequest& request, const std::string& nativePath,
    platform::Language language = platform::Language::English);
// Loads the file into doc without comparing; only a regular file of at most
// kMaxCompareDocumentBytes is read (a pipe cannot block the open). On failure
// the document is reset as a new document and false is returned with
// message set.
bool LoadCompareDocumentFile(CPelmorawDoc& doc, const platform::FilePath& path,
                             std::string& message,
                             platform::Language language = platform::Language::English);
// Opening a compare document: loads it and, on success, clears the drop
// state and runs the comparison at once. On failure the document is reset
// as a new document and false is returned with message set.
bool OnOpenDocument(CPelmorawDoc& doc, const platform::FilePath& path, std::string& message,
                    platform::Language language = platform::Language::English);

// Single-byte upper-casing that leaves double-byte characters whole.
void UpperCaseInPlace(std::string& cp932Text);

}  // namespace pelmoraw
