#pragma once

// Where the kill tests find the helper programs they start: $BL_TEST_HELPERS when ctest sets it,
// else beside the running test program (run by hand, the helpers are built next to it).
#include <climits>
#include <cstdlib>
#include <string>

#include <unistd.h>

inline std::string HelperProgramPath(const std::string& name) {
    if (const char* dir = std::getenv("BL_TEST_HELPERS"); dir && *dir) return std::string(dir) + "/" + name;
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/')) + "/" + name;
}
