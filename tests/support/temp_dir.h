// A scratch folder per test, removed afterwards, and whole-file reads and
// writes for the tests that use one.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace pelmoraw::testing {

// Writes the bytes as given, making missing parent folders first.
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The whole file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempDir {
  public:
    // Named by process and a running count: test processes run side by side
    // never share a folder. Kept short, as some tests see the path in
    // fixed-width output.
    explicit TempDir(std::string_view prefix = "pelmoraw-test-") {
        static int serial = 0;
        const std::string name =
            std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        root_ = std::filesystem::temp_directory_path() / name;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);  // left by an earlier process of this id
        std::filesystem::create_directories(root_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::string Path(std::string_view name) const { return (root_ / std::string(name)).string(); }
    // Writes name (folders made as needed) and returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const {
        std::filesystem::path p = root_ / std::string(name);
        WriteFile(p, bytes);
        return p.string();
    }

  private:
    std::filesystem::path root_;
};

}  // namespace pelmoraw::testing
