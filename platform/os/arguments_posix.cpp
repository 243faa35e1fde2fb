/*
 * Passes argv on unchanged, without the program's name, and leaves the console alone.
 */
#include "platform/os/arguments.h"

namespace pintaluz::os {

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void useUtf8Console() {}

}  // namespace pintaluz::os
