#include "platform/qt/picture_files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#else
#include <QStorageInfo>
#include <QTemporaryFile>
#endif

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QString>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace pintaluz {
namespace {

// --- Names and messages -----------------------------------------------------

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool hasControl(const QString& s) {
    for (char32_t c : s.toUcs4())
        if (isControl(c)) return true;
    return false;
}

// The path as the message shows it: a control character would garble the box.
std::string shown(const std::string& path) {
    QString s;
    for (char32_t c : QString::fromStdString(path).toUcs4()) {
        if (isControl(c)) s += u'?';
        else s += QString::fromUcs4(&c, 1);
    }
    return s.toStdString();
}

Canvas::Result openFailed(const std::string& path, const char* reason) {
    return {false, "Não foi possível abrir a imagem \"" + shown(path) + "\": " + reason};
}

Canvas::Result saveFailed(const std::string& path, const char* reason) {
    return {false, "Não foi possível salvar o desenho em \"" + shown(path) + "\": " + reason};
}

constexpr const char* kBadName = "o nome tem caracteres que não podem ser usados.";
constexpr const char* kTooLong = "o nome é comprido demais.";

#ifndef _WIN32
long nameMax(const QString& dir) {
    const long n = ::pathconf(QFile::encodeName(dir).constData(), _PC_NAME_MAX);
    return n > 0 ? n : 255;
}
qint64 nameLength(const QString& name) { return QFile::encodeName(name).size(); }
#else
// Qt cannot ask; NTFS, FAT32 and exFAT all take 255 UTF-16 units.
long nameMax(const QString&) { return 255; }
qint64 nameLength(const QString& name) { return name.size(); }
#endif

// --- BMP header -------------------------------------------------------------

enum class Verdict { Ok, NotBmp, Unsupported, Damaged, TooLarge };

const char* reasonFor(Verdict v) {
    switch (v) {
    case Verdict::NotBmp: return "o arquivo não é uma imagem BMP.";
    case Verdict::Unsupported: return "é um tipo de BMP que o programa não sabe ler.";
    case Verdict::TooLarge:
        return "a imagem é grande demais (o limite é 16384 pixels de cada lado e 64 MB).";
    case Verdict::Damaged:
    case Verdict::Ok: break;
    }
    return "o arquivo está danificado ou incompleto.";
}

std::uint32_t u16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t u32(const unsigned char* p) { return u16(p) | u16(p + 2) << 16; }
std::int64_t i16(const unsigned char* p) { return std::int16_t(u16(p)); }
std::int64_t i32(const unsigned char* p) { return std::int32_t(u32(p)); }

constexpr int kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;
constexpr std::int64_t kFileHeader = 14;
constexpr std::int64_t kLongestHeader = kFileHeader + 124 + 12;

// What the decoder will read: our own reading of the header, so that a file
// too short for it is refused before Qt fills the gap with stale memory.
struct Layout {
    std::int64_t width = 0, height = 0;  // height as a positive count of rows
    int bpp = 0;
    int compression = kRgb;
    std::int64_t pixelStart = 0;  // where the decoder starts reading pixels
    std::int64_t readBytes = 0;   // how much of the file the decoder may see
};

bool masksValid(std::uint32_t r, std::uint32_t g, std::uint32_t b, int bpp) {
    const std::uint64_t all = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    return r && g && b && !(r & g) && !(r & b) && !(g & b) && ((r | g | b) & ~all) == 0;
}

// `head` holds the first min(fileSize, kLongestHeader) bytes.
Verdict parseHeader(const QByteArray& head, std::int64_t fileSize, Layout& l) {
    const auto* d = reinterpret_cast<const unsigned char*>(head.constData());
    const std::int64_t have = head.size();
    if (have < 2 || d[0] != 'B' || d[1] != 'M') return Verdict::NotBmp;
    if (have < kFileHeader + 4) return Verdict::Damaged;
    const std::int64_t offBits = u32(d + 10);
    const std::int64_t hs = u32(d + 14);
    // The header sizes Qt's reader knows: OS/2 1.x, Windows 3, OS/2 2.x, Windows 4 and 5.
    if (hs != 12 && hs != 40 && hs != 64 && hs != 108 && hs != 124) return Verdict::Unsupported;
    if (have < kFileHeader + hs) return Verdict::Damaged;

    std::int64_t w, h, planes, colours = 0;
    if (hs == 12) {
        w = i16(d + 18);
        h = i16(d + 20);
        planes = u16(d + 22);
        l.bpp = int(u16(d + 24));
        l.compression = kRgb;
    } else {
        w = i32(d + 18);
        h = i32(d + 22);
        planes = u16(d + 26);
        l.bpp = int(u16(d + 28));
        const std::uint32_t comp = u32(d + 30);
        if (comp > kBitfields) return Verdict::Unsupported;  // JPEG, PNG, CMYK inside a BMP
        l.compression = int(comp);
        colours = u32(d + 46);
    }
    const int bpp = l.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Verdict::Unsupported;
    if (planes != 1) return Verdict::Damaged;
    const int comp = l.compression;
    if (!(comp == kRgb || (comp == kRle8 && bpp == 8) || (comp == kRle4 && bpp == 4) ||
          (comp == kBitfields && (bpp == 16 || bpp == 32))))
        return Verdict::Damaged;
    if (w <= 0 || h == 0) return Verdict::Damaged;
    h = h < 0 ? -h : h;
    if (w > kMaxPictureSide || h > kMaxPictureSide || w * h * 4 > kMaxPictureBytes) return Verdict::TooLarge;
    l.width = w;
    l.height = h;

    std::int64_t headerEnd = kFileHeader + hs;
    if (comp == kBitfields) {
        // After a Windows 3 header the masks follow it; later headers hold them.
        if (hs == 40) headerEnd += 12;
        if (hs == 64) return Verdict::Unsupported;  // OS/2's compression 3 is Huffman coding
        if (have < kFileHeader + 40 + 12) return Verdict::Damaged;
        if (!masksValid(u32(d + 54), u32(d + 58), u32(d + 62), bpp)) return Verdict::Damaged;
    }
    if (bpp <= 8) {
        if (colours == 0) colours = std::int64_t(1) << bpp;
        if (colours > 256) return Verdict::Damaged;
        headerEnd += colours * (hs == 12 ? 3 : 4);
    }
    if (headerEnd > fileSize || offBits > fileSize) return Verdict::Damaged;
    // The decoder seeks to the offset only when it lies beyond the colour table.
    l.pixelStart = offBits > headerEnd ? offBits : headerEnd;

    if (comp == kRle8 || comp == kRle4) {
        // Twice what the worst real encoder needs: two bytes a pixel, an end of line a row.
        const std::int64_t bound = l.pixelStart + 4 * w * h + 4 * h + 64;
        l.readBytes = bound < fileSize ? bound : fileSize;
        return l.pixelStart < fileSize ? Verdict::Ok : Verdict::Damaged;
    }
    const std::int64_t rowBytes = (w * bpp + 31) / 32 * 4;
    l.readBytes = l.pixelStart + rowBytes * h;
    return l.readBytes <= fileSize ? Verdict::Ok : Verdict::Damaged;
}

// A run-length stream must be whole and stay inside the picture. Skipped
// pixels (a delta, an early end) are legal and read as colour 0.
Verdict checkRle(const QByteArray& data, const Layout& l) {
    const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
    const std::int64_t end = data.size();
    // Four-bit runs come in pairs: a run may cover the padding of an odd width.
    const std::int64_t width = l.compression == kRle4 ? (l.width + 1) & ~std::int64_t(1) : l.width;
    std::int64_t p = l.pixelStart, x = 0, y = 0;
    while (y < l.height) {
        if (p + 2 > end) return Verdict::Damaged;
        const int n = d[p], c = d[p + 1];
        p += 2;
        if (n > 0) {  // a run of n pixels
            if (x + n > width) return Verdict::Damaged;
            x += n;
        } else if (c == 0) {  // end of line
            x = 0;
            ++y;
        } else if (c == 1) {  // end of picture
            return Verdict::Ok;
        } else if (c == 2) {  // delta
            if (p + 2 > end) return Verdict::Damaged;
            x += d[p];
            y += d[p + 1];
            p += 2;
            if (x > width || y > l.height) return Verdict::Damaged;
        } else {  // c literal pixels, padded to a word
            const std::int64_t bytes = l.compression == kRle8 ? c : (c + 1) / 2;
            if (x + c > width || p + bytes > end) return Verdict::Damaged;
            x += c;
            p += (bytes + 1) & ~std::int64_t(1);
        }
    }
    return Verdict::Ok;
}

// --- Reading the file -------------------------------------------------------

constexpr const char* kNotRegular = "não é um arquivo comum.";  // a FIFO or a device would block or never end

#ifndef _WIN32

const char* statFailure(int err) {
    if (err == ENOENT || err == ENOTDIR || err == ELOOP) return "o arquivo não existe.";
    if (err == EACCES || err == EPERM) return "não há permissão para ler o arquivo.";
    if (err == ENAMETOOLONG) return "o nome é comprido demais.";
    return "houve um erro ao ler o arquivo.";
}

const char* typeFailure(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "esse nome é de uma pasta, não de um arquivo.";
    return kNotRegular;
}

class PictureFile {
public:
    PictureFile() = default;
    ~PictureFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Null once open on a regular file, else why not.
    const char* open(const QString& file) {
        const QByteArray native = QFile::encodeName(file);
        struct stat st {};
        if (::stat(native.constData(), &st) != 0) return statFailure(errno);
        if (const char* why = typeFailure(st.st_mode)) return why;
        // Opened without blocking and checked again: what lies at the path may
        // have changed since, and opening a FIFO would wait for a writer forever.
        fd_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return statFailure(errno);
        if (::fstat(fd_, &st) != 0) return statFailure(errno);
        if (const char* why = typeFailure(st.st_mode)) return why;
        size_ = st.st_size;
        return nullptr;
    }
    std::int64_t size() const { return size_; }

    // Reads `count` bytes from offset 0; fewer when the file is shorter (or shrank).
    QByteArray readPrefix(std::int64_t count) {
        QByteArray out(qsizetype(count), Qt::Uninitialized);
        std::int64_t got = 0;
        while (got < count) {
            const ssize_t n = ::pread(fd_, out.data() + got, std::size_t(count - got), off_t(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        out.truncate(qsizetype(got));
        return out;
    }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

#else

// CON, NUL, COM1 and the like name a device in every folder, whatever the
// extension; reading the console would wait for input forever.
bool isDeviceName(const QString& fileName) {
    static const QStringList devices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    QString base = fileName.section(QLatin1Char('.'), 0, 0);
    while (base.endsWith(QLatin1Char(' '))) base.chop(1);
    base = base.toUpper();
    if (devices.contains(base)) return true;
    if (base.size() != 4 || !(base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return false;
    const QChar n = base.at(3);
    return (n >= u'0' && n <= u'9') || n == u'\u00B9' || n == u'\u00B2' || n == u'\u00B3';
}

// Windows has no FIFOs at ordinary paths, only the device names above.
class PictureFile {
public:
    const char* open(const QString& file) {
        const QFileInfo fi(file);
        if (!fi.exists())
            return nameLength(fi.fileName()) > nameMax(fi.absolutePath()) ? kTooLong : "o arquivo não existe.";
        if (fi.isDir()) return "esse nome é de uma pasta, não de um arquivo.";
        if (!fi.isFile() || isDeviceName(fi.fileName())) return kNotRegular;
        f_.setFileName(file);
        if (!f_.open(QIODevice::ReadOnly)) return "houve um erro ao ler o arquivo.";
        return nullptr;
    }
    std::int64_t size() const { return f_.size(); }

    QByteArray readPrefix(std::int64_t count) {
        if (!f_.seek(0)) return {};
        return f_.read(count);
    }

private:
    QFile f_;
};

#endif

}  // namespace

Canvas::Result readBmp(const std::string& path, QImage& out) {
    const QString file = QString::fromStdString(path);
    if (hasControl(file) || path.find('\0') != std::string::npos) return openFailed(path, kBadName);

    PictureFile f;
    if (const char* why = f.open(file)) return openFailed(path, why);
    const std::int64_t size = f.size();
    if (size == 0) return openFailed(path, "o arquivo está vazio.");

    Layout layout;
    Verdict v = parseHeader(f.readPrefix(size < kLongestHeader ? size : kLongestHeader), size, layout);
    if (v != Verdict::Ok) return openFailed(path, reasonFor(v));
    // The decoder sees only these bytes, read once: the file cannot shrink under it.
    QByteArray data = f.readPrefix(layout.readBytes);
    if (data.size() != layout.readBytes) return openFailed(path, reasonFor(Verdict::Damaged));
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        v = checkRle(data, layout);
        if (v != Verdict::Ok) return openFailed(path, reasonFor(v));
    }

    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(int(kMaxPictureBytes >> 20));
    const QSize announced = reader.size();  // negative height for top-down files
    if (std::abs(announced.width()) != layout.width || std::abs(announced.height()) != layout.height)
        return openFailed(path, reasonFor(Verdict::Damaged));

    // Qt decodes into the image it is given when the size and format fit, and
    // leaves what a run-length stream skips as it was: zero, not stale memory.
    const QImage::Format format = layout.bpp == 1  ? QImage::Format_Mono
                                  : layout.bpp <= 8 ? QImage::Format_Indexed8
                                                    : QImage::Format_RGB32;
    QImage decoded(int(layout.width), int(layout.height), format);
    if (decoded.isNull()) return openFailed(path, reasonFor(Verdict::TooLarge));
    decoded.fill(0);
    if (!reader.read(&decoded) || decoded.size() != QSize(int(layout.width), int(layout.height)))
        return openFailed(path, reasonFor(Verdict::Damaged));
    // Painting an indexed image reads its colour table by pixel value, and the
    // table may be shorter than the values; the conversion makes those black.
    QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) return openFailed(path, reasonFor(Verdict::TooLarge));
    out = std::move(rgb);
    return {};
}

// --- Writing ----------------------------------------------------------------

namespace {

// QSaveFile's temporary file is the final name plus ".XXXXXX".
constexpr qint64 kSaveFileSuffix = 7;

constexpr const char* kNoFolder = "a pasta não existe.";
constexpr const char* kFolderLocked = "não há permissão para gravar nessa pasta.";
constexpr const char* kFileLocked = "o arquivo já existe e está protegido contra gravação.";
constexpr const char* kNameRefused = "o sistema de arquivos não aceita esse nome.";
constexpr const char* kWriteFailed = "houve um erro ao gravar o arquivo.";

enum class Stage { Open, Write };

struct Target {
    QString file;     // where the bytes go: a symbolic link is followed
    QString dir;
    qint64 nameLength = 0;  // as the system counts: bytes, UTF-16 units on Windows
    long nameMax = 255;
};

Target targetOf(const QString& path) {
    QFileInfo fi(path);
    if (fi.isSymLink() && fi.exists()) fi = QFileInfo(fi.canonicalFilePath());
    Target t;
    t.file = fi.filePath();
    t.dir = fi.absolutePath();
    t.nameLength = nameLength(fi.fileName());
    t.nameMax = nameMax(t.dir);
    return t;
}

#ifndef _WIN32

const char* folderObstacle(const Target& t) {
    if (QFile::encodeName(t.file).size() >= PATH_MAX) return kTooLong;
    struct stat st {};
    if (::stat(QFile::encodeName(t.dir).constData(), &st) != 0) {
        if (errno == EACCES) return kFolderLocked;
        return errno == ENAMETOOLONG ? kTooLong : kNoFolder;
    }
    return S_ISDIR(st.st_mode) ? nullptr : kNoFolder;
}

bool isSpecial(const QFileInfo& file) { return file.exists() && !file.isFile(); }

const char* permissionObstacle(const Target& t, const QFileInfo& file) {
    if (::access(QFile::encodeName(t.dir).constData(), W_OK | X_OK) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        return kFolderLocked;
    if (file.exists() && ::access(QFile::encodeName(t.file).constData(), W_OK) != 0 && errno == EACCES)
        return kFileLocked;
    return nullptr;
}

bool diskFull(const Target& t, qint64 bytes) {
    struct statvfs fs {};
    return ::statvfs(QFile::encodeName(t.dir).constData(), &fs) == 0 &&
           std::uint64_t(fs.f_bavail) * fs.f_frsize < std::uint64_t(bytes);
}

const char* unexplained(const Target&, Stage stage) { return stage == Stage::Open ? kNameRefused : kWriteFailed; }

#else

// The length of the whole path is left to the system: Qt hands it long paths
// in the form that lifts MAX_PATH.
const char* folderObstacle(const Target& t) { return QFileInfo(t.dir).isDir() ? nullptr : kNoFolder; }

bool isSpecial(const QFileInfo& file) {
    return (file.exists() && !file.isFile()) || isDeviceName(file.fileName());
}

// Only the read-only attribute can be told beforehand: Qt reads no access
// lists unless asked, and Windows ignores the attribute on a folder.
const char* permissionObstacle(const Target&, const QFileInfo& file) {
    return file.exists() && !file.isWritable() ? kFileLocked : nullptr;
}

bool diskFull(const Target& t, qint64 bytes) {
    const QStorageInfo fs(t.dir);
    return fs.isValid() && fs.bytesAvailable() < bytes;
}

// Qt does not pass the system's reason on. QSaveFile's temporary may be the
// name that was too long; a temporary file of a short name in the same folder
// tells a name refused from a folder that takes none.
const char* unexplained(const Target& t, Stage stage) {
    if (t.nameLength + kSaveFileSuffix > t.nameMax) return kTooLong;
    if (stage == Stage::Write) return kWriteFailed;
    QTemporaryFile probe(t.dir + QStringLiteral("/.pintaluz-XXXXXX.tmp"));
    return probe.open() ? kNameRefused : kFolderLocked;
}

#endif

// Why the file cannot be written there, as far as can be told beforehand.
const char* obstacle(const Target& t) {
    if (const char* why = folderObstacle(t)) return why;
    const QFileInfo file(t.file);
    if (file.isDir()) return "já existe uma pasta com esse nome.";
    // Renaming over a FIFO or a device would replace it, not write to it.
    if (isSpecial(file)) return "já existe com esse nome algo que não é um arquivo comum.";
    if (t.nameLength > t.nameMax) return kTooLong;
    return permissionObstacle(t, file);
}

// After a failure, with any temporary file already gone.
const char* diagnose(const Target& t, Stage stage, qint64 bytes, bool resourceError) {
    if (const char* why = obstacle(t)) return why;
    if (resourceError || diskFull(t, bytes)) return "o disco está cheio.";
    return unexplained(t, stage);
}

const char* writeWithSaveFile(const Target& t, const QByteArray& bytes) {
    bool resource = false;
    Stage stage = Stage::Open;
    {
        QSaveFile f(t.file);
        if (f.open(QIODevice::WriteOnly)) {
            stage = Stage::Write;
            if (f.write(bytes) == bytes.size() && f.commit()) return nullptr;
            resource = f.error() == QFileDevice::ResourceError;
            f.cancelWriting();
        }
    }  // the temporary file is removed here
    return diagnose(t, stage, bytes.size(), resource);
}

#ifndef _WIN32
// For a name too long to take QSaveFile's suffix: the same write-then-rename
// through a temporary file of a short name of our own in the same folder.
const char* writeWithShortTemporary(const Target& t, const QByteArray& bytes) {
    QFile tmp;
    for (int attempt = 0;; ++attempt) {
        const QString name = QStringLiteral("%1/.pintaluz-%2.tmp")
                                 .arg(t.dir)
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        tmp.setFileName(name);
        if (tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
        if (!QFileInfo::exists(name) || attempt == 16) return diagnose(t, Stage::Open, bytes.size(), false);
    }
    const QFileInfo old(t.file);
    if (old.exists()) tmp.setPermissions(old.permissions());
    bool ok = tmp.write(bytes) == bytes.size() && tmp.flush() && ::fsync(tmp.handle()) == 0;
    const bool resource = tmp.error() == QFileDevice::ResourceError;
    tmp.close();
    ok = ok && tmp.error() == QFileDevice::NoError;
    if (ok && std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(t.file).constData()) == 0)
        return nullptr;
    const Stage stage = ok ? Stage::Open : Stage::Write;
    tmp.remove();
    return diagnose(t, stage, bytes.size(), resource);
}
#endif

}  // namespace

Canvas::Result writePicture(const QImage& image, const std::string& path) {
    const QString file = QString::fromStdString(path);
    if (hasControl(file) || path.find('\0') != std::string::npos) return saveFailed(path, kBadName);
    const Target target = targetOf(file);
    if (const char* why = obstacle(target)) return saveFailed(path, why);

    // Encoded first, so that nothing touches the disk until the bytes are whole.
    const bool png = file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, png ? "png" : "bmp");
        // Qt writes 32-bit images as 24-bit BMP, the kind every viewer reads.
        const QImage rgb = png || image.format() == QImage::Format_RGB32 ? image
                                                                          : image.convertToFormat(QImage::Format_RGB32);
        if (!writer.write(rgb)) return saveFailed(path, "houve um erro ao gravar o arquivo.");
    }
#ifndef _WIN32
    const char* why = target.nameLength + kSaveFileSuffix > target.nameMax ? writeWithShortTemporary(target, bytes)
                                                                            : writeWithSaveFile(target, bytes);
#else
    // Only QSaveFile renames over a file through Qt; a name too long for its
    // temporary fails there and is told as too long.
    const char* why = writeWithSaveFile(target, bytes);
#endif
    if (why) return saveFailed(path, why);
    return {};
}

}  // namespace pintaluz
