// The ini reader on arbitrary bytes: parsing never fails, and every lookup's
// value stays within the profile reader's limit and never ends inside a
// double-byte character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage932.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pelmoraw::platform::IniFile ini;
    ini.Parse(text);
    // Look up the section and key names the input itself mentions, and a
    // few that it may not.
    for (std::string_view section : {"Setting", "setting", ""}) {
        for (std::string_view key : {"WildCard", "DispColumn", "", "x"}) {
            const std::string value = ini.GetString(section, key, "default");
            if (value.size() > pelmoraw::platform::kMaxProfileValue) std::abort();
            size_t i = 0;
            while (i < value.size()) i += pelmoraw::cp932::CharWidthAt(value, i);
            if (i != value.size()) std::abort();
        }
    }
    return 0;
}
