#include "platform/drawing_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pintaluz {
namespace {

NameTaken takenFrom(const std::set<std::string>& names) {
    return [&names](const std::string& n) { return names.count(n) > 0; };
}

struct FreeNameCase {
    const char* what;
    std::vector<std::string> taken;
    std::string drawing;      // what «Salvar» offers before leaving
    std::string importFoto;   // a picture brought in as FOTO
};

TEST(DrawingNames, TheFirstFreeNumberWithNoCeiling) {
    const auto upTo = [](const std::string& base, int last, bool bare) {
        std::vector<std::string> v;
        if (bare) v.push_back(base);
        for (int n = bare ? 2 : 1; n <= last; ++n) v.push_back(base + std::to_string(n));
        return v;
    };
    std::vector<std::string> gap = {"DESENHO1", "DESENHO3", "FOTO", "FOTO3"};
    std::vector<std::string> past999 = upTo("FOTO", 999, true);
    const std::vector<std::string> drawings = upTo("DESENHO", 1000, false);
    past999.insert(past999.end(), drawings.begin(), drawings.end());
    const FreeNameCase cases[] = {
        {"an empty folder", {}, "DESENHO1", "FOTO"},
        {"a gap is filled first", gap, "DESENHO2", "FOTO2"},
        {"past 999 and 1000", past999, "DESENHO1001", "FOTO1000"},
        // Names that only begin the same are other names.
        {"longer names", {"DESENHO10", "DESENHO1A", "FOTOS", "FOTO22"}, "DESENHO1", "FOTO"},
    };
    for (const FreeNameCase& c : cases) {
        const std::set<std::string> taken(c.taken.begin(), c.taken.end());
        EXPECT_EQ(freeDrawingName(takenFrom(taken)), c.drawing) << c.what;
        EXPECT_EQ(freeImportName("FOTO", takenFrom(taken)), c.importFoto) << c.what;
    }
}

}  // namespace
}  // namespace pintaluz
