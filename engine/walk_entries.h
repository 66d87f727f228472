// The entries of a directory walk, kept compactly: a pair is its folder
// pair and its file's name, so a walk of many files costs little more than
// their names, however deep their folders lie. Each entry reads back whole,
// as the WalkEntry it stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace pelmoraw {

// A directory pair adds a rule, its two paths and a rule; every listed file
// adds a pair. A folder that cannot be listed, or a path whose kind or real
// place cannot be read, adds a problem: a row and a message, never a gap.
enum class WalkKind : uint8_t { DirectoryRule, DirectoryPaths, TextPair, BinaryPair, Problem };

[[nodiscard]] inline bool IsPairKind(WalkKind kind) {
    return kind == WalkKind::TextPair || kind == WalkKind::BinaryPair;
}

struct WalkEntry {
    WalkKind Kind = WalkKind::DirectoryRule;
    // The old and new side as shown: both paths of a pair or of a directory
    // pair, or the dash rule twice. A problem names its path in OldText.
    std::string OldText;
    std::string NewText;
    // A pair: the file system's names of its files, as listed, so each file
    // is its own even where names show alike. A problem: its path's.
    std::string OldNative;
    std::string NewNative;
    int Error = 0;  // a problem: the errno of listing or resolving its path

    [[nodiscard]] bool IsPair() const { return IsPairKind(Kind); }
    [[nodiscard]] platform::FilePath OldFile() const { return {OldText, OldNative}; }
    [[nodiscard]] platform::FilePath NewFile() const { return {NewText, NewNative}; }
};

class WalkEntries {
  public:
    // Read in walk order, each entry made whole as it is reached.
    class Iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = WalkEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = WalkEntry;

        Iterator(const WalkEntries& entries, size_t at) : entries_(&entries), at_(at) {}
        WalkEntry operator*() const { return (*entries_)[at_]; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

      private:
        const WalkEntries* entries_;
        size_t at_;
    };

    [[nodiscard]] size_t size() const { return s_ ? s_->items.size() : 0; }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] WalkEntry operator[](size_t i) const;
    [[nodiscard]] Iterator begin() const { return {*this, 0}; }
    [[nodiscard]] Iterator end() const { return {*this, size()}; }

    [[nodiscard]] WalkKind Kind(size_t i) const { return s_->items[i].kind; }
    // The pairs among the entries: how many, and the entry of the k-th.
    [[nodiscard]] size_t PairCount() const { return s_ ? s_->pairs.size() : 0; }
    [[nodiscard]] size_t PairEntry(size_t k) const { return s_->pairs[k]; }
    // A pair's two files, written over old and new (their room is reused).
    void PairFiles(size_t i, platform::FilePath& oldFile, platform::FilePath& newFile) const;
    // A pair's files as file system names, old then new.
    [[nodiscard]] std::string OldNative(size_t i) const;
    [[nodiscard]] std::string NewNative(size_t i) const;

    // What a walk adds. A folder pair is told once, before its rows and files.
    void SetRule(std::string dash) { Mutable().rule = std::move(dash); }
    void AddFolderPair(const platform::FilePath& oldDir, const platform::FilePath& newDir);
    void AddRule() { Mutable().items.push_back(Item{.kind = WalkKind::DirectoryRule}); }
    void AddFolderRow();
    // A file of the folder pair told last, named by its listing entry.
    void AddPair(const platform::DirEntry& file, bool binary);
    void AddProblem(const platform::FilePath& path, int error);

  private:
    static constexpr uint32_t kNoFolder = UINT32_MAX;
    struct Item {
        WalkKind kind = WalkKind::DirectoryRule;
        bool nativeIsShown = true;  // the name's native bytes are its shown ones
        uint32_t folder = kNoFolder;
        int error = 0;
        // A pair's name, or a problem's path: shown bytes, then native ones
        // unless they are the same.
        size_t text = 0;
        uint32_t shownSize = 0;
        uint32_t nativeSize = 0;
    };
    // A folder pair's paths; a native form is kept only where it is not the
    // shown one (a deep tree's paths are long).
    struct Folders {
        std::string oldShown, oldNative;
        std::string newShown, newNative;
        [[nodiscard]] const std::string& OldNative() const {
            return oldNative.empty() ? oldShown : oldNative;
        }
        [[nodiscard]] const std::string& NewNative() const {
            return newNative.empty() ? newShown : newNative;
        }
    };
    // Copies share it: a walk is written once, by its walker, and then only read.
    struct Storage {
        std::vector<Item> items;
        std::vector<size_t> pairs;  // the entry of each pair
        std::vector<Folders> folders;
        std::string names;
        std::string rule;
    };
    [[nodiscard]] std::string_view Shown(const Item& item) const {
        return std::string_view(s_->names).substr(item.text, item.shownSize);
    }
    [[nodiscard]] std::string_view Native(const Item& item) const {
        return item.nativeIsShown ? Shown(item)
                                  : std::string_view(s_->names).substr(item.text + item.shownSize,
                                                                       item.nativeSize);
    }
    // The storage to write, of this walk's own.
    Storage& Mutable();
    void AddText(Item& item, std::string_view shown, std::string_view native);

    std::shared_ptr<Storage> s_;
};

}  // namespace pelmoraw
