#include "web/picture_import.h"

#include "interpreter/dispatcher.h"
#include "platform/bmp.h"
#include "platform/cp1252.h"
#include "platform/texts.h"
#include "web/web_session.h"

namespace pintaluz::web {
namespace {

// Long enough for any name a child picks; short enough for every file system.
constexpr std::size_t kMaxNameBytes = 64;

}  // namespace

std::string folderNameFor(const std::string& fileNameUtf8) {
    std::string stem = fileNameUtf8;
    // Both separators count, so "C:\fotos\Gato.BMP" comes down to "Gato.BMP" and then, the
    // extension matched in any case, to "Gato".
    const auto slash = stem.find_last_of("/\\");
    if (slash != std::string::npos) stem.erase(0, slash + 1);
    if (stem.size() >= 4) {
        std::string ext = stem.substr(stem.size() - 4);
        for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ext == ".bmp") stem.resize(stem.size() - 4);
    }
    std::string name;
    for (char c : cp1252::fromUtf8(stem)) {
        auto code = static_cast<std::uint8_t>(c);
        // Windows-1252 puts printable characters in 0x80 to 0x9F, such as the euro sign at 0x80;
        // only codes there that map below U+00A0 are controls.
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F && cp1252::toUnicode(code) < 0xA0) ||
            c == '/' || c == '\\')
            code = '_';
        name += char(upperCaseKey(code));
        // Counted in Windows-1252 bytes; the UTF-8 result can be longer, up to three bytes a
        // character.
        if (name.size() >= kMaxNameBytes) break;
    }
    // Also catches names such as "..", made of nothing but dots, spaces and underscores.
    if (name.find_first_not_of(" ._") == std::string::npos) name = "IMAGEM";
    return cp1252::toUtf8(name);
}

bool importPicture(WebSession& session, const std::string& fileNameUtf8, std::span<const std::uint8_t> bytes) {
    HeadlessHost& host = session.host();
    BmpResult decoded = decodeBmp(bytes);
    if (!decoded.image) {
        host.messageBox(texts::cannotOpenUploadedPicture(fileNameUtf8, decoded.message));
        return false;
    }
    host.pixelCanvas().setPicture(std::move(*decoded.image));
    return true;
}

}  // namespace pintaluz::web
