#pragma once
// Large blocks of memory that a program fills once, front to back (the
// arrow's log in pintaluz-lote): where the system backs them with its large
// pages on request (Linux's transparent huge pages in "madvise" mode), each
// first touch of 2 MiB costs one fault instead of 512.

#include <cstddef>

namespace pintaluz::os {

// nullptr when there is no memory for it.
void* takeLargeBlock(std::size_t bytes);
void giveLargeBlock(void* block, std::size_t bytes);

}  // namespace pintaluz::os
