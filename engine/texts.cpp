/*
 * Expands the entries of texts.inc into the function bodies that match the declarations texts.h
 * makes from the same list.
 */
#include "engine/texts.h"

#include "platform/codepage932.h"

namespace pelmoraw::texts {

// The local static converts on the first call, even during static initialization; concurrent first
// callers wait for it.
#define PELMORAW_TEXT(name, utf8)                              \
    const std::string& name() {                                \
        static const std::string text = cp932::FromUtf8(utf8); \
        return text;                                           \
    }
#include "engine/texts.inc"
#undef PELMORAW_TEXT

}  // namespace pelmoraw::texts
