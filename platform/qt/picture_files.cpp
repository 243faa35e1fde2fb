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
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QString>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/bmp.h"
#include "platform/texts.h"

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
    // Read once: the decoder sees these bytes and nothing else, so a file
    // rewritten meanwhile can bring in only its own bytes, and too few of
    // them are refused, never made up from leftover memory.
    const std::int64_t size = f.size();
    const QByteArray data = f.readPrefix(size < kMaxBmpFileBytes ? size : kMaxBmpFileBytes);
    const BmpResult decoded =
        decodeBmp({reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())});
    if (!decoded.image) return openFailed(path, decoded.message.c_str());

    const PixelImage& pic = *decoded.image;
    QImage rgb(pic.width(), pic.height(), QImage::Format_RGB32);
    if (rgb.isNull())
        return openFailed(path, texts::pictureTooLarge(kMaxPictureSide, int(kMaxPictureBytes >> 20)).c_str());
    for (int y = 0; y < pic.height(); ++y)
        std::memcpy(rgb.scanLine(y), pic.row(y), std::size_t(pic.width()) * sizeof(std::uint32_t));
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
    if (png) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) return saveFailed(path, "houve um erro ao gravar o arquivo.");
    } else {
        const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
        const std::vector<std::uint8_t> bmp =
            encodeBmp24(rgb.width(), rgb.height(), reinterpret_cast<const std::uint32_t*>(rgb.constBits()),
                        rgb.bytesPerLine() / qsizetype(sizeof(std::uint32_t)));
        if (bmp.empty()) return saveFailed(path, "houve um erro ao gravar o arquivo.");
        bytes = QByteArray(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size()));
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
