#pragma once
// «Linhas desta aula»: the lines of this session, numbered, each with the
// hint it got, like a compiler's list of errors. Beside the main window and
// not modal; a click on a line hands it back to be typed again.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;

namespace pintaluz {

class LessonLines final : public QWidget {
    Q_OBJECT
public:
    explicit LessonLines(QWidget* parent = nullptr);

    // The session's lines (Windows-1252) and their hints (UTF-8), in order.
    void showLines(const std::vector<std::string>& lines, const std::vector<std::optional<std::string>>& hints);
    // Shows it beside the main window, or hides it when it shows.
    void toggle();

    QListWidget& list() { return *list_; }
    // A line was clicked: its text (Windows-1252).
    std::function<void(const std::string&)> onChosen;

private:
    QListWidget* list_;
    std::vector<std::string> lines_;
};

}  // namespace pintaluz
