// The about box: its design, modal and built afresh, and the picture that
// shows on every move over the second credit line and goes over the box's
// own surface.
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>

#include "pintaluz/version.h"
#include "shell/about_box.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::ModalHand;
using testing::RunUntil;
using testing::StartedWindow;

// Fills a 41 by 57 picture, the size DesignValues expects of Image1, with one colour. The JPEG
// format is named outright, so the file's extension does not decide it. A failed save leaves only
// this helper: the failure is recorded, but the caller runs on.
void WritePicture(const QString& path, QColor colour) {
    QImage img(41, 57, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, "JPEG", 100));
}

// Samples one pixel, (20, 28) for a 41 by 57 picture. The pixmap must not be null, since an empty
// image has no pixel to read.
QColor Centre(const QPixmap& p) { return QColor(p.toImage().pixel(p.width() / 2, p.height() / 2)); }

// Every channel must differ by less than 12: 244 against 255 passes, 243 does not.
bool Near(QColor a, QColor b) {
    // JPEG moves colours a little.
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

// The folder is declared before the box, so it is destroyed after it and outlives every read the
// box makes from it.
struct OpenBox {
    QTemporaryDir dir;
    std::unique_ptr<AboutBox> box;
    explicit OpenBox(bool withPicture = true) {
        if (withPicture) WritePicture(joinPath(dir.path(), "logotavo.jpg"), Qt::red);
        box = std::make_unique<AboutBox>(dir.path(), QStringLiteral("/home/ana/Imagens/Pintaluz"));
        box->show();
        // Moves go through the window handle, which needs the box on the screen first. EXPECT is
        // used because ASSERT returns from its function and cannot stand in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    }
    // The point is in the box's own coordinates. Sent to the window and not to a child, the move
    // reaches whichever widget lies under it.
    void move(QPoint p) { QTest::mouseMove(box->windowHandle(), p); }
    bool showing() const { return !box->picture().isNull(); }
};

TEST(AboutBox, DesignValues) {
    OpenBox o;
    AboutBox& box = *o.box;
    EXPECT_EQ(box.objectName(), "frmAbout");
    EXPECT_EQ(box.windowTitle(), "Informações sobre o projeto");
    EXPECT_EQ(box.size(), QSize(333, 178))
        << "the design's box, a line for the drawings' folder, the version, the licence and OK";
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "the user cannot resize it";
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(box.isModal());

    const auto* image = box.findChild<QLabel*>("Image1");
    const auto* label2 = box.findChild<QLabel*>("Label2");
    const auto* label1 = box.findChild<QLabel*>("Label1");
    const auto* label3 = box.findChild<QLabel*>("Label3");
    const auto* version = box.findChild<QLabel*>("lblVersao");
    const auto* licence = box.findChild<QLabel*>("lblLicenca");
    const auto* ok = box.findChild<QPushButton*>("cmdOK");
    ASSERT_TRUE(image && label2 && label1 && label3 && version && licence && ok);
    EXPECT_EQ(image->geometry(), QRect(112, 32, 41, 57));
    EXPECT_EQ(label2->geometry(), QRect(0, 48, 329, 25));
    EXPECT_EQ(label1->geometry(), QRect(0, 8, 329, 25));
    EXPECT_TRUE(image->pixmap().isNull()) << "no picture until the pointer crosses the second line";
    EXPECT_EQ(label3->text(), "Os desenhos ficam em /home/ana/Imagens/Pintaluz");
    EXPECT_GE(label3->y(), image->geometry().bottom()) << "below the picture, which it must not hide";
    EXPECT_EQ(version->text(), QString("Versão ") + QString::fromUtf8(kVersion.data(), qsizetype(kVersion.size())) +
                                   " · © 2026 a equipe Pintaluz");
    EXPECT_EQ(licence->text(), "Software livre, licença GPL-3.0-or-later");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    // Each line below the one before it, OK below them all, all inside the box.
    EXPECT_GE(version->y(), label3->geometry().bottom());
    EXPECT_GE(licence->y(), version->geometry().bottom());
    EXPECT_GE(ok->y(), licence->geometry().bottom());
    EXPECT_TRUE(box.rect().contains(ok->geometry()));
    EXPECT_LE(ok->fontMetrics().horizontalAdvance(ok->text()) + 16, ok->width()) << "its text fits";
    for (const QLabel* l : {label1, label2, label3, version, licence}) {
        EXPECT_TRUE(l->alignment() & Qt::AlignHCenter);
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
    }
    EXPECT_TRUE(label1->text().contains("Pintaluz"));
    EXPECT_TRUE(label2->text().contains("equipe Pintaluz"));

    const QPointF offCentre = QRectF(box.frameGeometry()).center() - QRectF(box.screen()->availableGeometry()).center();
    EXPECT_LE(std::abs(offCentre.x()), 0.5);
    EXPECT_LE(std::abs(offCentre.y()), 0.5);
}

TEST(AboutBox, PictureShowsOverTheSecondLineAndGoesOverTheSurface) {
    OpenBox o;
    struct Step {
        const char* over;
        QPoint at;
        bool showing;
    };
    // The order matters, as each step starts from the state the last one left. (130, 82) lies on
    // Image1 below Label2, whose rows are 48 to 72: it shows a picture after Label2 was crossed,
    // and none once the surface has cleared it.
    const std::vector<Step> steps = {
        {"the surface", {5, 88}, false},
        {"Label2", {20, 60}, true},
        {"Label1", {20, 20}, true},
        {"Image1 above Label2", {130, 40}, true},
        {"Label2 where it lies over Image1", {130, 60}, true},
        {"Image1 below Label2", {130, 82}, true},
        {"the surface", {300, 88}, false},
        {"Image1 with no picture", {130, 82}, false},
        {"Label1 with no picture", {300, 20}, false},
        {"Label2 again", {310, 52}, true},
        {"the surface between the lines", {300, 40}, false},
    };
    for (const Step& s : steps) {
        o.move(s.at);
        EXPECT_EQ(o.showing(), s.showing) << "after a move over " << s.over;
    }
}

TEST(AboutBox, PictureIsReadAgainOnEveryMove) {
    OpenBox o;
    const QString path = joinPath(o.dir.path(), "logotavo.jpg");
    // Each move in this test goes one pixel further along Label2, because a move to where the
    // pointer already stands may not be delivered.
    o.move({20, 60});
    ASSERT_TRUE(o.showing());
    EXPECT_TRUE(Near(Centre(o.box->picture()), Qt::red));
    WritePicture(path, Qt::blue);
    o.move({21, 60});
    EXPECT_TRUE(Near(Centre(o.box->picture()), Qt::blue));
    // Gone or broken: no picture, and the box stays.
    QFile::remove(path);
    o.move({22, 60});
    EXPECT_FALSE(o.showing());
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xFF\xD8\xFF not really a picture");
    // Closing flushes the bytes, so the next move finds the broken file complete.
    broken.close();
    o.move({23, 60});
    EXPECT_FALSE(o.showing());
    EXPECT_TRUE(o.box->isVisible());
}

TEST(AboutBox, NoPictureFileShowsNothing) {
    OpenBox o(false);
    // This point on Label2 brings up the picture when the file exists, so only the missing file
    // can keep it empty.
    o.move({20, 60});
    EXPECT_FALSE(o.showing());
}

TEST(AboutBox, PathJoinsWithoutDoubledSeparators) {
    // The root already ends in a separator, so none is added; the folder below does not, and gets
    // one.
    EXPECT_EQ(joinPath("/", "logotavo.jpg"), "/logotavo.jpg");
    EXPECT_EQ(joinPath("/home/ana/pintaluz", "logotavo.jpg"), "/home/ana/pintaluz/logotavo.jpg");
}

TEST(AboutBox, ALongFolderLosesItsMiddleAndTheTipHoldsItAll) {
    // 103 characters in all, with the excess in the middle, so the label's opening words and the
    // last folder name can both survive the shortening.
    const QString folder = "/home/" + QString(80, 'a') + "/Imagens/Pintaluz";
    AboutBox box(QStringLiteral("/nada"), folder);
    const auto* line = box.findChild<QLabel*>("Label3");
    ASSERT_TRUE(line);
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
    EXPECT_TRUE(line->text().startsWith("Os desenhos ficam em")) << line->text().toStdString();
    EXPECT_TRUE(line->text().endsWith("Pintaluz")) << line->text().toStdString();
    EXPECT_EQ(line->toolTip(), folder);
}

TEST(AboutBox, OpensModallyFromTheMenuAndStartsAfreshEachTime) {
    // The window's own picture, and the folder its drawings go to.
    StartedWindow w;
    QAction* about = w->findChild<QAction*>("mnuAbout");
    // Both start false, so a handler that never runs or stops at an ASSERT fails the checks at the
    // end.
    bool firstShowed = false, secondEmpty = false;
    QString folderTip;
    ModalHand hand;
    hand.then([&](QWidget* m) {
        auto* box = qobject_cast<AboutBox*>(m);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        // Starting on the surface makes the move to Label2 a real change of place, wherever an
        // earlier test left the pointer.
        QTest::mouseMove(box->windowHandle(), {5, 88});
        QTest::mouseMove(box->windowHandle(), {20, 60});
        firstShowed = !box->picture().isNull();
        // Copied while the box is alive, since it is gone by the time the test compares it.
        folderTip = box->findChild<QLabel*>("Label3")->toolTip();
        box->close();
    });
    hand.then([&](QWidget* m) {
        auto* box = qobject_cast<AboutBox*>(m);
        ASSERT_NE(box, nullptr);
        // Checked before any move: a picture here could only have been carried over from the first
        // box.
        secondEmpty = box->picture().isNull();
        box->close();
    });
    // Each trigger must return only after its box has closed; the handlers answer in the order
    // they were queued.
    about->trigger();
    about->trigger();
    EXPECT_TRUE(hand.allAnswered());
    ASSERT_EQ(hand.seen().size(), 2u);
    EXPECT_EQ(hand.seen()[0].objectName, "frmAbout");
    EXPECT_TRUE(firstShowed) << "logotavo.jpg is read beside the program, not from the drawings' folder";
    EXPECT_TRUE(secondEmpty);
    EXPECT_EQ(folderTip, QDir::toNativeSeparators(w.folder.path()));
    EXPECT_EQ(w->findChild<AboutBox*>(), nullptr) << "closing it discards it";
}

// With no window manager there is no frame to close it by: OK, by click,
// Enter or Space, and Esc close it, and the command box has the keys again.
TEST(AboutBox, OkClosesItAndTheBoxHasTheKeysAgain) {
    const std::vector<std::pair<const char*, std::function<void(AboutBox&)>>> closings = {
        {"a click on OK", [](AboutBox& b) { QTest::mouseClick(b.findChild<QPushButton*>("cmdOK"), Qt::LeftButton); }},
        {"Enter", [](AboutBox& b) { QTest::keyClick(&b, Qt::Key_Return); }},
        {"Space on OK", [](AboutBox& b) { QTest::keyClick(b.findChild<QPushButton*>("cmdOK"), Qt::Key_Space); }},
        {"Esc", [](AboutBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }},
    };
    for (const auto& [label, close] : closings) {
        SCOPED_TRACE(label);
        StartedWindow w;
        bool closed = false;
        ModalHand hand;
        hand.then([&](QWidget* m) {
            auto* box = qobject_cast<AboutBox*>(m);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            close(*box);
            closed = !box->isVisible();
        });
        w->showAbout();
        EXPECT_TRUE(hand.allAnswered());
        EXPECT_TRUE(closed);
        EXPECT_EQ(w->focusWidget(), &w->commandBox());
    }
}

TEST(AboutBox, TheMainWindowTakesNoInputWhileItIsOpen) {
    StartedWindow w;
    // Starts true, so the test fails if the handler never runs.
    bool keysReachedTheBox = true;
    ModalHand hand;
    hand.then([&](QWidget* m) {
        const QString before = w->commandBox().QLineEdit::text();
        // The key goes to the window and not straight to the command box, because only that route
        // passes Qt's check for a modal window in front.
        QTest::keyClick(w->windowHandle(), Qt::Key_A, Qt::NoModifier);
        keysReachedTheBox = w->commandBox().QLineEdit::text() != before;
        m->close();
    });
    w->showAbout();
    EXPECT_FALSE(keysReachedTheBox);
}

}  // namespace
}  // namespace pintaluz
