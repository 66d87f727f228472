// A scratch folder per test, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace pelmoraw::testing {

// Pid and serial together keep folder names apart, both between test processes and between objects
// in one process.
class TempDir {
  public:
    TempDir() {
        static int serial = 0;
        path_ =
            std::filesystem::temp_directory_path() /
            ("pelmoraw-settings-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, under the feet of the first owner.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes the bytes as given and returns the file's path.
    std::string Write(std::string_view name, std::string_view bytes) const {
        std::filesystem::path p = path_ / std::string(name);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned.
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return p.string();
    }
    std::string Path(std::string_view name) const { return (path_ / std::string(name)).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace pelmoraw::testing
