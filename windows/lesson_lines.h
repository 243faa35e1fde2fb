#pragma once
// «Linhas desta aula»: the lines of this session, numbered, each with the
// hint it got. Beside the main window and not modal; a click on a line (or
// Enter) hands it back to be typed again.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pintaluz::win {

class LessonLinesWindow {
public:
    LessonLinesWindow(HWND owner, int scale);
    ~LessonLinesWindow();
    LessonLinesWindow(const LessonLinesWindow&) = delete;
    LessonLinesWindow& operator=(const LessonLinesWindow&) = delete;

    // The session's lines (Windows-1252) and their hints (UTF-8), in order;
    // cheap when nothing changed, so it may be called after every slice.
    void showLines(const std::vector<std::string>& lines, const std::vector<std::optional<std::string>>& hints);
    // Shows it beside its owner (made the first time), or hides it.
    void toggle();
    bool visible() const { return hwnd_ && ::IsWindowVisible(hwnd_); }
    HWND handle() const { return hwnd_; }
    // A line was chosen: its text (Windows-1252).
    std::function<void(const std::string&)> onChosen;

private:
    static LRESULT CALLBACK listProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void create();
    void choose();
    void fill(std::size_t from);

    HWND owner_;
    int scale_;
    HWND hwnd_ = nullptr, list_ = nullptr;
    HFONT font_ = nullptr;
    std::vector<std::string> lines_;
    std::vector<std::optional<std::string>> hints_;
};

}  // namespace pintaluz::win
