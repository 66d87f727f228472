// How a listing keeps a row: a record of what the row shows (its cut texts,
// line numbers and layout, or a row kept as it is), not its padded bytes.
// Records are written once into a row store and read back by every reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/row_layout.h"

namespace pelmoraw::row_record {

// A row's record: one tag byte, then for a row kept as it is its length and
// bytes; for a laid-out row W, the lengths of the two texts, both numbers
// (only with line numbers, on layouts that show them) and the two texts.
// Lengths and W are base-128 varints, numbers four bytes each.
inline constexpr uint8_t kPlainTag = 0x80;
inline constexpr uint8_t kLayoutBits = 0x07;
inline constexpr uint8_t kNumbersBit = 0x08;
inline constexpr uint8_t kLeftShownBit = 0x10;

inline size_t VarintSize(uint64_t v) {
    size_t n = 1;
    for (; v >= 0x80; v >>= 7) ++n;
    return n;
}

inline char* PutVarint(char* p, uint64_t v) {
    for (; v >= 0x80; v >>= 7) *p++ = static_cast<char>(static_cast<uint8_t>(v) | 0x80);
    *p++ = static_cast<char>(v);
    return p;
}

inline const char* GetVarint(const char* p, uint64_t& v) {
    v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = static_cast<uint8_t>(*p++);
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (b < 0x80) return p;
    }
}

inline bool HasNumbers(const RowParts& p) {
    return p.lineNumbers && p.layout != RowLayout::TwoTexts;
}

inline size_t RecordSize(const RowParts& p) {
    return 1 + VarintSize(static_cast<uint64_t>(p.width)) + VarintSize(p.left.size()) +
           VarintSize(p.right.size()) + (HasNumbers(p) ? 8 : 0) + p.left.size() + p.right.size();
}

inline void PutRecord(char* at, const RowParts& p) {
    uint8_t tag = static_cast<uint8_t>(p.layout);
    if (p.lineNumbers) tag |= kNumbersBit;
    if (p.leftShown) tag |= kLeftShownBit;
    *at++ = static_cast<char>(tag);
    at = PutVarint(at, static_cast<uint64_t>(p.width));
    at = PutVarint(at, p.left.size());
    at = PutVarint(at, p.right.size());
    if (HasNumbers(p)) {
        std::memcpy(at, &p.leftNo, 4);
        std::memcpy(at + 4, &p.rightNo, 4);
        at += 8;
    }
    // An empty view may carry no pointer, which memcpy must not be given.
    if (!p.left.empty()) std::memcpy(at, p.left.data(), p.left.size());
    at += p.left.size();
    if (!p.right.empty()) std::memcpy(at, p.right.data(), p.right.size());
}

// A record read back: either the plain text, or the parts of a laid-out row.
struct Record {
    bool plain = false;
    std::string_view text;
    RowParts parts;
};

inline Record ReadRecord(const char* at) {
    Record r;
    const uint8_t tag = static_cast<uint8_t>(*at++);
    uint64_t n = 0;
    if (tag == kPlainTag) {
        at = GetVarint(at, n);
        r.plain = true;
        r.text = std::string_view(at, static_cast<size_t>(n));
        return r;
    }
    RowParts& p = r.parts;
    p.layout = static_cast<RowLayout>(tag & kLayoutBits);
    p.lineNumbers = (tag & kNumbersBit) != 0;
    p.leftShown = (tag & kLeftShownBit) != 0;
    uint64_t left = 0, right = 0;
    at = GetVarint(at, n);
    at = GetVarint(at, left);
    at = GetVarint(at, right);
    p.width = static_cast<int>(n);
    if (HasNumbers(p)) {
        std::memcpy(&p.leftNo, at, 4);
        std::memcpy(&p.rightNo, at + 4, 4);
        at += 8;
    }
    p.left = std::string_view(at, static_cast<size_t>(left));
    p.right = std::string_view(at + left, static_cast<size_t>(right));
    return r;
}

// The size of the row a record reads as, without decoding its texts.
inline size_t ReadSize(const char* at) {
    const uint8_t tag = static_cast<uint8_t>(*at++);
    uint64_t n = 0;
    GetVarint(at, n);
    return tag == kPlainTag ? static_cast<size_t>(n) : RowWidth(static_cast<int>(n));
}

// A row kept as it is: its record's size, and the record.
inline size_t PlainSize(std::string_view text) { return 1 + VarintSize(text.size()) + text.size(); }
inline void PutPlain(char* at, std::string_view text) {
    *at++ = static_cast<char>(kPlainTag);
    at = PutVarint(at, text.size());
    // An empty view may carry no pointer, which memcpy must not be given.
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
}

}  // namespace pelmoraw::row_record
