/*
 * Converts one ISO-2022-JP line to code page 932 with a small state machine. Escape sequences
 * write nothing and only switch the character set, which then decides whether the next bytes are
 * taken singly or in pairs. A Kanji pair without a Shift-JIS form ends the output early, and what
 * is left is logged as hidden.
 */
#include <string_view>

#include "engine/hidden_bytes.h"
#include "engine/text_convert.h"
#include "platform/codepage932.h"

namespace pelmoraw {

namespace {

// Past the end reads as the zero that ends a C string.
unsigned char ByteAt(std::string_view s, size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

}  // namespace

size_t ConvertJisLine(std::string_view raw, char* out, HiddenLog& hidden) {
    enum class State { Ascii, Roman, Kana, Kanji, Supplement };
    State state = State::Ascii;
    char* o = out;
    for (size_t i = 0; i < raw.size();) {
        const unsigned char b = ByteAt(raw, i);
        // Looked for before the state is consulted, so an escape works in every character set, but
        // only where a character would start: the second byte of a pair is not tested.
        if (b == 0x1B) {
            const unsigned char b1 = ByteAt(raw, i + 1);
            const unsigned char b2 = ByteAt(raw, i + 2);
            if (b1 == 0x28 && b2 == 0x42) state = State::Ascii;
            if (b1 == 0x28 && b2 == 0x4A) state = State::Roman;
            if (b1 == 0x28 && b2 == 0x49) state = State::Kana;
            if (b1 == 0x24 && b2 == 0x42) state = State::Kanji;
            if (b1 == 0x24 && b2 == 0x44) state = State::Supplement;
            i += 3;  // also for sequences not listed, which change nothing
            continue;
        }
        switch (state) {
            case State::Ascii:
            case State::Roman:
                *o++ = static_cast<char>(b);
                i += 1;
                break;
            // Setting the high bit gives the half-width katakana byte: 0x31 becomes 0xB1.
            case State::Kana:
                *o++ = static_cast<char>(b | 0x80);
                i += 1;
                break;
            case State::Kanji: {
                // The two bytes form one code, 0x24 0x22 giving 0x2422; a missing second byte
                // reads as zero.
                const unsigned code = cp932::JisToShiftJis(b * 256u + ByteAt(raw, i + 1));
                if (code == 0) {
                    // No Shift-JIS form: the line is cut here.
                    for (; i < raw.size(); ++i)
                        hidden.NoteAtEnd(kHiddenUnmappable, kHiddenByte + ByteAt(raw, i));
                    return static_cast<size_t>(o - out);
                }
                *o++ = static_cast<char>(code >> 8);
                *o++ = static_cast<char>(code & 0xFF);
                i += 2;
                break;
            }
            case State::Supplement:
                // JIS X 0212 has no code page 932 form: a full-width space each.
                hidden.Note(kHiddenUnmappable, std::string_view(out, static_cast<size_t>(o - out)),
                            kHiddenJisX0212 + b * 256u + ByteAt(raw, i + 1));
                *o++ = '\x81';
                *o++ = '\x40';
                i += 2;
                break;
        }
    }
    return static_cast<size_t>(o - out);
}

}  // namespace pelmoraw
