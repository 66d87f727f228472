// The per-user profile as the result view sees it: integer and string values
// by section and entry. The desktop shell implements it over its own store;
// tests use a map. Strings are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace pelmoraw {

class ViewProfile {
  public:
    virtual ~ViewProfile() = default;
    [[nodiscard]] virtual int GetInt(std::string_view section, std::string_view entry,
                                     int defaultValue) const = 0;
    [[nodiscard]] virtual std::string GetString(std::string_view section, std::string_view entry,
                                                std::string_view defaultValue) const = 0;
    virtual void WriteInt(std::string_view section, std::string_view entry, int value) = 0;
    virtual void WriteString(std::string_view section, std::string_view entry,
                             std::string_view value) = 0;
};

}  // namespace pelmoraw
