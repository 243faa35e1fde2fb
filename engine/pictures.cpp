#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The letters that typing turns into capitals: a file named with them
// cannot be asked for.
bool becomesCapital(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c != 0xF7) || c == 0x9A || c == 0x9C || c == 0x9E;
}

// What a child can type back: names already in upper case, within Windows-1252.
std::optional<std::string> typeable(const std::string& utf8Name) {
    if (utf8Name.empty() || utf8Name.front() == '.') return std::nullopt;
    const std::string name = cp1252::fromUtf8(utf8Name);
    if (cp1252::toUtf8(name) != utf8Name) return std::nullopt;
    for (char c : name)
        if (std::uint8_t(c) < 0x20 || becomesCapital(std::uint8_t(c))) return std::nullopt;
    return name;
}

std::size_t commonStart(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

// «Não encontrei CASINHA. Desenhos salvos: CASA, FLOR, …»: the drawings of
// the name's folder, those that begin most like the name first.
std::string missingDrawing(const Engine& e, std::string_view name, const std::string& path) {
    const std::size_t cut = name.find_last_of("\\/");
    const std::string_view folder = cut == std::string_view::npos ? std::string_view() : name.substr(0, cut);
    const std::string_view wanted = cut == std::string_view::npos ? name : name.substr(cut + 1);
    const std::string prefix = cut == std::string_view::npos ? std::string() : std::string(name.substr(0, cut + 1));
    std::vector<std::string> saved;
    for (const std::string& file : e.host.savedDrawings(cp1252::toUtf8(folder)))
        if (const auto n = typeable(file)) saved.push_back(*n);
    std::sort(saved.begin(), saved.end(), [&](const std::string& a, const std::string& b) {
        const std::size_t ca = commonStart(a, wanted), cb = commonStart(b, wanted);
        return ca != cb ? ca > cb : a < b;
    });
    constexpr std::size_t kShown = 5;
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < saved.size() && i < kShown; ++i) shown.push_back(cp1252::toUtf8(prefix + saved[i]));
    return texts::drawingNotFound(cp1252::toUtf8(name), shown, saved.size() > kShown, cp1252::toUtf8(folder),
                                  e.host.namesFilesInMessages() ? path : std::string());
}

}  // namespace

// Drops leading blanks, then a single slash: " \casa" gives "casa", but "//a" gives "/a". The
// result is a view into t, so it lasts only as long as the caller's text.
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
    const std::string path = picturePath(e, name);
    const Canvas::Result r = e.host.canvas().loadPicture(path);
    if (!r.ok) {
        e.host.messageBox(r.missing ? missingDrawing(e, name, path) : r.message);
        return PictureOutcome::Failed;
    }
    e.host.repaintNow();
    return PictureOutcome::Done;
}

}  // namespace pintaluz
