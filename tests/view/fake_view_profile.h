// A profile for view tests: values kept in maps keyed "section/entry", so a
// test can seed what the view reads and look at what it wrote.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "view/view_profile.h"

namespace pelmoraw::testing {

class MapProfile : public ViewProfile {
  public:
    int GetInt(std::string_view s, std::string_view e, int def) const override {
        auto it = ints.find(Key(s, e));
        return it == ints.end() ? def : it->second;
    }
    std::string GetString(std::string_view s, std::string_view e,
                          std::string_view def) const override {
        auto it = strings.find(Key(s, e));
        return it == strings.end() ? std::string(def) : it->second;
    }
    void WriteInt(std::string_view s, std::string_view e, int v) override { ints[Key(s, e)] = v; }
    void WriteString(std::string_view s, std::string_view e, std::string_view v) override {
        strings[Key(s, e)] = std::string(v);
    }
    static std::string Key(std::string_view s, std::string_view e) {
        return std::string(s) + "/" + std::string(e);
    }
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
};

}  // namespace pelmoraw::testing
