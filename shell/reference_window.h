#pragma once
// The command reference in a window of our own: the text of Logo.txt,
// read-only, with a search field. Not modal: the child can keep drawing
// with it open beside the main window.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pintaluz {

class ReferenceWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ReferenceWindow(QWidget* parent = nullptr);

    // Shows it, or brings it to the front, with the keyboard in the search field.
    void present();

    QPlainTextEdit& text() { return *text_; }
    QLineEdit& search() { return *search_; }
    QLabel& searchResult() { return *result_; }

    // Finds the search text after (or before) the current match, wrapping
    // around; letters match whatever their case and accents.
    bool findNext(bool backwards = false);

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchChanged();
    void showFound(bool found);

    QPlainTextEdit* text_;
    QLineEdit* search_;
    QLabel* result_;
};

}  // namespace pintaluz
