#include "platform/picture_files.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bmp.h"
#include "platform/os/files.h"
#include "platform/png.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

// --- Names -----------------------------------------------------------------------

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The code point at s[i] and its length in bytes; a byte that starts no
// well-formed UTF-8 sequence is one character of its own, U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b = [&](std::size_t k) { return std::uint8_t(s[i + k]); };
    const std::uint8_t lead = b(0);
    length = 1;
    if (lead < 0x80) return lead;
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (n == 0 || n > 4 || i + n > s.size()) return 0xFFFD;
    char32_t cp = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (b(k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    length = n;
    return cp;
}

// A NUL would cut the name short for the system; any control character
// would garble the message box.
bool hasControl(std::string_view path) {
    for (std::size_t i = 0, n = 0; i < path.size(); i += n)
        if (isControl(nextCodePoint(path, i, n))) return true;
    return false;
}

// The path as a message shows it: each control character a "?".
std::string shown(std::string_view path) {
    std::string out;
    for (std::size_t i = 0, n = 0; i < path.size(); i += n) {
        const char32_t c = nextCodePoint(path, i, n);
        if (isControl(c)) out += '?';
        else if (c == 0xFFFD && n == 1) out += "\xEF\xBF\xBD";  // a byte that is no UTF-8, as any viewer shows it
        else out.append(path.substr(i, n));
    }
    return out;
}

std::string readFailure(os::FileError e) {
    using os::FileError;
    switch (e) {
    case FileError::NotFound: return std::string(texts::kFileDoesNotExist);
    case FileError::NotAllowed: return std::string(texts::kNoPermissionToRead);
    case FileError::IsFolder: return std::string(texts::kNameIsAFolder);
    case FileError::NotRegular: return std::string(texts::kNotARegularFile);
    case FileError::NameTooLong: return std::string(texts::kNameTooLong);
    default: return std::string(texts::kReadError);
    }
}


bool always() { return true; }

constexpr PictureFormat kFormats[] = {
    {".bmp", "image/bmp", always, encodeBmp24},
    {".png", "image/png", canWritePng, encodePng},
};

}  // namespace

std::span<const PictureFormat> pictureFormats() { return kFormats; }

std::string_view writeFailureText(os::FileError e) {
    using os::FileError;
    switch (e) {
    case FileError::NoFolder: return texts::kFolderMissing;
    case FileError::FolderLocked: return texts::kNoPermissionInFolder;
    case FileError::FileLocked: return texts::kFileWriteProtected;
    case FileError::FolderInTheWay: return texts::kFolderHasTheName;
    case FileError::SpecialInTheWay: return texts::kSomethingElseHasTheName;
    case FileError::NameTooLong: return texts::kNameTooLong;
    case FileError::DiskFull: return texts::kDiskFull;
    case FileError::NameRefused: return texts::kNameRefused;
    case FileError::ForeignLink: return texts::kLinkOfAnotherUser;
    case FileError::LinkLeavesFolder: return texts::kLinkOutOfTheFolder;
    default: return texts::kWriteError;
    }
}

const PictureFormat* pictureFormatOf(std::string_view path) {
    for (const PictureFormat& f : kFormats) {
        if (path.size() < f.extension.size()) continue;
        const std::string_view end = path.substr(path.size() - f.extension.size());
        bool same = true;
        for (std::size_t i = 0; i < end.size() && same; ++i)
            same = (end[i] >= 'A' && end[i] <= 'Z' ? char(end[i] - 'A' + 'a') : end[i]) == f.extension[i];
        if (same) return &f;
    }
    return nullptr;
}

Canvas::Result readBmp(const std::string& path, PixelImage& out) {
    auto failed = [&](std::string_view why) { return Canvas::Result{false, texts::cannotOpenPicture(shown(path), why)}; };
    if (hasControl(path)) return failed(texts::kNameHasBadCharacters);
    // Read once, no further than the largest picture can need: the decoder
    // sees these bytes and nothing else, so a file rewritten meanwhile can
    // bring in only its own bytes.
    const os::FileBytes file = os::readRegularFile(path, std::size_t(kMaxBmpFileBytes));
    if (file.error != os::FileError::None) {
        Canvas::Result r = failed(readFailure(file.error));
        r.missing = file.error == os::FileError::NotFound;
        return r;
    }
    if (file.bytes.empty()) return failed(texts::kFileEmpty);
    BmpResult decoded = decodeBmp(file.bytes);
    if (!decoded.image) return failed(decoded.message);
    out = std::move(*decoded.image);
    return {};
}

Canvas::Result writePicture(const PixelImage& image, const std::string& path) {
    auto failed = [&](std::string_view why) { return Canvas::Result{false, texts::cannotSavePicture(shown(path), why)}; };
    if (hasControl(path)) return failed(texts::kNameHasBadCharacters);
    const PictureFormat* known = pictureFormatOf(path);
    const PictureFormat& format = known ? *known : pictureFormats().front();
    if (!format.canWrite()) return failed(texts::kNoPngInThisBuild);
    // Encoded first, so that nothing touches the disk until the bytes are whole.
    std::vector<std::uint8_t> bytes;
    try {
        bytes = format.encode(image);
    } catch (const std::bad_alloc&) {
        bytes.clear();
    }
    if (bytes.empty()) return failed(texts::kWriteError);
    const os::FileError why = os::writeFileAtomically(path, bytes);
    if (why != os::FileError::None) return failed(writeFailureText(why));
    return {};
}

}  // namespace pintaluz
