// The settings reader on an arbitrary settings file: reading the compare
// defaults never fails, and the options it gives are safe to use.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/compare_options.h"
#include "settings/settings_reader.h"

namespace {

// The settings file lives in memory: one descriptor per process, rewritten
// for every input and read through its /proc name.
int MemoryFile() {
    static const int fd = ::memfd_create("pelmoraw-settings", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = MemoryFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0) return 0;
    if (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    pelmoraw::SettingsReader reader(path);
    pelmoraw::CompareOptions options;
    reader.ReadCompareDefaults(options);
    std::string filter, extension;
    reader.ReadFileFilters(filter, extension);
    // The numbers the engine reads from the options at each use.
    (void)options.DispWidth();
    (void)options.SplitColumn();
    return 0;
}
