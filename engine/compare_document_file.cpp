#include "engine/compare_document_file.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/codepage932.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/read_problem.h"
#include "platform/safe_save.h"

namespace pelmoraw {

namespace {

using O = CompareOptions;

struct StoredField {
    int O::*integer = nullptr;
    std::string O::*text = nullptr;
    // Written only when not 0 (.storedOnlyWhenSet).
    bool onlyWhenSet = false;
};

// Fields before this index must all be present; later ones, appended as
// options were added, may be missing.
constexpr size_t kRequiredFields = 16;

constexpr size_t CountStored() {
    size_t n = 0;
    for (const OptionField& f : OptionFields()) n += f.storedAt > 0 ? 1 : 0;
    return n;
}
constexpr size_t kStoredCount = CountStored();

constexpr int StoredPlace(const OptionField& f) { return f.storedAt; }
// A field left out when 0 must be the file's last, in the optional tail:
// a file that ends where it would begin then tells that it was 0.
constexpr bool OnlyWhenSetIsLast(std::string_view name) {
    for (const OptionField& f : OptionFields())
        if (name == f.name && f.storedOnlyWhenSet)
            return static_cast<size_t>(f.storedAt) == kStoredCount &&
                   static_cast<size_t>(f.storedAt) > kRequiredFields;
    return true;
}
#define PELMORAW_OPTION(type, field, kind, def, ...)                            \
    static_assert(HasOwnPlace(#field, kStoredCount, StoredPlace),               \
                  "option " #field ": its .storedAt is taken or past the end"); \
    static_assert(OnlyWhenSetIsLast(#field),                                    \
                  "option " #field ": stored only when set, yet not the last field");
#include "engine/compare_options.inc"
#undef PELMORAW_OPTION

// The order of the file, by the option table's stored places (the new path
// comes before the old one).
constexpr std::array<StoredField, kStoredCount> kStored = [] {
    std::array<StoredField, kStoredCount> order{};
    for (const OptionField& f : OptionFields())
        if (f.storedAt > 0)
            order[static_cast<size_t>(f.storedAt - 1)] = {f.flag, f.text, f.storedOnlyWhenSet};
    return order;
}();
static_assert(kStoredCount >= kRequiredFields);

// Lowest byte first, whatever the machine's own byte order: 0x012C in 2 bytes is written as 2C 01.
void PutLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The archive's string prefix: one byte below 255, else 0xFF and 16 bits
// below 0xFFFE, else 0xFF, 0xFFFF and 32 bits.
void PutString(std::string& out, std::string_view text) {
    // A text of 300 bytes gets the prefix FF 2C 01.
    const uint64_t n = text.size();
    if (n < 0xFF) {
        PutLe(out, n, 1);
    } else if (n < 0xFFFE) {
        PutLe(out, 0xFF, 1);
        PutLe(out, n, 2);
    } else {
        // A length of exactly 0xFFFE also takes this longest form, because Reader::Length takes
        // 0xFFFE in the 16-bit place as the mark of a wide string.
        PutLe(out, 0xFF, 1);
        PutLe(out, 0xFFFF, 2);
        PutLe(out, n, 4);
    }
    out.append(text);
}

// Reads fields from the front of the bytes; running out of them is the end
// of the data (Truncated).
class Reader {
  public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    LoadStatus Integer(int& value) {
        uint64_t v = 0;
        if (LoadStatus s = Unsigned(v, 4); s != LoadStatus::Ok) return s;
        // Going through 32 unsigned bits and then 32 signed ones brings negative numbers back: FF
        // FF FF FF gives -1.
        value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return LoadStatus::Ok;
    }

    LoadStatus String(std::string& value) {
        uint64_t length = 0;
        if (LoadStatus s = Length(length); s != LoadStatus::Ok) return s;
        bool wide = false;
        if (length == kWideMarker) {
            // A wide-character string: the real length follows, in characters.
            wide = true;
            if (LoadStatus s = Length(length); s != LoadStatus::Ok) return s;
            // A second marker is malformed data. Past this check the length has at most 32 bits,
            // so doubling it cannot overflow.
            if (length == kWideMarker) return LoadStatus::ReadError;
            length *= 2;
        }
        // Checked before anything is allocated: a prefix claiming more than
        // the data holds is the end of the data, not a reason to reserve it.
        if (length > rest_.size()) return LoadStatus::Truncated;
        std::string bytes(static_cast<size_t>(length), '\0');
        if (LoadStatus s = Bytes(bytes.data(), bytes.size()); s != LoadStatus::Ok) return s;
        if (wide) {
            std::u16string units(bytes.size() / 2, u'\0');
            // Units are stored low byte first: 42 30 gives 0x3042. Without the unsigned casts a
            // low byte of 0x80 or more could be sign-extended over the high one.
            for (size_t i = 0; i < units.size(); ++i)
                units[i] =
                    static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                          (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
            value = cp932::FromUtf16(units);
        } else {
            value = std::move(bytes);
        }
        return LoadStatus::Ok;
    }

    [[nodiscard]] bool AtEnd() const { return rest_.empty(); }

  private:
    static constexpr uint64_t kWideMarker = UINT64_MAX;

    // Reads 1, then 2, then 4 bytes, going on only while the shorter form is filled with its
    // escape value. FF 2C 01 gives 300, and FF FE FF gives kWideMarker, which no real length can
    // equal as those end at 32 bits.
    LoadStatus Length(uint64_t& length) {
        if (LoadStatus s = Unsigned(length, 1); s != LoadStatus::Ok) return s;
        if (length < 0xFF) return LoadStatus::Ok;
        if (LoadStatus s = Unsigned(length, 2); s != LoadStatus::Ok) return s;
        if (length == 0xFFFE) {
            length = kWideMarker;
            return LoadStatus::Ok;
        }
        if (length < 0xFFFF) return LoadStatus::Ok;
        return Unsigned(length, 4);
    }

    // bytes may be at most 4, the size of buf. When the data runs out, value keeps what it had,
    // which lets Integer and String leave their targets alone on failure.
    LoadStatus Unsigned(uint64_t& value, int bytes) {
        unsigned char buf[4];
        if (LoadStatus s = Bytes(reinterpret_cast<char*>(buf), static_cast<size_t>(bytes));
            s != LoadStatus::Ok)
            return s;
        value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | buf[i];
        return LoadStatus::Ok;
    }

    LoadStatus Bytes(char* buffer, size_t size) {
        // All or nothing: a read that does not fit consumes no bytes.
        if (size > rest_.size()) return LoadStatus::Truncated;
        std::memcpy(buffer, rest_.data(), size);
        rest_.remove_prefix(size);
        return LoadStatus::Ok;
    }

    // The bytes not read yet. This is only a view, so the data given to the constructor must
    // outlive the Reader.
    std::string_view rest_;
};

std::string Message(const std::string& cp932Path, const std::string& why) {
    return cp932Path + ": " + cp932::FromUtf8(why);
}

}  // namespace

void UpperCaseInPlace(std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // The second byte of a double-byte character can have the value of a small letter.
        // Stepping by whole characters keeps it from being changed into another character.
        const int w = cp932::CharWidthAt(text, i);
        if (w == 1 && text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 32);
        i += static_cast<size_t>(w);
    }
}

std::string StoreCompareDocument(const CompareOptions& options) {
    std::string out;
    for (const StoredField& f : kStored) {
        if (f.onlyWhenSet && options.*(f.integer) == 0) continue;
        if (f.integer)
            PutLe(out, static_cast<uint32_t>(options.*(f.integer)), 4);
        else
            PutString(out, options.*(f.text));
    }
    return out;
}

LoadStatus LoadCompareDocument(CPelmorawDoc& doc, std::string_view bytes) {
    if (!doc.LoadCompareDefaults()) return LoadStatus::ReadError;  // a run is under way
    CompareOptions loaded = doc.Options;
    Reader reader(bytes);
    for (size_t i = 0; i < std::size(kStored); ++i) {
        const StoredField& f = kStored[i];
        LoadStatus s =
            f.integer ? reader.Integer(loaded.*(f.integer)) : reader.String(loaded.*(f.text));
        if (s == LoadStatus::Ok) continue;
        if (i < kRequiredFields || s != LoadStatus::Truncated) return s;
        // A file that ends where a field stored only when set would begin
        // was written with it at 0 (or before it existed).
        if (f.onlyWhenSet && reader.AtEnd()) loaded.*(f.integer) = 0;
        // The file ends inside the optional tail: this field and the later
        // ones keep their settings-file values (a read assigns only on success).
        break;
    }
    UpperCaseInPlace(loaded.WildCard);
    ClampToLimits(loaded);
    doc.Options = std::move(loaded);
    return LoadStatus::Ok;
}

std::string SaveCompareDocumentFile(const CompareRequest& request, const std::string& nativePath,
                                    platform::Language language) {
    const std::string bytes = StoreCompareDocument(request.Options);
    // The set-up never replaces one of the files it names.
    const std::vector<std::string> inputs{request.Named.Old.native, request.Named.New.native};
    return platform::SaveFile(
        nativePath, [&](const auto& write) { return write(bytes); }, inputs, language);
}

bool LoadCompareDocumentFile(CPelmorawDoc& doc, const platform::FilePath& path,
                             std::string& message, platform::Language language) {
    using platform::Reason;
    message.clear();
    if (doc.IsComparing()) {
        message = Message(path.shown, platform::ReasonText(Reason::ComparisonRunning, language));
        return false;
    }
    const platform::FileBytes file = platform::ReadWholeFile(path, kMaxCompareDocumentBytes);
    std::string why;
    if (file.problem == platform::ReadProblem::TooLarge)
        why = platform::ReasonText(Reason::DocumentTooLarge, language);
    else if (file.problem != platform::ReadProblem::None)
        why = platform::ProblemText(file.problem, file.errorNumber, language);
    else if (LoadStatus s = LoadCompareDocument(doc, file.Bytes()); s != LoadStatus::Ok)
        why = platform::ReasonText(
            s == LoadStatus::Truncated ? Reason::DocumentEndsEarly : Reason::DocumentUnreadable,
            language);
    if (why.empty()) return true;
    message = Message(path.shown, why);
    doc.OnNewDocument();
    return false;
}

bool OnOpenDocument(CPelmorawDoc& doc, const platform::FilePath& path, std::string& message,
                    platform::Language language) {
    if (!LoadCompareDocumentFile(doc, path, message, language)) return false;
    doc.m_nDropCount = 0;
    doc.StartCompare();
    return true;
}

}  // namespace pelmoraw
