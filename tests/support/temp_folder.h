#pragma once
// A fresh folder for one test, removed with everything in it at the end.
// Plain C++, for the tests that build without Qt.

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace pintaluz::testing {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        std::random_device seed;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("pintaluz-" + std::to_string(seed()) + "-" + std::to_string(counter++));
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string utf8() const {
        const std::u8string s = path_.u8string();
        return std::string(s.begin(), s.end());
    }

private:
    std::filesystem::path path_;
};

}  // namespace pintaluz::testing
