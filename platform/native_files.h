// File operations on the file system's own (UTF-8) path names, for programs
// that work in native paths rather than code page 932: copying, deleting,
// folders, free space and whether a running program holds a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelmoraw::platform {

// What a path names, without following a symbolic link: a link is Link
// whatever it points to, so walking a tree never leaves it through one.
enum class EntryKind { Missing, File, Directory, Link, Other };
[[nodiscard]] EntryKind GetEntryKind(const std::string& path);

// True when path is a directory or a link to one.
[[nodiscard]] bool IsDirectory(const std::string& path);

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::Missing;
};
// The entries of a folder without "." and "..", sorted by name bytes.
// False when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

enum class CopyStatus {
    Copied,             // also when source and destination are one file
    InUse,              // a running program executes the destination
    SourceFailed,       // the source is missing, a folder or unreadable
    NotRegular,         // the source is a pipe, a device or a socket
    DestinationFailed,  // the destination could not be written
};

// A copy made a piece at a time, so that a window's thread can answer
// between two pieces: source replaces destination whole. The bytes go to a
// temporary file beside it that is renamed over it once all are there, so a
// failure (or a copy left unfinished) leaves the old file, and a link at the
// destination is replaced, not written through. The copy gets the source's
// permission bits plus write access for its owner. Only a regular file is
// copied, and the source is never opened in a way that could wait (for a
// pipe's writer, a device).
class FileCopy {
  public:
    FileCopy(const std::string& source, const std::string& destination);
    // An unfinished copy takes its temporary file with it.
    ~FileCopy();
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;

    // Copies the next piece; false once the copy is over, Status() then
    // says how it ended.
    bool CopyPiece();
    [[nodiscard]] CopyStatus Status() const { return status_; }

  private:
    void Start(const std::string& source);
    // Ends the copy with status; what was written goes unless it is in place.
    void Stop(CopyStatus status);
    void Complete();

    std::string destination_;
    std::string temp_;
    int in_ = -1;
    int out_ = -1;
    unsigned mode_ = 0;
    bool done_ = false;
    CopyStatus status_ = CopyStatus::Copied;
};

// The whole copy at once.
CopyStatus CopyFileReplacing(const std::string& source, const std::string& destination);

// Removes a file or a symbolic link (never its target).
bool DeleteFileEntry(const std::string& path);
bool MakeDirectory(const std::string& path);
// Removes an empty folder.
bool RemoveDirectory(const std::string& path);

// True when a running process executes the file: such a file is held the way
// an open file is elsewhere, so it is neither overwritten nor deleted.
[[nodiscard]] bool IsFileInUse(const std::string& path);

// Bytes free to an unprivileged user on the file system that holds path (or
// its nearest existing parent folder); nullopt when none can be found.
[[nodiscard]] std::optional<std::uint64_t> FreeBytes(const std::string& path);

// An absolute folder as the file system reaches it: "." and ".." applied and
// each symbolic link among its existing folders followed; the parts that do
// not exist yet are taken as written. Ends in "/". nullopt when a link on
// the way cannot be followed (it dangles or loops) or the path is relative.
[[nodiscard]] std::optional<std::string> ResolvedFolder(const std::string& folder);

// True when the running user owns the file (a link followed).
[[nodiscard]] bool IsOwnedByUser(const std::string& path);

[[nodiscard]] bool IsSuperUser();
// The user's home folder, without a trailing separator.
[[nodiscard]] std::string HomeDirectory();
// Full path of the running executable; empty when it cannot be found.
[[nodiscard]] std::string RunningExecutablePath();
bool SetCurrentFolder(const std::string& path);

}  // namespace pelmoraw::platform
