// The main window as designed: caption, frame, sizes and places, font,
// icon, the menu bar as a reference card.
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "engine/commands.h"
#include "shell/screen_fit.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::StartedWindow;

TEST(Window, DesignValues) {
    StartedWindow w;
    EXPECT_EQ(w->objectName(), "Logo");
    EXPECT_EQ(w->windowTitle(), "Pintaluz");

    // Maximising is the one button left out, although the frame can still be dragged larger.
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(w->minimumSize(), w->maximumSize()) << "the frame is resizable";
    // Other tests rely on this: they take the opening size as the lower limit for resizing.
    EXPECT_EQ(w->minimumSize(), w->size()) << "it opens at its design size, the smallest it can be";

    // The client area is the canvas below the menu bar, at its design place.
    CanvasView& canvas = w->canvasView();
    EXPECT_EQ(canvas.size(), QSize(614, 408));
    const QPoint screenCorner = w->screen()->geometry().topLeft();
    // Measured from the screen's own corner, so it also holds on a screen that does not start at
    // 0,0.
    EXPECT_EQ(canvas.mapToGlobal(QPoint(0, 0)) - screenCorner, QPoint(14, 41));

    CommandBoxEdit& box = w->commandBox();
    EXPECT_EQ(box.parentWidget(), &canvas);
    // Larger than the space it has: it ends at row 384 + 41 = 425, but the canvas is 408 high, so
    // only its top 24 rows show. It is also 3 pixels wider than the canvas.
    EXPECT_EQ(box.geometry(), QRect(0, 384, 617, 41));
    EXPECT_TRUE(box.alignment() & Qt::AlignTop) << "the text shows in the part of the box above the window's edge";
    EXPECT_TRUE(box.font().bold());
    // The size is fractional, so it is compared within a tolerance instead of exactly.
    EXPECT_NEAR(box.font().pointSizeF(), 7.8, 0.01);
    EXPECT_EQ(box.font().styleHint(), QFont::SansSerif);

    HelpObject& help = w->helpObject();
    EXPECT_EQ(help.objectName(), "OLE1");
    EXPECT_EQ(help.parentWidget(), &canvas) << "over the canvas";
    // Lies wholly inside the canvas: its right end is 568 + 41 = 609 of 614.
    EXPECT_EQ(help.geometry(), QRect(568, 0, 41, 33));

    // The command box comes first in the tab order, the help object second.
    EXPECT_EQ(box.nextInFocusChain(), &help);
}

TEST(Window, StartsWithTheDesignColourAndTheArrowAtTheOrigin) {
    StartedWindow w;
    const QImage shown = w->canvasView().grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(192, 255, 255));
    EXPECT_EQ(QColor(shown.pixel(500, 300)), QColor(192, 255, 255));

    const Engine& e = w->engine();
    EXPECT_EQ(e.state.penColor, (Rgb{0, 0, 0}));
    EXPECT_EQ(e.state.backgroundColor, (Rgb{255, 255, 255})) << "remembered white, while the canvas shows its own colour";
    EXPECT_EQ(w->host().pixelCanvas().background(), (Rgb{192, 255, 255}));
    // The arrow's tip, ten pixels above the origin, in the window-text colour.
    const QPoint tip(int(e.state.originX), e.state.originY - 10);
    EXPECT_EQ(QColor(shown.pixel(tip)), QColor(0, 0, 0));
    EXPECT_FALSE(e.turtle()[0].visible);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(e.turtle()[std::size_t(i)].visible);
}

TEST(Window, ControlsKeepTheirPlacesWhenResized) {
    StartedWindow w;
    w->resize(900, 700);
    // The canvas gets its new size through events, so wait for it. Without the wait the grab below
    // could still have the old size, and the sample points would fall outside it.
    ASSERT_TRUE(testing::RunUntil([&] { return w->canvasView().width() > 614; }));
    EXPECT_EQ(w->commandBox().geometry(), QRect(0, 384, 617, 41));
    EXPECT_EQ(w->helpObject().geometry(), QRect(568, 0, 41, 33));
    // Beyond the design size the canvas shows its background colour, also
    // after the colour has changed.
    QImage shown = w->canvasView().grab().toImage();
    // Column 800 is right of the 614 design columns, and row 600 below is under the 408 design
    // rows, so each point tests one direction.
    EXPECT_EQ(QColor(shown.pixel(800, 100)), QColor(192, 255, 255));
    EXPECT_EQ(QColor(shown.pixel(300, 600)), QColor(192, 255, 255));
    // Goes straight to the engine, past the command box. The next grab paints the widget anew, so
    // no wait is needed.
    Fundo(w->engine(), 14);
    shown = w->canvasView().grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(800, 100)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(shown.pixel(850, 650)), QColor(255, 255, 0));
}

TEST(Window, CannotBeMadeSmallerThanTheDesign) {
    StartedWindow w;
    const QSize design = w->size();
    // The first size is too small both ways, the second only in height, the third only in width,
    // so each limit is also tried alone.
    for (const QSize asked : {QSize(300, 200), QSize(900, 100), QSize(100, 900)}) {
        w->resize(asked);
        // Lets a correction that comes through events take effect before the size is read.
        QCoreApplication::processEvents();
        EXPECT_GE(w->width(), design.width()) << asked.width() << "x" << asked.height();
        EXPECT_GE(w->height(), design.height()) << asked.width() << "x" << asked.height();
        // The command box and the help object stay in sight.
        const QRect shown = w->canvasView().rect();
        EXPECT_GE(w->canvasView().height(), 408);
        // The box starts at row 384, and 384 + 23 = 407 is the last row of a canvas 408 high. The
        // whole box cannot be asked for, since it reaches below the edge by design.
        EXPECT_TRUE(shown.contains(w->commandBox().geometry().topLeft() + QPoint(0, 23)));
        EXPECT_TRUE(shown.contains(w->helpObject().geometry()));
    }
}

TEST(Window, TheScaleIsLoweredByWholeStepsUntilTheWindowFits) {
    // In logical pixels; multiplied by the ratio it gives the device pixels the screen must hold.
    const QSize window(614, 427);
    struct Case {
        QSize screen;  // device pixels
        double ratio, expected;
    };
    // Each step takes 1 off the ratio. At 3 the window needs 1842 x 1281, too tall for 1920 x
    // 1080, but at 2 it needs 1228 x 854 and fits. From 2.5 the next step is 1.5, so the fraction
    // is kept. From 1.5 a full step would give 0.5, so the result is held at 1. The last two cases
    // differ by one pixel of width: 1228 is just enough for ratio 2, 1227 is not.
    const std::vector<Case> cases = {
        {{1280, 800}, 2, 1},      // 1228 x 854 would not fit
        {{2560, 1600}, 2, 2},
        {{2560, 1600}, 3, 3},
        {{1920, 1080}, 3, 2},     // by one step, not straight to 1
        {{1600, 1000}, 2.5, 1.5},
        {{1280, 600}, 1.5, 1},    // never below 1
        {{640, 480}, 1, 1},       // too small even at 1: the design stays
        {{640, 480}, 0.75, 0.75}, // never raised
        {{1228, 854}, 2, 2},      // exactly fits
        {{1227, 854}, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittingPixelRatio(window, c.screen, c.ratio), c.expected)
            << c.screen.width() << "x" << c.screen.height() << " at " << c.ratio;
    EXPECT_EQ(MainWindow::designSize().width(), 614);
    // Only a lower bound, since the height of a menu bar depends on the style and the font.
    EXPECT_GT(MainWindow::designSize().height(), 408) << "the menu bar over the canvas";
}

TEST(Window, IconHasTheSmallAndLargeImages) {
    StartedWindow w;
    const QIcon icon = w->windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32}) {
        const QList<QSize> sizes = icon.availableSizes();
        // Asks for an image of exactly this size in the icon, so that a scaled copy of the other
        // one cannot pass.
        ASSERT_TRUE(sizes.contains(QSize(size, size))) << size;
        // A fixed format with alpha, so that the corner's transparency and the exact colours can
        // be read.
        const QImage img = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(size, size));
        // A transparent margin, a black square, a white figure on it.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << size;
        int white = 0, black = 0;
        // Leaves out the outermost ring of pixels, which belongs to the margin. Inside it each
        // pixel must be fully opaque black or white, so a smoothed grey edge fails.
        for (int y = 1; y < size - 1; ++y)
            for (int x = 1; x < size - 1; ++x) {
                const QRgb p = img.pixel(x, y);
                if (p == qRgb(255, 255, 255)) ++white;
                else if (p == qRgb(0, 0, 0)) ++black;
                else ADD_FAILURE() << "pixel " << x << "," << y << " of the " << size << " image";
            }
        // The bounds grow with the image: the small one needs more than 16 white pixels among its
        // 14 x 14 inner ones, and more black than white.
        EXPECT_GT(white, size) << size;
        EXPECT_GT(black, white) << size;
    }
}

// Without entries it stands for a plain item of the bar, and the name is that action's. With
// entries the name belongs to the drop-down menu instead.
struct ExpectedMenu {
    const char* name;
    const char* caption;
    std::vector<std::pair<const char*, const char*>> entries;
};

TEST(Window, MenuBarIsTheReferenceCard) {
    const std::vector<ExpectedMenu> expected = {
        {"mnuComandos",
         "&Comandos - I",
         {{"mnuFrente", "FRENTE n (F)"},        {"mnuVoltar", "VOLTAR n (V)"},
          {"mnuPular", "PULAR n1, n2"},         {"mnuEsquerda", "ESQUERDA g (E)"},
          {"mnuDireita", "&DIREITA g (D)"},     {"mnuCirculoe", "CIRCULOE n (CE)"},
          {"mnuCirculod", "CIRCULOD n (CD)"},   {"mnuArcoe", "ARCOE r,g"},
          {"mnuArcod", "ARCOD r,g"},            {"mnuGirarface", "GIRARFACE g (GF)"},
          {"mnuLimpar", "LIMPAR (L)"},          {"mnuApagar", "APAGAR"},
          {"mnuLimparsem", "LIMPARSEM (LS)"},   {"mnuInicio", "INICIO (I)"},
          {"mnuMoversem", "MOVERSEM (MS)"},     {"mnuInvisivel", "INVISIVEL (INV)"},
          {"mnuVisivel", "VISIVEL (VIS)"},      {"mnuMover", "MOVER n1,n2"},
          {"mnuCoratual", "CORATUAL (CA)"},     {"mnuCor", "COR n"},
          {"mnuFundo", "FUNDO (FD)"},           {"mnuInvertercor", "INVERTERCOR (IC)"},
          {"mnuGrossura", "GROSSURA (G)"},      {"mnuRadiano", "RADIANO g"},
          {"mnuGrau", "GRAU r"}}},
        {"mnuComandos2",
         "Comandos - II",
         {{"mnuEspiral", "ESPIRAL g (ESP)"},    {"mnuArvore", "ARVORE"},
          {"mnuTriangulod", "TRIANGULOD (TD)"}, {"mnuTrianguloe", "TRIANGULOE (TE)"},
          {"mnuRetangulod", "RETANGULOD (RD)"}, {"mnuRetanguloe", "RETANGULOE (RE)"},
          {"mnuQuadradod", "QUADRADOD (QD)"},   {"mnuQuadradoe", "QUADRADOE (QE)"},
          {"mnuSalvar", "SALVAR nome"},         {"mnuAbrir", "ABRIR nome"}}},
        {"mnuSep", ".", {}},
        {"mnuAjuda",
         "&Ajuda",
         {{"mnuSintaxe", "&Sintaxe dos comandos"}, {"mnuAbout", "&Informações sobre os autores"}}},
        {"mnuAula",
         "A&ula",
         {{"mnuVelocidadeRapida", "Velocidade: &Rápida"},
          {"mnuVelocidadeNormal", "Velocidade: &Normal"},
          {"mnuVelocidadeDevagar", "Velocidade: &Devagar"},
          {"mnuVelocidadePasso", "Velocidade: &Passo a passo"},
          {"mnuExemplos", "&Exemplos…"},
          {"mnuSalvarAula", "&Salvar aula…"},
          {"mnuAbrirAula", "A&brir aula…"},
          {"mnuLinhasAula", "&Linhas desta aula"},
          {"mnuImprimir", "&Imprimir…"},
          {"mnuTelaCheia", "&Tela cheia"},
          {"mnuProximoAluno", "Próximo &aluno"}}},
        {"mnuSair", "&Sair", {}},
    };
    StartedWindow w;
    const QList<QAction*> top = w->menuBar()->actions();
    ASSERT_EQ(top.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedMenu& m = expected[i];
        QAction* a = top[qsizetype(i)];
        EXPECT_EQ(a->text(), QString::fromUtf8(m.caption)) << m.name;
        QMenu* menu = a->menu();
        if (m.entries.empty()) {
            EXPECT_EQ(menu, nullptr) << m.name << " is an item of the bar itself";
            EXPECT_EQ(a->objectName(), m.name);
            continue;
        }
        ASSERT_NE(menu, nullptr) << m.name;
        EXPECT_EQ(menu->objectName(), m.name);
        const QList<QAction*> entries = menu->actions();
        ASSERT_EQ(entries.size(), qsizetype(m.entries.size())) << m.name;
        for (std::size_t j = 0; j < m.entries.size(); ++j) {
            EXPECT_EQ(entries[qsizetype(j)]->objectName(), m.entries[j].first);
            EXPECT_EQ(entries[qsizetype(j)]->text(), QString::fromUtf8(m.entries[j].second));
        }
    }
}

TEST(Window, ReferenceEntriesChangeNothing) {
    StartedWindow w;
    Engine& e = w->engine();
    Frente(e, 30);
    const TurtleState before = e.state;
    const Sprite arrow = e.turtle();
    const PixelImage picture = w->host().pixelCanvas().image();
    QWidget* focused = QApplication::focusWidget();
    int triggered = 0;
    for (const char* name : {"mnuComandos", "mnuComandos2"})
        for (QAction* a : w->findChild<QMenu*>(name)->actions()) {
            a->trigger();
            ++triggered;
        }
    w->findChild<QAction*>("mnuSep")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered, 35);
    EXPECT_EQ(e.state.posX, before.posX);
    EXPECT_EQ(e.state.posY, before.posY);
    EXPECT_EQ(e.state.heading, before.heading);
    EXPECT_EQ(e.state.penColor, before.penColor);
    EXPECT_EQ(e.state.userName, before.userName);
    for (std::size_t i = 0; i < arrow.size(); ++i) EXPECT_EQ(e.turtle()[i].x1, arrow[i].x1);
    EXPECT_TRUE(w->host().pixelCanvas().image() == picture);
    EXPECT_FALSE(w->helpObject().available());
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_TRUE(w->isVisible());
}

}  // namespace
}  // namespace pintaluz
