#include "platform/drawing_names.h"

#include <cstdint>

namespace pintaluz {
namespace {

std::string firstFree(std::string_view base, std::uint64_t from, const NameTaken& taken) {
    for (std::uint64_t n = from;; ++n) {
        std::string name = std::string(base) + std::to_string(n);
        if (!taken(name)) return name;
    }
}

}  // namespace

std::string freeDrawingName(const NameTaken& taken) { return firstFree("DESENHO", 1, taken); }

std::string freeImportName(std::string_view base, const NameTaken& taken) {
    if (!taken(std::string(base))) return std::string(base);
    return firstFree(base, 2, taken);
}

}  // namespace pintaluz
