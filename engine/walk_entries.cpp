/*
 * Builds the list of walk entries and turns single entries back into full paths. Adding goes
 * through Mutable, which makes sure the storage belongs to this list alone, and appends an item
 * that refers to its folder pair by index and to its name by offset. Reading joins folder and name
 * again on each call, so nothing joined is stored. A folder pair has to be added before the rows
 * and files that belong to it, since these take the index of the last one.
 */
#include "engine/walk_entries.h"

#include <stdexcept>

namespace pelmoraw {

namespace {

// dir + separator + name into out, reusing its room.
void JoinInto(std::string& out, std::string_view dir, std::string_view name) {
    // An empty dir still gets a separator: "" and "a.c" give "/a.c", while "src" and "src/" both
    // give "src/a.c".
    out.assign(dir);
    // 0x2F is never a trail byte, so a final '/' is always a separator.
    if (out.empty() || out.back() != platform::kPathSeparator) out += platform::kPathSeparator;
    out.append(name);
}

}  // namespace

// Copy on write: storage shared with another list is cloned before the first change, so the other
// list keeps what it had.
WalkEntries::Storage& WalkEntries::Mutable() {
    if (!s_)
        s_ = std::make_shared<Storage>();
    else if (s_.use_count() > 1)
        s_ = std::make_shared<Storage>(*s_);
    return *s_;
}

// Writes through s_ directly, so the caller must have called Mutable first. The name is kept as an
// offset because names may move its buffer as it grows.
void WalkEntries::AddText(Item& item, std::string_view shown, std::string_view native) {
    if (shown.size() > UINT32_MAX || native.size() > UINT32_MAX)
        throw std::length_error("walk entry name too long");
    std::string& names = s_->names;
    item.text = names.size();
    item.shownSize = static_cast<uint32_t>(shown.size());
    item.nativeIsShown = native == shown;
    names.append(shown);
    if (!item.nativeIsShown) {
        // The native bytes follow the shown ones: with text 10 and shownSize 3 they start at 13.
        item.nativeSize = static_cast<uint32_t>(native.size());
        names.append(native);
    }
}

void WalkEntries::AddFolderPair(const platform::FilePath& oldDir,
                                const platform::FilePath& newDir) {
    Folders& f = Mutable().folders.emplace_back();
    f.oldShown = oldDir.shown;
    f.newShown = newDir.shown;
    // An empty native string stands for "same as shown"; the Folders accessors fall back on that.
    if (oldDir.native != oldDir.shown) f.oldNative = oldDir.native;
    if (newDir.native != newDir.shown) f.newNative = newDir.native;
}

void WalkEntries::AddFolderRow() {
    Storage& s = Mutable();
    s.items.push_back(Item{.kind = WalkKind::DirectoryPaths,
                           .folder = static_cast<uint32_t>(s.folders.size() - 1)});
}

void WalkEntries::AddPair(const platform::DirEntry& file, bool binary) {
    Storage& s = Mutable();
    // Taken before the item is appended, so the size is the index the item will get.
    s.pairs.push_back(s.items.size());
    Item& item =
        s.items.emplace_back(Item{.kind = binary ? WalkKind::BinaryPair : WalkKind::TextPair,
                                  .folder = static_cast<uint32_t>(s.folders.size() - 1)});
    AddText(item, file.name, file.native);
}

void WalkEntries::AddProblem(const platform::FilePath& path, int error) {
    Item& item = Mutable().items.emplace_back(Item{.kind = WalkKind::Problem, .error = error});
    AddText(item, path.shown, path.native);
}

WalkEntry WalkEntries::operator[](size_t i) const {
    const Item& item = s_->items[i];
    WalkEntry e;
    e.Kind = item.kind;
    switch (item.kind) {
        case WalkKind::DirectoryRule:
            e.OldText = s_->rule;
            e.NewText = s_->rule;
            break;
        case WalkKind::DirectoryPaths:
            e.OldText = s_->folders[item.folder].oldShown;
            e.NewText = s_->folders[item.folder].newShown;
            break;
        case WalkKind::TextPair:
        case WalkKind::BinaryPair: {
            platform::FilePath oldFile, newFile;
            PairFiles(i, oldFile, newFile);
            e.OldText = std::move(oldFile.shown);
            e.OldNative = std::move(oldFile.native);
            e.NewText = std::move(newFile.shown);
            e.NewNative = std::move(newFile.native);
            break;
        }
        case WalkKind::Problem:
            e.OldText = std::string(Shown(item));
            e.OldNative = std::string(Native(item));
            e.Error = item.error;
            break;
    }
    return e;
}

// For pair entries only: other kinds may carry kNoFolder, which is no valid index into folders.
void WalkEntries::PairFiles(size_t i, platform::FilePath& oldFile,
                            platform::FilePath& newFile) const {
    const Item& item = s_->items[i];
    const Folders& f = s_->folders[item.folder];
    JoinInto(oldFile.shown, f.oldShown, Shown(item));
    JoinInto(oldFile.native, f.OldNative(), Native(item));
    JoinInto(newFile.shown, f.newShown, Shown(item));
    JoinInto(newFile.native, f.NewNative(), Native(item));
}

std::string WalkEntries::OldNative(size_t i) const {
    const Item& item = s_->items[i];
    std::string out;
    JoinInto(out, s_->folders[item.folder].OldNative(), Native(item));
    return out;
}

std::string WalkEntries::NewNative(size_t i) const {
    const Item& item = s_->items[i];
    std::string out;
    JoinInto(out, s_->folders[item.folder].NewNative(), Native(item));
    return out;
}

}  // namespace pelmoraw
