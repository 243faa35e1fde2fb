// One libFuzzer program; PINTALUZ_FUZZ_ENTRY names its entry.
#include "fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pintaluz::fuzz::PINTALUZ_FUZZ_ENTRY(data, size);
    return 0;
}
