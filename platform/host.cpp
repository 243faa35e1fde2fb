#include "platform/host.h"

#include "platform/os/files.h"

namespace pintaluz {

std::string Host::pathInFolder(std::string_view relative) const { return os::pathInFolder(appFolder(), relative); }

std::vector<std::string> Host::savedDrawings(std::string_view relative) const {
    constexpr std::string_view kExtension = ".bmp";
    std::vector<std::string> names;
    const std::string folder = relative.empty() ? appFolder() : pathInFolder(relative);
    for (std::string& file : os::regularFilesIn(folder))
        if (file.size() > kExtension.size() && file.compare(file.size() - kExtension.size(), kExtension.size(), kExtension) == 0)
            names.push_back(file.substr(0, file.size() - kExtension.size()));
    return names;
}

}  // namespace pintaluz
