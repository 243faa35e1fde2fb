// «Imprimir…»: the drawing alone, scaled to fit the page with its
// proportions, the child's name and the date under it. Printed to PDF, the
// page is seen as poppler renders it and compared with pintaluz-lote's
// picture of the same lines.
#include <QDate>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest/QTest>
#include <sstream>

#include "batch/batch.h"
#include "platform/design.h"
#include "platform/picture_files.h"
#include "platform/qt/text.h"
#include "platform/texts.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::StartedWindow;

const std::vector<std::string> kLines = {"COR 4", "GROSSURA 3", "ARVORE 6", "COR 12", "DIREITA 135", "FRENTE 150"};

// A unit or two apart, as a renderer's rounding leaves a colour.
bool Near(QRgb got, std::uint32_t want) {
    const int r = int((want >> 16) & 0xFF), g = int((want >> 8) & 0xFF), b = int(want & 0xFF);
    return std::abs(qRed(got) - r) <= 2 && std::abs(qGreen(got) - g) <= 2 && std::abs(qBlue(got) - b) <= 2;
}

// pintaluz-lote's picture of kLines in a window of `outer` logical pixels.
PixelImage LotePicture(const QString& folder, QSize outer, const std::string& name) {
    BatchOptions o;
    o.userName = name;
    o.windowWidth = outer.width();
    o.windowHeight = outer.height();
    o.folder = folder.toStdString();
    o.output = (folder + "/lote.bmp").toStdString();
    std::string script;
    for (const std::string& l : kLines) script += l + "\n";
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(runBatch(o, in, out, err), 0) << err.str();
    PixelImage picture(1, 1);
    const Canvas::Result r = readBmp(*o.output, picture);
    EXPECT_TRUE(r.ok) << r.message;
    return picture;
}

TEST(Print, TheDrawingFillsThePageWidthWithItsProportionsAndTheFooterUnderIt) {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftoppm.isEmpty() || pdftotext.isEmpty()) << "poppler-utils is needed";
    StartedWindow w;
    for (const std::string& l : kLines) {
        QTest::keyClicks(&w->commandBox(), QString::fromStdString(l));
        QTest::keyClick(&w->commandBox(), Qt::Key_Return);
        ASSERT_TRUE(RunUntil([&] { return !w->session().busy(); }));
    }
    const QString pdf = w.folder.filePath("desenho.pdf");
    for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(int(orientation));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(orientation);
        w->printDrawing(printer);

        // 400 dots an inch: a canvas pixel is five to seven of the page's,
        // more than the renderer's smoothing blurs at a block's edges.
        const QString png = w.folder.filePath("pagina");
        ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", "400", "-png", "-singlefile", pdf, png}), 0);
        const QImage page(png + ".png");
        ASSERT_FALSE(page.isNull());
        // The picture: the box of the canvas's background (its corners are
        // bare in this drawing).
        const std::uint32_t bg = (std::uint32_t(design::kBackground.r) << 16) |
                                 (std::uint32_t(design::kBackground.g) << 8) | design::kBackground.b;
        int left = page.width(), top = page.height(), right = -1, bottom = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (Near(page.pixel(x, y), bg)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        const QRect box(QPoint(left, top), QPoint(right, bottom));
        ASSERT_FALSE(box.isEmpty());
        const double kx = double(box.width()) / design::kCanvasWidth, ky = double(box.height()) / design::kCanvasHeight;
        // The proportions kept to within a page pixel; the page's width or
        // its height all but filled.
        EXPECT_NEAR(kx, ky, 1.5 / design::kCanvasHeight * ky + 0.01);
        EXPECT_GT(std::max(double(box.width()) / page.width(), double(box.height()) / page.height()), 0.75);
        EXPECT_GE(kx, 4.0);

        // At each block's middle the page has the canvas pixel's colour: a
        // renderer's smoothing of an enlarged picture changes only its
        // blocks' edges, and its rounding a unit or two. A picture stored
        // lossily (JPEG) is off by several near every line.
        const PixelImage want = LotePicture(w.folder.path(), w->frameGeometry().size(), "Ana");
        int off = 0;
        for (int y = 0; y < design::kCanvasHeight; ++y)
            for (int x = 0; x < design::kCanvasWidth; ++x) {
                const QRgb got = page.pixel(box.left() + int((x + 0.5) * kx), box.top() + int((y + 0.5) * ky));
                if (!Near(got, want.pixel(x, y))) ++off;
            }
        EXPECT_EQ(off, 0) << "canvas pixels whose block's middle differs";

        // Under the picture, the footer, and nothing else on the page.
        int inkBelow = 0;
        for (int y = box.bottom() + 1; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) ++inkBelow;
        EXPECT_GT(inkBelow, 50);
        QProcess text;
        text.start(pdftotext, {pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(20000));
        const QDate d = QDate::currentDate();
        EXPECT_EQ(QString::fromUtf8(text.readAllStandardOutput()).trimmed(),
                  qtText(texts::printFooter("Ana", d.day(), d.month(), d.year())));
    }
}

}  // namespace
}  // namespace pintaluz
