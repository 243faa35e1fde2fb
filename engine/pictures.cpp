#include <string>

#include "engine/commands.h"
#include "platform/cp1252.h"

namespace pintaluz {
namespace {

// A + t + ".bmp", nothing trimmed or inserted. On systems whose separator is
// "/", a typed "\" stands for it, so the same lines work everywhere.
std::string picturePath(const Engine& e, std::string_view t) {
    std::string name(t);
#ifndef _WIN32
    for (char& c : name)
        if (c == '\\') c = '/';
#endif
    return e.host.appFolder() + cp1252::toUtf8(name) + ".bmp";
}

// A control character would silently cut or bend the file name.
bool hasControl(std::string_view t) {
    for (char c : t) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) return true;
    }
    return false;
}

std::string quoted(const std::string& path) { return "\u00AB" + path + "\u00BB"; }

}  // namespace

void Salvar(Engine& e, std::string_view t) {
    const std::string path = picturePath(e, t);
    Invisivel(e);
    e.host.repaintNow();
    Canvas::Result r;
    if (hasControl(t)) {
        r.ok = false;
        r.message = "Não foi possível salvar o desenho em " + quoted(path) + ": o nome tem caracteres inválidos.";
    } else {
        r = e.host.canvas().save(path);
    }
    Visivel(e);
    e.host.repaintNow();
    if (!r.ok) e.host.messageBox(r.message);
}

void Abrir(Engine& e, std::string_view t) {
    const std::string path = picturePath(e, t);
    Canvas::Result r;
    if (hasControl(t)) {
        r.ok = false;
        r.message = "Não foi possível abrir " + quoted(path) + ": o nome tem caracteres inválidos.";
    } else {
        r = e.host.canvas().loadPicture(path);
    }
    if (!r.ok) e.host.messageBox(r.message);
    e.host.repaintNow();
}

}  // namespace pintaluz
