/*
 * Plays a script into the interpreter key by key, as if someone typed it into a command box.
 * ParseLoteArgs fills the options; RunLote reads lines, feeds their characters through KeyPress
 * and ends each with Enter. LoteHost wraps a HeadlessHost and keeps the messages shown, which
 * RunLote must take after each line so that they are not counted with the next. The box, engine
 * and host last for the whole run.
 */
#include "batch/lote.h"

#include <charconv>
#include <filesystem>
#include <istream>
#include <ostream>
#include <utility>

#include "batch/state_json.h"
#include "engine/commands.h"
#include "interpreter/dispatcher.h"
#include "platform/cp1252.h"
#include "platform/headless/headless_host.h"
#include "platform/picture_files.h"

namespace pintaluz {
namespace {

// The command box as a plain string: type appends one character, while setText lets the
// interpreter replace the whole content.
class StringBox final : public CommandBox {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& t) override { text_ = t; }
    void focus() override {}
    void type(char c) { text_ += c; }

private:
    std::string text_;
};

// Records the message a line showed, and passes it on to standard error.
class LoteHost final : public Host {
public:
    // folder is static, so it can run while the members are still being built. The error stream is
    // held by reference and must outlive the host.
    LoteHost(const LoteOptions& o, std::ostream& err)
        : inner_(o.janelaLargura, o.janelaAltura, folder(o.pasta)), err_(err) {}
    Canvas& canvas() override { return inner_.canvas(); }
    const Canvas& canvas() const override { return inner_.canvas(); }
    void messageBox(const std::string& text) override {
        err_ << text << '\n';
        // Messages pile up until taken: "A" then "B" in one line give "A\nB".
        if (!last_) last_ = text;
        else *last_ += "\n" + text;
    }
    WindowMetrics metrics() const override { return inner_.metrics(); }
    std::string appFolder() const override { return inner_.appFolder(); }
    void repaintNow() override {}
    // Returns the messages and leaves none behind, in one step.
    std::optional<std::string> takeMessage() { return std::exchange(last_, std::nullopt); }
    const PixelCanvas& image() const { return inner_.pixelCanvas(); }

private:
    // The folder's full path, as the window reports its own: no trailing
    // separator except at the root.
    static std::string folder(const std::string& p) {
        std::error_code ec;
        std::filesystem::path full = std::filesystem::absolute(std::filesystem::u8path(p), ec);
        if (ec) full = std::filesystem::u8path(p);
        full = full.lexically_normal();
        // A path ending in a separator has an empty file name; parent_path drops that separator,
        // and the root is left alone.
        if (full.has_relative_path() && !full.has_filename()) full = full.parent_path();
        const std::u8string s = full.u8string();
        return std::string(s.begin(), s.end());
    }
    HeadlessHost inner_;
    std::ostream& err_;
    std::optional<std::string> last_;
};

// Both numbers must fill their side of the first x and lie from 1 to 100000, so "614x408" passes
// while "614x" and "0x5" fail. The outputs may be changed even when it returns false.
bool parseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    const char* b = s.data();
    auto r1 = std::from_chars(b, b + x, w);
    auto r2 = std::from_chars(b + x + 1, b + s.size(), h);
    return r1.ec == std::errc() && r1.ptr == b + x && r2.ec == std::errc() && r2.ptr == b + s.size() && w > 0 &&
           h > 0 && w <= 100000 && h <= 100000;
}

}  // namespace

std::optional<LoteOptions> ParseLoteArgs(const std::vector<std::string>& args, std::string& error) {
    LoteOptions o;
    bool haveInput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument without looking at its form, so a value may begin with a
        // dash.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = "falta o valor de " + a;
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--nome") {
            if (!value(o.nome)) return std::nullopt;
        } else if (a == "--janela") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.janelaLargura, o.janelaAltura)) {
                error = "tamanho de janela inválido: " + v + " (use LxA, por exemplo 614x408)";
                return std::nullopt;
            }
        } else if (a == "--pasta") {
            if (!value(o.pasta)) return std::nullopt;
        } else if (a == "--saida") {
            if (!value(v)) return std::nullopt;
            o.saida = v;
        } else if (a == "--estado") {
            o.estado = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            // A lone "-" is not an option; it is kept as the input name.
            error = "opção desconhecida: " + a;
            return std::nullopt;
        } else if (!haveInput) {
            o.entrada = a;
            haveInput = true;
        } else {
            error = "só pode haver um arquivo de entrada";
            return std::nullopt;
        }
    }
    return o;
}

int RunLote(const LoteOptions& o, std::istream& in, std::ostream& out, std::ostream& err) {
    LoteHost host(o, err);
    Engine e(host);
    startUp(e);
    // Converted because the engine works in Windows-1252, while the options carry UTF-8.
    e.state.userName = cp1252::fromUtf8(o.nome);
    if (o.estado) out << EstadoJson(e, std::nullopt, std::nullopt) << '\n';

    StringBox box;
    std::string raw;
    long lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Files with CRLF endings leave a carriage return after getline, which would otherwise be
        // typed as a key.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        int invalid = 0;
        const std::string line = cp1252::fromUtf8(raw, &invalid);
        if (invalid) err << "aviso: linha " << lineNo << ": " << invalid << " byte(s) UTF-8 inválido(s) ignorado(s)\n";
        for (char c : line) {
            auto code = static_cast<std::uint8_t>(c);
            // True means the key ended a line, so its figure is run to the end before the next
            // character. Otherwise the code as KeyPress left it is typed, and zero adds nothing.
            if (KeyPress(e, box, code)) {
                finishFigure(e);
                finishLine(box);
            } else if (code != 0) {
                box.type(char(code));
            }
        }
        // Read before Enter is sent, since finishLine then works on the box and the record needs
        // the text as typed.
        const std::string typed = box.text();
        std::uint8_t enter = 13;
        // Enter is sent for an empty line too, so every input line gets one.
        KeyPress(e, box, enter);
        finishFigure(e);
        finishLine(box);
        // Without records the message is still taken, or it would grow from line to line; it has
        // already gone to the error stream.
        if (o.estado) out << EstadoJson(e, typed, host.takeMessage()) << '\n';
        else host.takeMessage();
    }
    out.flush();
    if (o.saida) {
        const Canvas::Result r = writePicture(host.image().image(), *o.saida);
        if (!r.ok) {
            err << r.message << '\n';
            // Only a picture that could not be written gives 1; messages shown by lines leave the
            // status at 0.
            return 1;
        }
    }
    return 0;
}

}  // namespace pintaluz
