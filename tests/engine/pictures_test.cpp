#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "engine/commands.h"
#include "interpreter/dispatcher.h"
#include "platform/cp1252.h"
#include "platform/headless/headless_host.h"
#include "platform/design.h"
#include "platform/picture_files.h"
#include "platform/qt/image_canvas.h"
#include "tests/support/files.h"

namespace pintaluz {
namespace {

using testing::FileSizeLimit;
using testing::listing;
using testing::readAll;

const QString kFixtures = QStringLiteral(PINTALUZ_BMP_FIXTURES);
constexpr Rgb kDesign = design::kBackground;

// A program whose folder is <root>/<folder>, typed into key by key.
class Classroom {
public:
    explicit Classroom(const std::string& folder = "ESCOLA") {
        root.setAutoRemove(true);
        // The folder is made before the host is given its path. SALVAR does not create folders: a
        // missing one ends in a message.
        QDir(root.path()).mkdir(QString::fromStdString(folder));
        host.emplace(614, 408, root.path().toStdString() + "/" + folder);
        e.emplace(*host);
        startUp(*e);
    }
    // `keys` in UTF-8, as on the keyboard; each key is upper-cased as typed.
    void type(std::string_view keys) {
        // The text is converted to Windows-1252 first because upper-casing works on one byte at a
        // time, and ç or œ takes two bytes in UTF-8. The cast to an unsigned byte matters for such
        // letters: where char is signed, ç (0xE7) would otherwise be negative.
        std::string line;
        for (char c : cp1252::fromUtf8(keys)) line += char(upperCaseKey(std::uint8_t(c)));
        runLine(*e, line);
        finishFigure(*e);
    }
    QString path(const QString& relative) const { return root.filePath(relative); }
    // Refers to the live canvas. A test that needs the picture as it was must copy it before the
    // next command.
    const PixelImage& image() const { return host->pixelCanvas().image(); }
    const std::vector<std::string>& messages() const { return host->messages(); }

    // The order of these members matters. They are destroyed from last to first: the engine goes
    // before the host it was built on, and the temporary directory is removed last.
    QTemporaryDir root;
    std::optional<HeadlessHost> host;
    std::optional<Engine> e;
};

PixelImage filled(Rgb c) { return PixelImage(design::kCanvasWidth, design::kCanvasHeight, c.word()); }

PixelImage fileImage(const QString& path) {
    PixelImage img;
    const Canvas::Result r = readBmp(path.toStdString(), img);
    EXPECT_TRUE(r.ok) << r.message;
    return img;
}

// good_24bit.bmp at the top-left, the colour everywhere else.
PixelImage withFixture(Rgb background) {
    PixelImage img = filled(background);
    img.paste(fromQImage(QImage(kFixtures + "/good_24bit.bmp", "bmp")));
    return img;
}

// Everything a failed command must leave as it was.
struct Snapshot {
    explicit Snapshot(Classroom& c)
        : image(c.image()), picture(c.host->canvas().hasPicture()), state(c.e->state), turtle(c.e->turtle()) {}
    PixelImage image;
    bool picture;
    TurtleState state;
    Sprite turtle;
};

void expectUnchanged(const Snapshot& before, Classroom& c) {
    EXPECT_TRUE(c.image() == before.image) << "the canvas changed";
    EXPECT_EQ(c.host->canvas().hasPicture(), before.picture);
    EXPECT_EQ(c.e->state.posX, before.state.posX);
    EXPECT_EQ(c.e->state.posY, before.state.posY);
    EXPECT_EQ(c.e->state.heading, before.state.heading);
    EXPECT_EQ(c.e->state.penColor, before.state.penColor);
    EXPECT_EQ(c.e->state.backgroundColor, before.state.backgroundColor);
    for (std::size_t i = 0; i < 5; ++i) {
        const LineShape &a = before.turtle[i], &b = c.e->turtle()[i];
        EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.visible == b.visible &&
                    a.color == b.color && a.style == b.style)
            << "arrow line " << i << " changed";
    }
}

// --- Paths ----------------------------------------------------------------------

// The name is what follows the keyword, without the blanks in front and then
// one "\" or "/": always a file inside the folder, or in a sub-folder of it.
TEST(PicturePaths, AlwaysInsideTheFolder) {
    const struct {
        const char* typed;
        const char* file;  // relative to the folder that holds ESCOLA
    } cases[] = {
        {"salvar casa", "ESCOLA/CASA.bmp"},
        {"salvarcasa", "ESCOLA/CASA.bmp"},
        {"salvar\\casa", "ESCOLA/CASA.bmp"},
        {"salvar \\casa", "ESCOLA/CASA.bmp"},
        {"salvar   /casa", "ESCOLA/CASA.bmp"},
        {"salvar\\sub\\casa", "ESCOLA/SUB/CASA.bmp"},
        {"salvar sub/casa", "ESCOLA/SUB/CASA.bmp"},
        {"salvar  casa  ", "ESCOLA/CASA  .bmp"},  // blanks at the end are part of the name
        {"salvar casa velha", "ESCOLA/CASA VELHA.bmp"},
        {"SaLvAr Casa", "ESCOLA/CASA.bmp"},
        // 30 characters, the blank after the keyword counted; blanks beyond them are no part of the name.
        {"salvar abcdefghijklmnopqrstuvwxyz012", "ESCOLA/ABCDEFGHIJKLMNOPQRSTUVWXYZ012.bmp"},
        {"salvarabcdefghijklmnopqrstuvwxyz0123", "ESCOLA/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123.bmp"},
        {"salvar abcdefghijklmnopqrstuvwxyz012     ", "ESCOLA/ABCDEFGHIJKLMNOPQRSTUVWXYZ012.bmp"},
        {"salvar\\sub\\abcdefghijklmnopqrstuvw", "ESCOLA/SUB/ABCDEFGHIJKLMNOPQRSTUVW.bmp"},
        // Windows-1252 upper case, stored as UTF-8; œ and ÿ are where Latin-1 goes wrong.
        {"salvar maçã", "ESCOLA/MAÇÃ.bmp"},
        {"salvar œuvre ÿ", "ESCOLA/ŒUVRE Ÿ.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Classroom room;
        ASSERT_TRUE(QDir(room.path("ESCOLA")).mkdir("SUB"));
        const QStringList before = listing(room.root.path());
        room.type(c.typed);
        EXPECT_TRUE(room.messages().empty()) << room.messages().front();
        QStringList expected = before;
        expected << QString::fromUtf8(c.file);
        expected.sort();
        EXPECT_EQ(listing(room.root.path()), expected);

        // ABRIR with the same name text finds that file.
        room.type(std::string("abrir") + (c.typed + 6));
        EXPECT_TRUE(room.messages().empty()) << room.messages().front();
        EXPECT_TRUE(room.host->canvas().hasPicture());
    }
    // Written one way, found the other.
    Classroom room;
    room.type("salvar casa");
    room.type("abrir\\casa");
    EXPECT_TRUE(room.messages().empty()) << room.messages().front();
    EXPECT_TRUE(room.host->canvas().hasPicture());
}

TEST(PicturePaths, AnEmptyNameSavesAndOpensNothingAndSaysHow) {
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"salvar", "Falta o nome do desenho. Experimente: SALVAR CASA"},
        {"salvar    ", "Falta o nome do desenho. Experimente: SALVAR CASA"},
        {"salvar\\", "Falta o nome do desenho. Experimente: SALVAR CASA"},
        {"salvar /", "Falta o nome do desenho. Experimente: SALVAR CASA"},
        {"abrir", "Falta o nome do desenho. Experimente: ABRIR CASA"},
        {"abrir  \\", "Falta o nome do desenho. Experimente: ABRIR CASA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Classroom room;
        ASSERT_TRUE(QFile::copy(kFixtures + "/good_24bit.bmp", room.path("ESCOLA/FOTO.bmp")));
        room.type("abrir foto");
        room.type("f 50");
        // Hides the arrow so that showing it again would be noticed. A save that fails later, at
        // the file itself, does show the arrow; an empty name must be refused before that point.
        room.type("invisivel");
        ASSERT_TRUE(room.messages().empty()) << room.messages().front();
        const QStringList entries = listing(room.root.path());
        const Snapshot before(room);
        room.type(c.typed);
        ASSERT_EQ(room.messages().size(), 1u);
        EXPECT_EQ(room.messages()[0], c.message);
        expectUnchanged(before, room);  // the arrow stays hidden too
        EXPECT_EQ(listing(room.root.path()), entries);
    }
}

// A shared folder must keep a child's name inside it, whatever was typed:
// nothing is written or opened anywhere, and the message says why.
TEST(PicturePaths, NamesThatWouldLeaveTheFolderAreRefused) {
    const std::string kLeaves = "O nome do desenho não pode sair da pasta dos desenhos";
    const char* const names[] = {
        "..\\fora",  "../fora",      " ..\\fora",     "\\..\\fora", "sub\\..\\..\\fora", "sub/../../fora",
        "..",        "\\..",          "sub\\..",       "...\\fora",  ".. \\fora",      "sub\\. .\\fora",
        "c:fora",    "c:\\fora",      "Z:/fora",       "\\\\servidor\\aula\\fora", "//servidor/fora", "\\/fora",
    };
    for (const char* name : names) {
        for (const char* command : {"salvar", "abrir"}) {
            const std::string typed = std::string(command) + name;
            SCOPED_TRACE(typed);
            Classroom room;
            ASSERT_TRUE(QDir(room.path("ESCOLA")).mkdir("SUB"));
            ASSERT_TRUE(QFile::copy(kFixtures + "/good_24bit.bmp", room.path("FORA.bmp")));
            room.type("f 50");
            room.type("invisivel");
            const QStringList entries = listing(room.root.path());
            const Snapshot before(room);
            room.type(typed);
            ASSERT_EQ(room.messages().size(), 1u);
            EXPECT_EQ(room.messages()[0], kLeaves);
            expectUnchanged(before, room);  // not even the arrow shown again
            EXPECT_EQ(listing(room.root.path()), entries);
        }
    }
    // Dots that climb nothing are a name like any other.
    for (const char* name : {"casa..", ".casa", "sub\\.\\casa", "a..b"}) {
        SCOPED_TRACE(name);
        Classroom room;
        ASSERT_TRUE(QDir(room.path("ESCOLA")).mkdir("SUB"));
        room.type(std::string("salvar ") + name);
        room.type(std::string("abrir ") + name);
        EXPECT_TRUE(room.messages().empty()) << room.messages().front();
    }
}

// A name longer than the 30 characters read would be cut into another
// drawing's name («..._1» and «..._2» both «..._»): refused, saying how long
// a name can be, and the drawing of the shorter name untouched.
TEST(PicturePaths, ANameLongerThanWhatIsReadIsRefused) {
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"salvar desenho_da_casa_azul_da_vovo_2",
         "O nome do desenho pode ter até 29 caracteres, e esse tem 30: escolha um nome mais curto."},
        {"salvardesenho_da_casa_azul_da_vovo_22",
         "O nome do desenho pode ter até 30 caracteres, e esse tem 31: escolha um nome mais curto."},
        {"salvar desenho_da_casa_azul_da_vovo_2 e mais",
         "O nome do desenho pode ter até 29 caracteres, e esse tem 37: escolha um nome mais curto."},
        {"salvar   \\desenho_da_casa_azul_da_vovo_2  ",
         "O nome do desenho pode ter até 26 caracteres, e esse tem 30: escolha um nome mais curto."},
        {"abrir desenho_da_casa_azul_da_vovo_2",
         "O nome do desenho pode ter até 29 caracteres, e esse tem 30: escolha um nome mais curto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Classroom room;
        room.type("f 50");
        room.type("salvar desenho_da_casa_azul_da_vovo_");
        ASSERT_TRUE(room.messages().empty()) << room.messages().front();
        const QString shorter = room.path("ESCOLA/DESENHO_DA_CASA_AZUL_DA_VOVO_.bmp");
        const QByteArray bytes = readAll(shorter);
        room.type("d 90");
        room.type("f 70");
        room.type("invisivel");
        const QStringList entries = listing(room.root.path());
        const Snapshot before(room);
        room.type(c.typed);
        ASSERT_EQ(room.messages().size(), 1u);
        EXPECT_EQ(room.messages()[0], c.message);
        expectUnchanged(before, room);
        EXPECT_EQ(readAll(shorter), bytes);
        EXPECT_EQ(listing(room.root.path()), entries);
    }
}

// --- Saving and opening -----------------------------------------------------------

TEST(SalvarAbrir, RoundTripPixelForPixel) {
    Classroom room;
    for (const char* line : {"fundo 14", "cor 4", "grossura 5", "frente 120", "direita 135", "f 80", "cor 1",
                             "g 1", "invertercor", "qd 60", "coratual", "pular -200,-150", "circulod 40"})
        room.type(line);
    const PixelImage drawn = room.image();
    // Guards the comparisons below: an image of plain background would match itself without
    // showing that drawings are saved.
    ASSERT_NE(drawn, filled(Rgb{255, 255, 0}));

    room.type("salvar casa");
    ASSERT_TRUE(room.messages().empty()) << room.messages().front();
    EXPECT_EQ(fileImage(room.path("ESCOLA/CASA.bmp")), drawn);
    QImage viewer;  // Qt's guessing loader, as a picture viewer would read it
    ASSERT_TRUE(viewer.load(room.path("ESCOLA/CASA.bmp")));
    EXPECT_EQ(fromQImage(viewer), drawn);

    // The canvas is emptied between saving and opening, and checked to differ, so the last
    // comparison can succeed only through the file.
    room.type("limpar");
    ASSERT_NE(room.image(), drawn);
    room.type("abrir casa");
    ASSERT_TRUE(room.messages().empty()) << room.messages().front();
    EXPECT_EQ(room.image(), drawn);
}

TEST(Salvar, NeverSavesTheArrowAndAlwaysShowsItAgain) {
    Classroom room;
    for (const char* moves : {"", "pular 50,60", "gf 30", "pular -300,-200", "gf 200", "invisivel"}) {
        SCOPED_TRACE(moves);
        room.type(moves);
        const Snapshot before(room);
        room.type("salvar casa");
        ASSERT_TRUE(room.messages().empty()) << room.messages().front();
        // Nothing was drawn: the file is the bare canvas wherever the arrow stands.
        EXPECT_EQ(fileImage(room.path("ESCOLA/CASA.bmp")), filled(kDesign));
        for (int i = 1; i <= 4; ++i) EXPECT_TRUE(room.e->turtle()[std::size_t(i)].visible);
        EXPECT_EQ(room.e->state.posX, before.state.posX);
        EXPECT_EQ(room.e->state.posY, before.state.posY);
        EXPECT_EQ(room.e->state.heading, before.state.heading);
    }
}

TEST(Picture, FundoKeepsItLimparAndLimparSemRemoveIt) {
    for (const char* clear : {"limpar", "limparsem"}) {
        SCOPED_TRACE(clear);
        Classroom room;
        ASSERT_TRUE(QFile::copy(kFixtures + "/good_24bit.bmp", room.path("ESCOLA/FOTO.bmp")));
        room.type("abrir foto");
        ASSERT_TRUE(room.messages().empty()) << room.messages().front();
        EXPECT_EQ(room.image(), withFixture(kDesign));
        room.type("f 50");
        EXPECT_NE(room.image(), withFixture(kDesign));
        room.type("fundo 2");  // the line goes, the picture stays
        EXPECT_EQ(room.image(), withFixture(Rgb{0, 128, 0}));
        room.type(clear);
        EXPECT_EQ(room.image(), filled(Rgb{0, 128, 0}));
        EXPECT_FALSE(room.host->canvas().hasPicture());
        // A second background colour shows that the picture is gone and not just painted over: one
        // still held would come back at the top-left.
        room.type("fundo 4");
        EXPECT_EQ(room.image(), filled(Rgb{128, 0, 0}));
    }
}

// --- Failures ---------------------------------------------------------------------

std::string saveMessage(const Classroom& room, const std::string& file, const char* reason) {
    // `file` is relative to the temporary root and written as the message shows it: upper-cased,
    // with "?" for a character that cannot be used.
    return "Não foi possível salvar o desenho em \"" + room.root.path().toStdString() + "/" + file + "\": " + reason;
}

std::string openMessage(const Classroom& room, const std::string& file, const char* reason) {
    return "Não foi possível abrir a imagem \"" + room.root.path().toStdString() + "/" + file + "\": " + reason;
}

constexpr const char* kBadName = "o nome tem caracteres que não podem ser usados.";

TEST(SalvarFailures, GiveTheMessageAndChangeNothingElse) {
    const struct {
        const char* what;
        std::string folder;
        // A std::string and not a plain literal, because one case has a NUL inside the name. Its
        // length, 13, is given there, or the text would end at "casa".
        std::string typed;
        std::string shown;  // the file the message names
        const char* reason;
        bool limitSize = false;
    } cases[] = {
        {"missing folder", "ESCOLA", "salvar\\nada\\casa", "ESCOLA/NADA/CASA.bmp", "a pasta não existe."},
        {"folder at the path", "ESCOLA", "salvar pasta", "ESCOLA/PASTA.bmp", "já existe uma pasta com esse nome."},
        {"NUL", "ESCOLA", std::string("salvar casa\0x", 13), "ESCOLA/CASA?X.bmp", kBadName},
        {"tab", "ESCOLA", "salvar ca\tsa", "ESCOLA/CA?SA.bmp", kBadName},
        {"delete", "ESCOLA", "salvar ca\x7fsa", "ESCOLA/CA?SA.bmp", kBadName},
        {"unassigned byte", "ESCOLA", "salvar ca\u0081sa", "ESCOLA/CA?SA.bmp", kBadName},
        {"write cut short", "ESCOLA", "salvar casa", "ESCOLA/CASA.bmp", "houve um erro ao gravar o arquivo.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Classroom room(c.folder);
        ASSERT_TRUE(QDir(room.root.path()).mkdir(QString::fromStdString(c.folder + "/PASTA.bmp")));
        room.type("f 50");
        room.type("salvar casa");  // the earlier file
        ASSERT_TRUE(room.messages().empty()) << room.messages().front();
        const QString earlier = room.path(QString::fromStdString(c.folder + "/CASA.bmp"));
        const QByteArray earlierBytes = readAll(earlier);
        // Drawing on after the first save makes the canvas differ from CASA.bmp, so a file
        // overwritten by the failing command would show in its bytes.
        room.type("d 90");
        room.type("f 70");
        room.type("invisivel");
        const QStringList entries = listing(room.root.path());
        // Not const, because one difference is expected: the arrow was hidden above and a failed
        // SALVAR leaves it visible.
        Snapshot before(room);
        for (int i = 1; i <= 4; ++i) before.turtle[std::size_t(i)].visible = true;  // shown again
        {
            // The limit lives in its own block so that it ends right after the one command, before
            // files are read back. A drawing of 614 by 408 does not fit in 4096 bytes, so the
            // write fails partway.
            std::optional<FileSizeLimit> limit;
            if (c.limitSize) limit.emplace(4096);
            room.type(c.typed);
        }
        ASSERT_EQ(room.messages().size(), 1u);
        EXPECT_EQ(room.messages()[0], saveMessage(room, c.shown, c.reason));
        expectUnchanged(before, room);
        EXPECT_EQ(readAll(earlier), earlierBytes);
        // A write that breaks off must leave no partial or temporary file behind, in ESCOLA or
        // beside it.
        EXPECT_EQ(listing(room.root.path()), entries);
    }
}

TEST(AbrirFailures, GiveTheMessageAndChangeNothing) {
    const struct {
        const char* what;
        const char* typed;
        const char* fixture;  // copied to the path first, if any
        const char* shown;
        const char* reason;
    } cases[] = {
        {"folder", "abrir pasta", nullptr, "ESCOLA/PASTA.bmp", "esse nome é de uma pasta, não de um arquivo."},
        {"FIFO", "abrir fila", nullptr, "ESCOLA/FILA.bmp", "não é um arquivo comum."},
        {"empty", "abrir vazia", "empty.bmp", "ESCOLA/VAZIA.bmp", "o arquivo está vazio."},
        {"PNG named .bmp", "abrir png", "png_named_bmp.bmp", "ESCOLA/PNG.bmp", "o arquivo não é uma imagem BMP."},
        {"truncated", "abrir cortada", "truncated_pixels.bmp", "ESCOLA/CORTADA.bmp",
         "o arquivo está danificado ou incompleto."},
        {"bad run-length data", "abrir rle", "rle_truncated.bmp", "ESCOLA/RLE.bmp",
         "o arquivo está danificado ou incompleto."},
        {"too large", "abrir enorme", "huge_dimensions.bmp", "ESCOLA/ENORME.bmp",
         "a imagem é grande demais (o limite é 16384 pixels de cada lado e 64 MB)."},
        {"tab", "abrir fo\tto", nullptr, "ESCOLA/FO?TO.bmp", kBadName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Classroom room;
        ASSERT_TRUE(QFile::copy(kFixtures + "/good_24bit.bmp", room.path("ESCOLA/FOTO.bmp")));
        ASSERT_TRUE(QDir(room.root.path()).mkdir("ESCOLA/PASTA.bmp"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(room.path("ESCOLA/FILA.bmp")).constData(), 0644), 0);
        if (c.fixture) {
            ASSERT_TRUE(QFile::copy(kFixtures + "/" + c.fixture, room.path(QString::fromUtf8(c.shown))));
        }
        room.type("abrir foto");
        room.type("f 50");
        room.type("gf 30");
        ASSERT_TRUE(room.messages().empty()) << room.messages().front();
        const Snapshot before(room);
        room.type(c.typed);
        ASSERT_EQ(room.messages().size(), 1u);
        EXPECT_EQ(room.messages()[0], openMessage(room, c.shown, c.reason));
        expectUnchanged(before, room);
        room.type("fundo 2");  // the earlier picture is still the background picture
        EXPECT_EQ(room.image(), withFixture(Rgb{0, 128, 0}));
    }
}

// ABRIR of a drawing that is not there says so in a child's words and offers
// the drawings saved beside it, those that begin like the name first; the
// file's path only where a teacher reads the message (pintaluz-lote).
TEST(AbrirMissing, NamesTheDrawingsSavedInstead) {
    const struct {
        const char* what;
        std::vector<const char*> files;  // made in ESCOLA first, UTF-8; ending in "/" a folder
        const char* typed;
        const char* message;
    } cases[] = {
        {"one saved", {"FOTO.bmp"}, "abrir nada", "Não encontrei NADA. Desenhos salvos: FOTO"},
        {"nearest first",
         {"FLOR.bmp", "CASA.bmp", "BARCO.bmp", "CASTELO.bmp", "ÁRVORE.bmp"},
         "abrir casinha",
         "Não encontrei CASINHA. Desenhos salvos: CASA, CASTELO, BARCO, FLOR, ÁRVORE"},
        {"a few of many",
         {"A.bmp", "B.bmp", "C.bmp", "D.bmp", "E.bmp", "F.bmp", "G.bmp"},
         "abrir x",
         "Não encontrei X. Desenhos salvos: A, B, C, D, E, …"},
        {"only what can be typed back and opened",
         {"nome.bmp", ".OCULTO.bmp", "NOTAS.txt", "PASTA.bmp/", "CASA.BMP", "SOL.bmp"},
         "abrir lua",
         "Não encontrei LUA. Desenhos salvos: SOL"},
        {"none yet", {}, "abrir casa", "Não encontrei CASA. Ainda não há desenhos salvos."},
        {"in a folder", {"FOTOS/", "FOTOS/CAO.bmp", "GATO.bmp"}, "abrir fotos\\gato",
         "Não encontrei FOTOS\\GATO. Desenhos salvos: FOTOS\\CAO"},
        {"a folder that is not there", {"GATO.bmp"}, "abrir bichos/gato",
         "Não encontrei BICHOS/GATO. Não há desenhos salvos em BICHOS."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Classroom room;
        for (const char* file : c.files) {
            const QString path = room.path("ESCOLA/" + QString::fromUtf8(file));
            if (path.endsWith('/')) {
                ASSERT_TRUE(QDir().mkdir(path));
            } else {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
        room.type("f 50");
        const Snapshot before(room);
        room.type(c.typed);
        ASSERT_EQ(room.messages().size(), 1u);
        EXPECT_EQ(room.messages()[0], c.message);
        expectUnchanged(before, room);
    }
    Classroom teacher;
    teacher.host->setNamesFilesInMessages(true);
    teacher.type("abrir nada");
    ASSERT_EQ(teacher.messages().size(), 1u);
    EXPECT_EQ(teacher.messages()[0], "Não encontrei NADA (\"" + teacher.root.path().toStdString() +
                                         "/ESCOLA/NADA.bmp\"). Ainda não há desenhos salvos.");
}

}  // namespace
}  // namespace pintaluz
