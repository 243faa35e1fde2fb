#include <string>

#include "engine/commands.h"
#include "platform/cp1252.h"

namespace pintaluz {
namespace {

// A + t + ".bmp", nothing trimmed or inserted. On systems whose separator is
// "/", a typed "\" stands for it, so the same lines work everywhere. The
// canvas refuses names with control characters, NUL included, and says so.
std::string picturePath(const Engine& e, std::string_view t) {
    std::string name(t);
#ifndef _WIN32
    for (char& c : name)
        if (c == '\\') c = '/';
#endif
    return e.host.appFolder() + cp1252::toUtf8(name) + ".bmp";
}

}  // namespace

void Salvar(Engine& e, std::string_view t) {
    const std::string path = picturePath(e, t);
    Invisivel(e);
    e.host.repaintNow();
    const Canvas::Result r = e.host.canvas().save(path);
    Visivel(e);
    e.host.repaintNow();
    if (!r.ok) e.host.messageBox(r.message);
}

void Abrir(Engine& e, std::string_view t) {
    const Canvas::Result r = e.host.canvas().loadPicture(picturePath(e, t));
    if (!r.ok) {
        e.host.messageBox(r.message);
        return;
    }
    e.host.repaintNow();
}

}  // namespace pintaluz
