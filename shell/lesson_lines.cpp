#include "shell/lesson_lines.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/text.h"
#include "platform/texts.h"

namespace pintaluz {

LessonLines::LessonLines(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLinhasAula"));
    setWindowTitle(qtText(texts::kLessonLinesTitle));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstLinhasAula"));
    list_->setWordWrap(true);
    list_->setUniformItemSizes(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_);
    resize(360, 420);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int i = list_->row(item);
        if (i >= 0 && std::size_t(i) < lines_.size() && onChosen) onChosen(lines_[std::size_t(i)]);
    });
}

void LessonLines::showLines(const std::vector<std::string>& lines, const std::vector<std::optional<std::string>>& hints) {
    // Most often one line more than before: the ones shown stay, so the
    // list does not jump while the child watches it.
    const bool grows = lines.size() >= lines_.size() && std::equal(lines_.begin(), lines_.end(), lines.begin());
    if (!grows) list_->clear();
    for (std::size_t i = grows ? lines_.size() : 0; i < lines.size(); ++i) {
        QString text = QStringLiteral("%1  %2").arg(i + 1).arg(fromCp1252(lines[i]));
        if (i < hints.size() && hints[i]) text += QStringLiteral("\n      ") + QString::fromStdString(*hints[i]);
        auto* item = new QListWidgetItem(text, list_);
        if (i < hints.size() && hints[i]) item->setForeground(QColor(150, 40, 0));
    }
    lines_ = lines;
    if (!lines_.empty()) list_->scrollToBottom();
}

void LessonLines::toggle() {
    if (isVisible()) {
        hide();
        return;
    }
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Beside the main window when there is room, always on its screen.
        const QRect free = screen->availableGeometry();
        QPoint at = main ? main->frameGeometry().topRight() + QPoint(8, 0) : free.topLeft();
        if (at.x() + width() > free.right()) at.setX(free.right() - width() - 20);
        move(std::max(at.x(), free.left()), std::max(at.y(), free.top()));
    }
    show();
}

}  // namespace pintaluz
