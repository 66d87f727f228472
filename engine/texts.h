// The system's own texts as the engine uses them. Written in UTF-8 here and
// turned into code page 932 once, on first use.
#pragma once

#include <string>

namespace pelmoraw::texts {

#define PELMORAW_TEXT(name, utf8) const std::string& name();
#include "engine/texts.inc"
#undef PELMORAW_TEXT

}  // namespace pelmoraw::texts
