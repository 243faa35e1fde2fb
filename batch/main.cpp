/*
 * Prepares the console and streams, then returns batchMain's status as the exit code.
 */
#include <iostream>

#include "batch/batch.h"
#include "platform/os/arguments.h"

int main(int argc, char** argv) {
    // Must come before any input or output on the standard streams.
    std::ios::sync_with_stdio(false);
    pintaluz::os::useUtf8Console();
    return pintaluz::batchMain(pintaluz::os::utf8Arguments(argc, argv), std::cin, std::cout, std::cerr);
}
