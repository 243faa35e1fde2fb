// The interpreter tests run in the environment's locale, as the program
// does once Qt has started: parsing must not follow it. With
// --regenerate-golden the golden-image tests write their pictures instead
// of comparing them.

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace pintaluz::testing {
bool gRegenerateGolden = false;
}

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--regenerate-golden") == 0) pintaluz::testing::gRegenerateGolden = true;
        else argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
