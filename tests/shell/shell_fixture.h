#pragma once
// What the shell's tests share: a window started as a script would start it,
// and a hand that answers the modal boxes as they open.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "shell/main_window.h"
#include "shell/script_typer.h"

inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

namespace pintaluz::testing {

// Runs the event loop until `done` holds; false if it never did. The limit
// only keeps a broken build from hanging, it measures nothing.
inline bool RunUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Answers each modal box as it opens, in order, and records what it showed.
class ModalHand : public QObject {
public:
    struct Seen {
        QString objectName;
        QString title;
        QString text;  // message text, or the prompt of an input box
        QStringList buttons;
    };
    using Answer = std::function<void(QWidget*)>;

    ModalHand() {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    void then(Answer a) { answers_.push_back(std::move(a)); }
    const std::vector<Seen>& seen() const { return seen_; }
    bool allAnswered() const { return next_ == answers_.size(); }

    static Answer typeName(QString name) {
        return [name](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(d, nullptr);
            d->setTextValue(name);
            d->accept();
        };
    }
    static Answer accept() {
        return [](QWidget* w) { static_cast<QDialog*>(w)->accept(); };
    }
    static Answer reject() {
        return [](QWidget* w) { static_cast<QDialog*>(w)->reject(); };
    }
    static Answer close() {
        return [](QWidget* w) { w->close(); };
    }

private:
    void poll() {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m == handled_) return;
        handled_ = m;
        Seen s{m->objectName(), m->windowTitle(), {}, {}};
        if (auto* box = qobject_cast<QMessageBox*>(m)) s.text = box->text();
        if (auto* in = qobject_cast<QInputDialog*>(m)) s.text = in->labelText();
        for (auto* b : m->findChildren<QAbstractButton*>())
            if (b->isVisible()) s.buttons << b->text();
        seen_.push_back(s);
        if (next_ < answers_.size()) {
            answers_[next_++](m);
        } else if (auto* d = qobject_cast<QDialog*>(m)) {
            d->reject();  // nobody expected it: close it so the test can fail instead of hanging
        }
    }

    QTimer timer_;
    QPointer<QWidget> handled_;
    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    std::vector<Seen> seen_;
};

// A started window, as `--nome NAME --sem-saudacao --pasta <temp>` makes it.
struct StartedWindow {
    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;

    explicit StartedWindow(QString name = QStringLiteral("Ana")) {
        StartOptions o;
        o.appFolder = folder.path();
        o.dataFolder = QCoreApplication::applicationDirPath();  // the build's own Logo.txt and picture
        o.name = name;
        o.greet = false;
        window = std::make_unique<MainWindow>(o);
        window->start();
        EXPECT_TRUE(RunUntil([this] { return window->startupDone(); }));
    }
    MainWindow& operator*() { return *window; }
    MainWindow* operator->() { return window.get(); }
};

// The script's lines from a file, typed by the window; true once the last has ended.
inline bool TypeScript(MainWindow& w, const QByteArray& text) {
    QTemporaryDir dir;
    QFile f(dir.filePath("linhas.txt"));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return false;
    f.close();
    ScriptReader reader(f.fileName());
    bool finished = false;
    QObject guard;  // the connection ends with the call
    QObject::connect(&w.typer(), &LineTyper::finished, &guard, [&] { finished = true; });
    w.typer().typeScript(reader);
    return RunUntil([&] { return finished; });
}

}  // namespace pintaluz::testing
