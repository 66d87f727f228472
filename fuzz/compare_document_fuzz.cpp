// The compare document loader on arbitrary bytes: a load either fails or
// gives options that store and load back to the same options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/compare_document_file.h"
#include "engine/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pelmoraw::CPelmorawDoc doc;
    if (pelmoraw::LoadCompareDocument(doc, bytes) != pelmoraw::LoadStatus::Ok) return 0;
    const std::string stored = pelmoraw::StoreCompareDocument(doc.Options);
    pelmoraw::CPelmorawDoc again;
    if (pelmoraw::LoadCompareDocument(again, stored) != pelmoraw::LoadStatus::Ok) std::abort();
    if (pelmoraw::StoreCompareDocument(again.Options) != stored) std::abort();
    return 0;
}
