/*
 * Expands a format in one left-to-right pass: literal runs are copied, and each directive takes
 * the next argument, pads it to its width and appends it. A mismatch between format and arguments
 * throws, so no partial text is returned.
 */
#include "engine/text_format.h"

#include <charconv>
#include <stdexcept>

namespace pelmoraw {

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 64);
    const FormatArg* arg = args.begin();
    for (size_t i = 0; i < format.size();) {
        const size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        size_t p = percent + 1;
        if (p < format.size() && format[p] == '%') {
            out += '%';
            i = p + 1;
            continue;
        }
        const bool left = p < format.size() && format[p] == '-';
        if (left) ++p;
        // A zero flag pads with zeros: not what this writes.
        if (p < format.size() && format[p] == '0')
            throw std::logic_error("unsupported format for FormatText");
        size_t width = 0;
        while (p < format.size() && format[p] >= '0' && format[p] <= '9')
            width = width * 10 + static_cast<size_t>(format[p++] - '0');
        // The order matters: the end checks come first, so neither format[p] nor arg is read past
        // its end. A lone '%' at the end of the format throws here.
        if (p == format.size() || (format[p] != 's' && format[p] != 'd') || arg == args.end() ||
            arg->isText != (format[p] == 's'))
            throw std::logic_error("unsupported format for FormatText");
        // A 32-bit int needs at most 11 characters (-2147483648), so the conversion always fits.
        char digits[16];
        std::string_view field;
        if (arg->isText) {
            // Without a zero byte find gives npos, and substr keeps the whole text.
            field = arg->text.substr(0, arg->text.find('\0'));
        } else {
            const auto end = std::to_chars(digits, digits + sizeof digits, arg->number).ptr;
            field = std::string_view(digits, static_cast<size_t>(end - digits));
        }
        // The width is a minimum: "%-5d" with 42 appends 42 and three spaces, while a longer field
        // is never cut.
        const size_t pad = field.size() < width ? width - field.size() : 0;
        if (!left) out.append(pad, ' ');
        out.append(field);
        if (left) out.append(pad, ' ');
        ++arg;
        i = p + 1;
    }
    if (arg != args.end()) throw std::logic_error("unused arguments for FormatText");
    return out;
}

}  // namespace pelmoraw
