#pragma once
// The read loop both systems share, behind readRegularFile.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/os/files.h"

namespace pintaluz::os::detail {

// Reads an open file to its end, no further than maxBytes. The size is a
// hint: the file may grow or shrink while read, and what the reads return,
// up to the end, is the file; one byte past the limit is enough to know there
// is more. readSome(buffer, room) gives the bytes read, 0 at the end, or a
// negative number on a failure.
template <class ReadSome>
FileBytes readBounded(std::uint64_t sizeHint, std::size_t maxBytes, ReadSome readSome) {
    FileBytes out;
    try {
        const std::size_t cap = maxBytes + 1;
        out.bytes.resize(std::size_t(std::min<std::uint64_t>(sizeHint, maxBytes)) + 1);
        std::size_t got = 0;
        for (;;) {
            if (got == out.bytes.size()) {
                if (got >= cap) break;
                out.bytes.resize(std::min(cap, got + std::max<std::size_t>(got / 2, 4096)));
            }
            const std::ptrdiff_t n = readSome(out.bytes.data() + got, out.bytes.size() - got);
            if (n < 0) return {{}, FileError::ReadFailed};
            if (n == 0) break;
            got += std::size_t(n);
        }
        out.cut = got > maxBytes;
        out.bytes.resize(out.cut ? maxBytes : got);
    } catch (const std::bad_alloc&) {
        return {{}, FileError::ReadFailed};
    }
    return out;
}

}  // namespace pintaluz::os::detail
