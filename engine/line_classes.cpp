#include "engine/line_classes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/text_scan.h"

namespace pelmoraw {

ComparedForm FormOf(std::string_view line, const SimilarityRules& rules,
                    similarity::FormBuffers& buffers) {
    if (rules.StartsWithMarker(line)) return {ComparedForm::Kind::Marker, line};
    const similarity::MeasureForms forms = similarity::MakeForms(line, rules, buffers);
    if (rules.skipSpace && !rules.StartsWithMarker(forms.trimmed))
        return {ComparedForm::Kind::Compact, forms.compact};
    return {ComparedForm::Kind::Folded, forms.folded};
}

namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t h) {
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

uint64_t HashOf(const ComparedForm& form) {
    const char* p = form.bytes.data();
    const size_t n = form.bytes.size();
    uint64_t h = (static_cast<uint64_t>(n) << 8 | static_cast<uint8_t>(form.kind)) * kMultiplier;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) h = std::rotl((h ^ LoadWord(p + i)) * kMultiplier, 29);
    if (i < n) {
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, n - i);
        h = std::rotl((h ^ tail) * kMultiplier, 29);
    }
    return Mix(h);
}

// Distinct forms, each with its class: an open-addressing table of class
// numbers, tagged with high bits of the hash, over the forms in class order.
// It stays at most half full and starts small, since most lines of a pair
// recur on the other side. A form that lies in a buffer is copied to the
// set's own storage; one that is a view into its line stays one (the lines
// outlive the set).
class FormSet {
  public:
    FormSet() : slots_(kFirstSlots, 0), mask_(kFirstSlots - 1) {}

    // The slot a hash looks at first, asked for ahead of its look-up.
    void Prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

    uint32_t ClassOf(const ComparedForm& form, uint64_t hash, std::string_view line) {
        const uint64_t tag = hash & ~kClassBits;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const uint64_t slot = slots_[i];
            if (slot == 0) {
                const auto cls = static_cast<uint32_t>(forms_.size());
                forms_.push_back(Form{hash, Keep(form.bytes, line), form.kind});
                slots_[i] = tag | (cls + 1);
                if (2 * forms_.size() > slots_.size()) Grow();
                return cls;
            }
            if ((slot & ~kClassBits) != tag) continue;
            const auto cls = static_cast<uint32_t>((slot & kClassBits) - 1);
            const Form& f = forms_[cls];
            if (f.kind == form.kind && f.bytes == form.bytes) return cls;
        }
    }
    [[nodiscard]] uint32_t Count() const { return static_cast<uint32_t>(forms_.size()); }

  private:
    struct Form {
        uint64_t hash;
        std::string_view bytes;
        ComparedForm::Kind kind;
    };
    static constexpr uint64_t kClassBits = 0xFFFFFFFFull;
    static constexpr size_t kFirstSlots = 1024;
    static constexpr size_t kBlockBytes = 64 * 1024;

    void Grow() {
        slots_.assign(2 * slots_.size(), 0);
        mask_ = slots_.size() - 1;
        for (size_t cls = 0; cls < forms_.size(); ++cls) {
            const uint64_t hash = forms_[cls].hash;
            size_t i = hash & mask_;
            while (slots_[i] != 0) i = (i + 1) & mask_;
            slots_[i] = (hash & ~kClassBits) | (cls + 1);
        }
    }

    std::string_view Keep(std::string_view bytes, std::string_view line) {
        const auto inLine = [&](const char* p) {
            return !std::less<const char*>()(p, line.data()) &&
                   !std::less<const char*>()(line.data() + line.size(), p);
        };
        if (bytes.empty() || (inLine(bytes.data()) && inLine(bytes.data() + bytes.size())))
            return bytes;
        if (bytes.size() > room_) {
            const size_t size = std::max(bytes.size(), kBlockBytes);
            blocks_.push_back(std::make_unique<char[]>(size));
            free_ = blocks_.back().get();
            room_ = size;
        }
        std::memcpy(free_, bytes.data(), bytes.size());
        const std::string_view kept(free_, bytes.size());
        free_ += bytes.size();
        room_ -= bytes.size();
        return kept;
    }

    std::vector<uint64_t> slots_;  // 0: empty
    size_t mask_;
    std::vector<Form> forms_;
    // Copied forms, packed into blocks that never move.
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t room_ = 0;
};

}  // namespace

LineClasses ClassifyLines(std::span<const std::string_view> oldLines,
                          std::span<const std::string_view> newLines,
                          const SimilarityRules& rules) {
    FormSet set;
    LineClasses out;
    // Lines go in batches: the forms and hashes of a batch first, asking for
    // their slots, then the look-ups, whose slots are then mostly at hand.
    constexpr size_t kBatch = 16;
    similarity::FormBuffers buffers[kBatch];
    ComparedForm forms[kBatch];
    uint64_t hashes[kBatch];
    const auto classify = [&](std::span<const std::string_view> lines, std::vector<uint32_t>& to) {
        to.reserve(lines.size());
        for (size_t first = 0; first < lines.size(); first += kBatch) {
            const size_t count = std::min(kBatch, lines.size() - first);
            for (size_t k = 0; k < count; ++k) {
                forms[k] = FormOf(lines[first + k], rules, buffers[k]);
                hashes[k] = HashOf(forms[k]);
                set.Prefetch(hashes[k]);
            }
            for (size_t k = 0; k < count; ++k)
                to.push_back(set.ClassOf(forms[k], hashes[k], lines[first + k]));
        }
    };
    classify(oldLines, out.oldClasses);
    classify(newLines, out.newClasses);
    out.count = set.Count();
    return out;
}

}  // namespace pelmoraw
