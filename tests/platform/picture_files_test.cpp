#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/pixel_canvas.h"
#include "platform/qt/image_canvas.h"
#include "platform/qt/picture_files.h"
#include "tests/support/files.h"

namespace pintaluz {
namespace {

using testing::FileSizeLimit;
using testing::listing;
using testing::readAll;

const std::string kFixtures = PINTALUZ_BMP_FIXTURES;
std::string fixture(const std::string& name) { return kFixtures + "/" + name; }

constexpr QRgb K = 0xff000000, W = 0xffffffff, R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff, Y = 0xffffff00,
               C = 0xff00ffff, M = 0xffff00ff;
using Pixels = std::vector<std::vector<QRgb>>;  // top row first
const Pixels kPattern = {{R, G, B, K, W}, {W, K, B, G, R}, {Y, C, M, K, W}};

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

::testing::AssertionResult hasPixels(const QImage& img, const Pixels& want, int tolerance = 0) {
    const int h = int(want.size()), w = int(want[0].size());
    if (img.format() != QImage::Format_RGB32) return ::testing::AssertionFailure() << "format " << img.format();
    if (img.size() != QSize(w, h))
        return ::testing::AssertionFailure() << "size " << img.width() << "x" << img.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb got = img.pixel(x, y), exp = want[std::size_t(y)][std::size_t(x)];
            if (std::abs(qRed(got) - qRed(exp)) > tolerance || std::abs(qGreen(got) - qGreen(exp)) > tolerance ||
                std::abs(qBlue(got) - qBlue(exp)) > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << std::hex << got << ", expected " << exp;
        }
    return ::testing::AssertionSuccess();
}

QImage sentinel() {
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(0xff123456);
    return img;
}

// --- Reading ------------------------------------------------------------------

struct GoodCase {
    const char* file;
    Pixels pixels;
    int tolerance = 0;  // 16-bit channels keep 5 or 6 bits
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.file; }

class BmpGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(BmpGood, DecodesToThePicture) {
    QImage out;
    const Canvas::Result r = readBmp(fixture(GetParam().file), out);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_TRUE(hasPixels(out, GetParam().pixels, GetParam().tolerance));
}

const QRgb D = qRgb(10, 20, 30), L = qRgb(200, 100, 50);
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BmpGood,
    ::testing::Values(GoodCase{"good_1bit.bmp", {{L, D, L, D, L}, {D, L, D, L, D}, {L, L, D, D, L}}},
                      GoodCase{"good_4bit.bmp", kPattern}, GoodCase{"good_8bit.bmp", kPattern},
                      GoodCase{"good_8bit_topdown.bmp", kPattern}, GoodCase{"good_16bit.bmp", kPattern, 7},
                      GoodCase{"good_16bit_565.bmp", kPattern, 7}, GoodCase{"good_24bit.bmp", kPattern},
                      GoodCase{"good_24bit_topdown.bmp", kPattern}, GoodCase{"good_24bit_os2.bmp", kPattern},
                      GoodCase{"good_24bit_v5.bmp", kPattern}, GoodCase{"good_32bit.bmp", kPattern},
                      GoodCase{"good_32bit_bitfields.bmp", kPattern}, GoodCase{"good_rle8.bmp", kPattern},
                      GoodCase{"good_rle4.bmp", kPattern},
                      // What a run-length stream skips is colour 0, never stale memory.
                      GoodCase{"good_rle8_delta.bmp", {{K, K, K, K, K}, {W, K, B, G, R}, {K, K, M, K, W}}},
                      // Indices beyond a short colour table read as black.
                      GoodCase{"short_colour_table.bmp", {{K, K, K, K, W}, {W, K, K, K, K}, {K, K, K, K, W}}}),
    [](const auto& info) { return std::string(info.param.file).substr(0, std::strlen(info.param.file) - 4); });

struct BadCase {
    const char* file;
    const char* reason;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.file; }

constexpr const char* kDamaged = "o arquivo está danificado ou incompleto.";
constexpr const char* kNotBmp = "o arquivo não é uma imagem BMP.";
constexpr const char* kTooLarge = "a imagem é grande demais (o limite é 16384 pixels de cada lado e 64 MB).";
constexpr const char* kUnsupported = "é um tipo de BMP que o programa não sabe ler.";

std::string openMessage(const std::string& path, const char* reason) {
    return "Não foi possível abrir a imagem \"" + path + "\": " + reason;
}

class BmpBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(BmpBad, GivesTheMessageAndLeavesTheImage) {
    const std::string path = fixture(GetParam().file);
    QImage out = sentinel();
    const Canvas::Result r = readBmp(path, out);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, openMessage(path, GetParam().reason));
    EXPECT_EQ(out, sentinel());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BmpBad,
    ::testing::Values(BadCase{"empty.bmp", "o arquivo está vazio."}, BadCase{"png_named_bmp.bmp", kNotBmp},
                      BadCase{"text.bmp", kNotBmp}, BadCase{"only_magic.bmp", kDamaged},
                      BadCase{"header_cut.bmp", kDamaged}, BadCase{"truncated_pixels.bmp", kDamaged},
                      BadCase{"offset_past_end.bmp", kDamaged}, BadCase{"huge_dimensions.bmp", kTooLarge},
                      BadCase{"huge_width.bmp", kTooLarge}, BadCase{"huge_topdown.bmp", kTooLarge},
                      BadCase{"largest_int_dimensions.bmp", kTooLarge}, BadCase{"negative_width.bmp", kDamaged},
                      BadCase{"zero_width.bmp", kDamaged}, BadCase{"zero_height.bmp", kDamaged},
                      BadCase{"zero_planes.bmp", kDamaged}, BadCase{"two_bit.bmp", kUnsupported},
                      BadCase{"jpeg_inside.bmp", kUnsupported}, BadCase{"unknown_header_size.bmp", kUnsupported},
                      BadCase{"colour_table_cut.bmp", kDamaged}, BadCase{"too_many_colours.bmp", kDamaged},
                      BadCase{"bitfields_zero_masks.bmp", kDamaged}, BadCase{"bitfields_overlapping.bmp", kDamaged},
                      BadCase{"rle_truncated.bmp", kDamaged}, BadCase{"rle_run_too_long.bmp", kDamaged},
                      BadCase{"rle_absolute_too_long.bmp", kDamaged}, BadCase{"rle_delta_outside.bmp", kDamaged},
                      BadCase{"rle_wrong_depth.bmp", kDamaged}, BadCase{"rle_offset_past_end.bmp", kDamaged}),
    [](const auto& info) { return std::string(info.param.file).substr(0, std::strlen(info.param.file) - 4); });

// What may lie at a path besides a file: none of it may block or crash.
TEST(BmpSpecialFiles, GiveTheMessage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string d = dir.path().toStdString();
    ASSERT_EQ(::mkfifo((d + "/fila.bmp").c_str(), 0644), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.bmp"));
    ASSERT_EQ(::symlink("/dev/zero", (d + "/zero.bmp").c_str()), 0);
    ASSERT_EQ(::symlink((d + "/sumiu").c_str(), (d + "/quebrado.bmp").c_str()), 0);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture("good_24bit.bmp")), dir.filePath("boa.bmp")));
    const struct {
        std::string name, shownName;
        const char* reason;
    } cases[] = {
        {"fila.bmp", "fila.bmp", "não é um arquivo comum."},
        {"zero.bmp", "zero.bmp", "não é um arquivo comum."},
        {"pasta.bmp", "pasta.bmp", "esse nome é de uma pasta, não de um arquivo."},
        {"nada.bmp", "nada.bmp", "o arquivo não existe."},
        {"quebrado.bmp", "quebrado.bmp", "o arquivo não existe."},
        {"boa.bmp/x.bmp", "boa.bmp/x.bmp", "o arquivo não existe."},
        // The C library would stop at the NUL and open "boa.bmp".
        {std::string("boa.bmp\0.bmp", 12), "boa.bmp?.bmp", "o nome tem caracteres que não podem ser usados."},
        {"bo\ta.bmp", "bo?a.bmp", "o nome tem caracteres que não podem ser usados."},
        {std::string(252, 'N') + ".bmp", std::string(252, 'N') + ".bmp", "o nome é comprido demais."},
        {"bo\u0085a.bmp", "bo?a.bmp", "o nome tem caracteres que não podem ser usados."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownName);
        QImage out = sentinel();
        const Canvas::Result r = readBmp(d + "/" + c.name, out);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, openMessage(d + "/" + c.shownName, c.reason));
        EXPECT_EQ(out, sentinel());
    }
}

// A 1-bit file of the given size, white: small on disk however large it decodes.
QByteArray monoBmp(std::int32_t w, std::int32_t h) {
    const std::int64_t rowBytes = (std::int64_t(w) + 31) / 32 * 4;
    const std::int64_t pixels = rowBytes * std::abs(std::int64_t(h));
    QByteArray b;
    auto put16 = [&](std::uint16_t v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    auto put32 = [&](std::uint32_t v) { put16(std::uint16_t(v)), put16(std::uint16_t(v >> 16)); };
    b.append("BM");
    put32(std::uint32_t(62 + pixels)), put32(0), put32(62);
    put32(40), put32(std::uint32_t(w)), put32(std::uint32_t(h)), put16(1), put16(1);
    put32(0), put32(0), put32(0), put32(0), put32(2), put32(0);
    put32(0), put32(0x00ffffff);
    b.append(QByteArray(qsizetype(pixels), '\xff'));
    return b;
}

TEST(BmpLimits, LargestPicturesLoadAndOneMoreRowIsRefused) {
    QTemporaryDir dir;
    const struct {
        std::int32_t w, h;
        bool loads;
    } cases[] = {
        {16384, 1, true},   {16385, 1, false},    {1, 16384, true}, {1, -16384, true},
        {1, -16385, false}, {4096, 4096, true},   // 64 MB decoded, exactly the limit
        {4096, 4097, false}, {16384, 1025, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const QString path = dir.filePath("grande.bmp");
        writeAll(path, monoBmp(c.w, c.h));
        QImage out;
        const Canvas::Result r = readBmp(path.toStdString(), out);
        EXPECT_EQ(r.ok, c.loads) << r.message;
        if (c.loads) {
            EXPECT_EQ(out.size(), QSize(c.w, std::abs(c.h)));
            EXPECT_EQ(out.pixel(c.w - 1, std::abs(c.h) - 1), W);
        } else {
            EXPECT_EQ(r.message, openMessage(path.toStdString(), kTooLarge));
        }
    }
}

// The file is read once, no further than the largest picture can need: a
// picture followed by a gigabyte (sparse, no disk used) opens like any other.
TEST(BmpLimits, AHugeFileIsReadOnlyAsFarAsAPictureCanNeed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("longa.bmp");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture("good_24bit.bmp")), path));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile(path).resize(qint64(1) << 30));
    QImage out;
    const Canvas::Result r = readBmp(path.toStdString(), out);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(hasPixels(out, kPattern));
}

// --- Writing ------------------------------------------------------------------

QImage patternImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255));
    return img;
}

std::uint32_t le32(const QByteArray& b, int at) {
    auto u = [&](int i) { return std::uint32_t(std::uint8_t(b[at + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

// The plainest kind of BMP, checked byte by byte rather than by Qt reading
// back its own writing: what any viewer can read.
TEST(PictureWrite, SavesAPlain24BitBottomUpBmp) {
    QTemporaryDir dir;
    const QString path = dir.filePath("casa.bmp");
    const QImage img = patternImage(5, 3);
    ASSERT_TRUE(writePicture(img, path.toStdString()).ok);
    const QByteArray b = readAll(path);
    const int rowBytes = 16;  // 5 pixels of 3 bytes, padded to 4
    ASSERT_EQ(b.size(), 54 + 3 * rowBytes);
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(le32(b, 2), std::uint32_t(b.size()));
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 5u);
    EXPECT_EQ(le32(b, 22), 3u);  // positive: bottom row first
    EXPECT_EQ(le32(b, 26), 1u | 24u << 16);
    EXPECT_EQ(le32(b, 30), 0u);  // no compression
    for (int y = 0; y < 3; ++y) {
        const int row = 54 + (2 - y) * rowBytes;
        for (int x = 0; x < 5; ++x) {
            const QRgb p = img.pixel(x, y);
            EXPECT_EQ(std::uint8_t(b[row + 3 * x]), qBlue(p));
            EXPECT_EQ(std::uint8_t(b[row + 3 * x + 1]), qGreen(p));
            EXPECT_EQ(std::uint8_t(b[row + 3 * x + 2]), qRed(p));
        }
        EXPECT_EQ(b.mid(row + 15, 1), QByteArray(1, '\0'));
    }
}

TEST(PictureWrite, CanvasSizedPictureReadsBackPixelForPixel) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("casa.bmp").toStdString();
    const QImage img = patternImage(614, 408);
    ASSERT_TRUE(writePicture(img, path).ok);
    QImage ours, plain;
    ASSERT_TRUE(readBmp(path, ours).ok);
    EXPECT_EQ(ours, img);
    ASSERT_TRUE(plain.load(QString::fromStdString(path)));  // Qt's own guessing reader, as a viewer
    EXPECT_EQ(plain.convertToFormat(QImage::Format_RGB32), img);
}

TEST(PictureWrite, PngByItsExtension) {
    QTemporaryDir dir;
    const QString path = dir.filePath("saida.PNG");
    const QImage img = patternImage(20, 10);
    ASSERT_TRUE(writePicture(img, path.toStdString()).ok);
    EXPECT_TRUE(readAll(path).startsWith("\x89PNG"));
    QImageReader reader(path, "png");
    EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), img);
}

std::string saveMessage(const std::string& path, const char* reason) {
    return "Não foi possível salvar o desenho em \"" + path + "\": " + reason;
}

TEST(PictureWrite, FailuresLeaveTheEarlierFileAndNoTemporaryFile) {
    const QImage earlier = patternImage(5, 3);
    const QImage big = patternImage(200, 100);
    const std::string longName(252, 'N');  // with ".bmp", one byte more than a name may have
    std::string deepPath = "F";  // each folder name is short, the whole path is not
    while (deepPath.size() < 4100) deepPath += "/" + std::string(200, 'F');
    const struct {
        const char* what;
        std::string name;   // inside the folder
        std::string shown;  // as the message names it
        const char* reason;
        bool limitSize = false;
    } cases[] = {
        {"missing folder", "nada/casa.bmp", "nada/casa.bmp", "a pasta não existe."},
        {"file as folder", "casa.bmp/casa.bmp", "casa.bmp/casa.bmp", "a pasta não existe."},
        {"folder at the path", "pasta.bmp", "pasta.bmp", "já existe uma pasta com esse nome."},
        {"FIFO at the path", "fila.bmp", "fila.bmp", "já existe com esse nome algo que não é um arquivo comum."},
        {"link to a FIFO", "elo.bmp", "elo.bmp", "já existe com esse nome algo que não é um arquivo comum."},
        {"NUL", std::string("casa.bmp\0.bmp", 13), "casa.bmp?.bmp", "o nome tem caracteres que não podem ser usados."},
        {"line feed", "ca\nsa.bmp", "ca?sa.bmp", "o nome tem caracteres que não podem ser usados."},
        {"C1 control", "ca\u0081sa.bmp", "ca?sa.bmp", "o nome tem caracteres que não podem ser usados."},
        {"name too long", longName + ".bmp", longName + ".bmp", "o nome é comprido demais."},
        {"path too long", deepPath + "/casa.bmp", deepPath + "/casa.bmp", "o nome é comprido demais."},
        {"write cut short", "casa.bmp", "casa.bmp", "houve um erro ao gravar o arquivo.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::string d = dir.path().toStdString();
        ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.bmp"));
        ASSERT_EQ(::mkfifo((d + "/fila.bmp").c_str(), 0644), 0);
        ASSERT_EQ(::symlink("fila.bmp", (d + "/elo.bmp").c_str()), 0);
        ASSERT_TRUE(writePicture(earlier, d + "/casa.bmp").ok);
        const QByteArray before = readAll(dir.filePath("casa.bmp"));
        const QStringList entries = listing(dir.path());
        Canvas::Result r;
        {
            std::optional<FileSizeLimit> limit;
            if (c.limitSize) limit.emplace(4096);
            r = writePicture(big, d + "/" + c.name);
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, saveMessage(d + "/" + c.shown, c.reason));
        EXPECT_EQ(readAll(dir.filePath("casa.bmp")), before);
        EXPECT_EQ(listing(dir.path()), entries);
    }
}

// QSaveFile's temporary name is 7 bytes longer than the final one, so the
// longest names go through a short temporary name of our own; both ways
// replace the file whole and keep its permissions.
TEST(PictureWrite, ReplacesFilesOfEveryNameLength) {
    const QString twoByte = QString::fromUtf8("Ç");
    for (int bytes : {9, 248, 249, 250, 255}) {
        for (bool multibyte : {false, true}) {
            SCOPED_TRACE(std::to_string(bytes) + (multibyte ? " bytes, with Ç" : " bytes"));
            QTemporaryDir dir;
            QString name = QStringLiteral(".bmp");
            while (QFile::encodeName(name).size() + (multibyte ? 2 : 1) <= bytes)
                name.prepend(multibyte ? twoByte : QStringLiteral("A"));
            if (QFile::encodeName(name).size() < bytes) name.prepend(QStringLiteral("B"));
            ASSERT_EQ(QFile::encodeName(name).size(), bytes);
            const QString path = dir.filePath(name);
            ASSERT_TRUE(writePicture(patternImage(5, 3), path.toStdString()).ok);
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup));
            const QImage second = patternImage(7, 4).mirrored();
            const Canvas::Result r = writePicture(second, path.toStdString());
            ASSERT_TRUE(r.ok) << r.message;
            QImage back;
            ASSERT_TRUE(readBmp(path.toStdString(), back).ok);
            EXPECT_EQ(back, second);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(listing(dir.path()), QStringList{name});
        }
    }
}

// A real full disk: a small tmpfs in a mount namespace of a child process.
// Needs the right to mount (root in CI); skipped where there is none.
TEST(PictureWrite, FullDiskKeepsTheEarlierFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string d = dir.path().toStdString();
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFd[0]);
        auto report = [&](const std::string& s, int code) {
            (void)!::write(pipeFd[1], s.data(), s.size());
            ::_exit(code);
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", d.c_str(), "tmpfs", 0, "size=512k") != 0)
            report("cannot mount a tmpfs here", 77);
        const QImage small = patternImage(100, 100);  // 30 KB
        const QImage large = patternImage(400, 400);  // 480 KB: fits once, not beside the other
        if (!writePicture(small, d + "/casa.bmp").ok) report("first save failed", 1);
        if (!writePicture(large, d + "/outra.bmp").ok) report("second save failed", 1);
        const QByteArray before = readAll(QString::fromStdString(d + "/casa.bmp"));
        const Canvas::Result r = writePicture(large, d + "/casa.bmp");
        if (r.ok) report("the third save did not fail", 1);
        if (r.message != saveMessage(d + "/casa.bmp", "o disco está cheio.")) report(r.message, 1);
        if (readAll(QString::fromStdString(d + "/casa.bmp")) != before) report("the earlier file changed", 1);
        if (listing(QString::fromStdString(d)) != QStringList{"casa.bmp", "outra.bmp"})
            report(listing(QString::fromStdString(d)).join(' ').toStdString(), 1);
        report("", 0);
    }
    ::close(pipeFd[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
    ::close(pipeFd[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
}

// --- The canvas ---------------------------------------------------------------

TEST(PixelCanvasPicture, LoadLaysThePictureOutAfreshAndAFailureChangesNothing) {
    PixelCanvas canvas(8, 4, Rgb{1, 2, 3});
    canvas.drawLine(0, 3, 7, 3, Rgb{9, 9, 9});
    const PixelImage drawn = canvas.image();
    const Canvas::Result bad = canvas.loadPicture(fixture("truncated_pixels.bmp"));
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(canvas.image() == drawn);
    EXPECT_FALSE(canvas.hasPicture());

    ASSERT_TRUE(canvas.loadPicture(fixture("good_24bit.bmp")).ok);
    EXPECT_TRUE(canvas.hasPicture());
    const QRgb bg = qRgb(1, 2, 3);
    EXPECT_TRUE(hasPixels(imageView(canvas.image()), {{R, G, B, K, W, bg, bg, bg},
                                                      {W, K, B, G, R, bg, bg, bg},
                                                      {Y, C, M, K, W, bg, bg, bg},
                                                      {bg, bg, bg, bg, bg, bg, bg, bg}}));

    PixelCanvas small(3, 2, Rgb{1, 2, 3});  // a larger picture is cut at the edges
    ASSERT_TRUE(small.loadPicture(fixture("good_24bit.bmp")).ok);
    EXPECT_TRUE(hasPixels(imageView(small.image()), {{R, G, B}, {W, K, B}}));
}

}  // namespace
}  // namespace pintaluz
