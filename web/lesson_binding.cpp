// The page's way into «Aula»: the speeds and the steps, the lines of the
// lesson, the examples and the teacher's texts. Strings cross as UTF-8; a
// returned string stays valid until the next call.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cp1252.h"
#include "platform/examples.h"
#include "platform/line_reader.h"
#include "platform/texts.h"
#include "web/json_text.h"
#include "web/web_session.h"

using namespace pintaluz;
using namespace pintaluz::web;

namespace {

std::string given;

const char* give(std::string s) {
    given = std::move(s);
    return given.c_str();
}


LineSession& lines() { return pageSession().lines(); }

}  // namespace

extern "C" {

// 0 «Rápida», 1 «Normal», 2 «Devagar», 3 «Passo a passo».
EMSCRIPTEN_KEEPALIVE void pz_set_speed(int speed) {
    if (speed < 0 || speed > 3) return;
    lines().setSpeed(Speed(speed));
}
EMSCRIPTEN_KEEPALIVE int pz_speed() { return int(lines().speed()); }
EMSCRIPTEN_KEEPALIVE int pz_waiting_for_step() { return lines().waitingForStep() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int pz_next_step() { return lines().nextStep() ? 1 : 0; }

// «Salvar aula»: the lines that ran, as a script.
EMSCRIPTEN_KEEPALIVE const char* pz_lesson_text() { return give(lines().lessonText()); }

// «Linhas desta aula»: how many lines, and those from `from` on as
// [{"line":"F 10","hint":"..."}, ...], the hint absent when the line got
// none. The page asks only for what it has not shown: a long paste would
// otherwise cost it the whole list at every slice.
EMSCRIPTEN_KEEPALIVE int pz_lesson_line_count() { return int(lines().history().size()); }
EMSCRIPTEN_KEEPALIVE const char* pz_lesson_lines(int from) {
    const LineSession& l = lines();
    std::string o = "[";
    for (std::size_t i = std::size_t(from < 0 ? 0 : from); i < l.history().size(); ++i) {
        std::string row = "{";
        appendField(row, "line", cp1252::toUtf8(l.history()[i]));
        if (i < l.historyHints().size() && l.historyHints()[i]) appendField(row, "hint", *l.historyHints()[i]);
        o += (o.size() > 1 ? "," : "") + row + "}";
    }
    return give(o + "]");
}

// «Abrir aula»: as much of a lesson file as the window reads.
EMSCRIPTEN_KEEPALIVE double pz_max_lesson_bytes() { return double(16u << 20); }

// «Abrir aula»: the file's lines typed in, decoded as pintaluz-lote decodes
// a script, into a box cleared of what was half typed; returns what the
// decoding dropped, one warning a line.
EMSCRIPTEN_KEEPALIVE const char* pz_open_lesson(const std::uint8_t* bytes, int size, const char* nameUtf8) {
    LineSession& s = lines();
    const std::size_t total = std::size_t(size < 0 ? 0 : size);
    std::size_t at = 0;
    ScriptLines in(
        [&](char* to, std::size_t room, os::FileError&) -> std::ptrdiff_t {
            const std::size_t n = std::min(room, total - at);
            std::copy_n(bytes + at, n, to);
            at += n;
            return std::ptrdiff_t(n);
        },
        nameUtf8);
    if (!s.busy() && !s.box().text.empty()) s.setBox(BoxState{});
    std::string warnings;
    while (std::optional<DecodedLine> line = in.next()) {
        for (const std::string& w : line->warnings) warnings += w + "\n";
        s.typeLine(line->keys);
    }
    return give(std::move(warnings));
}

// «Aula > Exemplos», in the menu's order: [{"name","title","text"}, ...].
EMSCRIPTEN_KEEPALIVE const char* pz_examples() {
    std::string o = "[";
    for (const Example& e : examples()) {
        std::string row = "{";
        appendField(row, "name", e.name);
        appendField(row, "title", e.title);
        appendField(row, "text", e.text);
        o += (o.size() > 1 ? "," : "") + row + "}";
    }
    return give(o + "]");
}

// The line under a printed drawing: the child's name, as typed, and the date.
EMSCRIPTEN_KEEPALIVE const char* pz_print_footer(int day, int month, int year) {
    const std::string name = cp1252::toUtf8(lines().engine().state.userName);
    return give(texts::printFooter(name, day, month, year));
}

EMSCRIPTEN_KEEPALIVE const char* pz_lesson_texts() {
    std::string o = "{";
    appendField(o, "boxPlaceholder", texts::kBoxPlaceholder);
    appendField(o, "nextStep", texts::kNextStep);
    appendField(o, "waitingForStep", texts::kWaitingForStep);
    appendField(o, "examplesTitle", texts::kExamplesTitle);
    appendField(o, "lessonLinesTitle", texts::kLessonLinesTitle);
    appendField(o, "saveLessonTitle", texts::kSaveLessonTitle);
    appendField(o, "openLessonTitle", texts::kOpenLessonTitle);
    appendField(o, "close", texts::kClose);
    return give(o + "}");
}

}  // extern "C"
