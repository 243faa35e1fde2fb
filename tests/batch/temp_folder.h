#pragma once
// The scratch folder of the other tests, with files as text: the batch tests
// compare what pintaluz-lote writes with strings.

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace pintaluz::testing {

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<unreadable>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeText(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace pintaluz::testing
