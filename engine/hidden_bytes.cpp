#include "engine/hidden_bytes.h"

#include <bit>
#include <cstring>

#include "engine/text_scan.h"

namespace pelmoraw {

namespace {

int IndexOf(HiddenBytes cause) { return std::countr_zero(static_cast<unsigned>(cause)); }

// One step of the digest: the finaliser of splitmix64 over the sum, a
// bijection of the sum, so every value tells.
uint64_t Step(uint64_t digest, uint64_t value) {
    uint64_t z = digest + value + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void HiddenLog::Mix(HiddenBytes cause, uint64_t place, uint64_t what) {
    causes_ |= cause;
    uint64_t& d = digests_[static_cast<size_t>(IndexOf(cause))];
    d = Step(Step(Step(d, line_), place), what);
}

void HiddenLog::Note(HiddenBytes cause, std::string_view shown, uint32_t what) {
    if (shown.data() != shown_ || shown.size() < scanned_) {
        shown_ = shown.data();
        scanned_ = nonBlank_ = 0;
    }
    for (size_t i = scanned_; i < shown.size(); ++i)
        if (!IsBlank(shown[i])) ++nonBlank_;
    scanned_ = shown.size();
    Mix(cause, nonBlank_, what);
}

void HiddenLog::NoteAtEnd(HiddenBytes cause, uint32_t what) { Mix(cause, kAtEnd, what); }

void HiddenLog::NoteBytesAtEnd(HiddenBytes cause, std::string_view bytes) {
    // Eight bytes a step, the count last: what follows an end mark may be
    // most of a large file.
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        Mix(cause, kAtEnd, word);
    }
    uint64_t tail = 0;
    if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    Mix(cause, kAtEnd, tail);
    Mix(cause, kAtEnd, bytes.size());
}

HiddenBytes HiddenLog::CausesDifferingFrom(const HiddenLog& other) const {
    HiddenBytes differ = 0;
    for (size_t i = 0; i < kHiddenCauseCount; ++i) {
        const auto cause = static_cast<HiddenBytes>(1u << i);
        if ((causes_ & cause) != (other.causes_ & cause) || digests_[i] != other.digests_[i])
            differ |= cause;
    }
    return differ;
}

}  // namespace pelmoraw
