// printf's %s and %d, with a field width and the '-' flag, as the formats of
// texts.inc use them, written without a formatted print: the summary row and
// the progress message are made for every pair of a walk.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace pelmoraw {

// One argument: a text for %s, a number for %d.
struct FormatArg {
    FormatArg(std::string_view s) : text(s), isText(true) {}
    FormatArg(const std::string& s) : text(s), isText(true) {}
    FormatArg(const char* s) : text(s), isText(true) {}
    FormatArg(int n) : number(n) {}

    std::string_view text;
    int number = 0;
    bool isText = false;
};

// What snprintf makes of format and args, for formats of %s, %d (each with
// an optional '-' and a width) and %%: a text ends at a zero byte, as a C
// string does. Any other directive, or an argument of the wrong kind or
// count, is a fault of the program and throws std::logic_error.
[[nodiscard]] std::string FormatText(std::string_view format,
                                     std::initializer_list<FormatArg> args);

}  // namespace pelmoraw
