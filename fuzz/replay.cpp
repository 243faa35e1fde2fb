// fuzz_replay TARGET PATH...: every file under each PATH through the target's
// entry, as libFuzzer would run it. Fails at the first broken rule (abort) or
// sanitizer report.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/entries.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay interpreter|bmp|number PATH...\n");
        return 2;
    }
    const pintaluz::fuzz::Entry entry = pintaluz::fuzz::entryNamed(argv[1]);
    if (!entry) {
        std::fprintf(stderr, "unknown target: %s\n", argv[1]);
        return 2;
    }
    // The whole list is gathered before the first input runs, so sorting covers the files of all
    // the paths together.
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        const fs::path p = argv[i];
        if (fs::is_directory(p)) {
            for (const auto& f : fs::recursive_directory_iterator(p))
                if (f.is_regular_file()) files.push_back(f.path());
        } else if (fs::exists(p)) {
            files.push_back(p);
        }
    }
    // A folder is walked in no fixed order; sorting makes two runs over the same files replay them
    // in the same order.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The name is printed before the entry runs: a broken rule aborts the process, so the last
        // name on stderr is the input that broke it.
        std::fprintf(stderr, "%s (%zu bytes)\n", f.string().c_str(), bytes.size());
        entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
