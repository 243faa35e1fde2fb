/*
 * Joins a relative path to the application folder through os::pathInFolder.
 */
#include "platform/host.h"

#include "platform/os/files.h"

namespace pintaluz {

std::string Host::pathInFolder(std::string_view relative) const { return os::pathInFolder(appFolder(), relative); }

}  // namespace pintaluz
