#include "platform/host.h"

namespace pintaluz {

std::string systemPath(std::string_view folder, std::string_view relative) {
#ifdef _WIN32
    constexpr char kSeparator = '\\';
    const auto endsInSeparator = [](char c) { return c == '/' || c == '\\'; };
#else
    constexpr char kSeparator = '/';
    const auto endsInSeparator = [](char c) { return c == '/'; };
#endif
    std::string path(folder);
    // No folder: the relative path alone, never one from the root.
    if (!path.empty() && !endsInSeparator(path.back())) path += kSeparator;
    for (char c : relative) path += c == '\\' ? kSeparator : c;
    return path;
}

}  // namespace pintaluz
