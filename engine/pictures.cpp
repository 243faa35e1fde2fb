#include <optional>
#include <string>

#include "engine/commands.h"
#include "platform/cp1252.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

// The file of a name, always inside the folder; the host knows the system's
// separators. The canvas refuses names with control characters, NUL
// included, and says so.
std::string picturePath(const Engine& e, std::string_view name) {
    return e.host.pathInFolder(cp1252::toUtf8(name) + ".bmp");
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "..", and the "..." or ".. " that Windows trims to it.
bool climbsUp(std::string_view part) {
    int dots = 0;
    for (char c : part) {
        if (c == '.') ++dots;
        else if (c != ' ') return false;
    }
    return dots >= 2;
}

// A name that could reach past the drawings folder, which a class may share
// on a network: a second separator in front (a root, or \\server), a drive
// letter, or a ".." on the way.
bool leavesFolder(std::string_view name) {
    if (!name.empty() && isSeparator(name.front())) return true;
    if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':') return true;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isSeparator(name[i])) continue;
        if (climbsUp(name.substr(start, i - start))) return true;
        start = i + 1;
    }
    return false;
}

// The name of a name text, or the outcome of a text that names nothing the
// command may touch (the message shown).
std::optional<PictureOutcome> refused(Engine& e, std::string_view name, std::string_view command) {
    if (name.empty()) {
        e.host.messageBox(texts::missingPictureName(command));
        return PictureOutcome::NoName;
    }
    if (leavesFolder(name)) {
        e.host.messageBox(std::string(texts::kNameLeavesDrawingsFolder));
        return PictureOutcome::Failed;
    }
    return std::nullopt;
}

}  // namespace

std::string_view pictureName(std::string_view t) {
    const std::size_t start = t.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    t.remove_prefix(start);
    if (t.front() == '\\' || t.front() == '/') t.remove_prefix(1);
    return t;
}

PictureOutcome Salvar(Engine& e, std::string_view t) {
    const std::string_view name = pictureName(t);
    if (const auto no = refused(e, name, "SALVAR")) return *no;
    const std::string path = picturePath(e, name);
    Invisivel(e);
    e.host.repaintNow();
    const Canvas::Result r = e.host.canvas().save(path);
    Visivel(e);
    e.host.repaintNow();
    if (!r.ok) {
        e.host.messageBox(r.message);
        return PictureOutcome::Failed;
    }
    return PictureOutcome::Done;
}

PictureOutcome refuseLongPictureName(Engine& e, std::string_view whole, std::size_t window) {
    std::string_view name = pictureName(whole);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    const std::size_t before = whole.size() - pictureName(whole).size();
    const std::size_t room = window > before ? window - before : 0;
    e.host.messageBox(texts::pictureNameTooLong(room, name.size()));
    return PictureOutcome::Failed;
}

PictureOutcome Abrir(Engine& e, std::string_view t) {
    const std::string_view name = pictureName(t);
    if (const auto no = refused(e, name, "ABRIR")) return *no;
    const Canvas::Result r = e.host.canvas().loadPicture(picturePath(e, name));
    if (!r.ok) {
        e.host.messageBox(r.message);
        return PictureOutcome::Failed;
    }
    e.host.repaintNow();
    return PictureOutcome::Done;
}

}  // namespace pintaluz
