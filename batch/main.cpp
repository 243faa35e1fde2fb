#include <iostream>

#include "batch/batch.h"
#include "platform/os/arguments.h"
#include "platform/os/files.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    pintaluz::os::useUtf8Console();
    pintaluz::os::ScriptFile in = pintaluz::os::ScriptFile::standardInput();
    return pintaluz::batchMain(pintaluz::os::utf8Arguments(argc, argv), pintaluz::sourceOf(in), std::cout, std::cerr);
}
