// The hint after each kind of line: what a child most likely meant, in a
// word, and nothing at all after a line that was fine.
#include "interpreter/hints.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "engine/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/dispatcher.h"
#include "platform/cp1252.h"
#include "platform/headless/headless_host.h"
#include "platform/texts.h"
#include "tests/support/temp_folder.h"

namespace pintaluz {
namespace {

// A program whose folder can be written, so that SALVAR succeeds.
struct Desk {
    Desk() {
        startUp(e);
        e.state.userName = "Ana";
    }
    // `line` in UTF-8; run as typed, the figure to its end; the hint after it.
    std::optional<std::string> type(std::string_view line) {
        const LineReport r = runLine(e, cp1252::fromUtf8(line));
        finishFigure(e);
        return hintFor(r);
    }
    testing::TempFolder folder;
    HeadlessHost host{614, 408, folder.utf8()};
    Engine e{host};
};

// The table of lines and their hints, tests/data/dicas.txt: «line» → hint,
// or → nada. UTF-8.
struct HintCase {
    int fileLine;
    std::string line;
    std::optional<std::string> hint;
};

std::vector<HintCase> hintTable() {
    std::ifstream in(PINTALUZ_HINT_TABLE);
    EXPECT_TRUE(in) << PINTALUZ_HINT_TABLE;
    std::vector<HintCase> cases;
    std::string text;
    const std::string open = "\u00ab", close = "\u00bb \u2192 ";
    for (int n = 1; std::getline(in, text); ++n) {
        if (text.empty() || text[0] == '#') continue;
        const std::size_t end = text.find(close);
        EXPECT_TRUE(text.rfind(open, 0) == 0 && end != std::string::npos) << "dicas.txt:" << n << ": " << text;
        if (end == std::string::npos) continue;
        const std::string hint = text.substr(end + close.size());
        cases.push_back({n, text.substr(open.size(), end - open.size()),
                         hint == "nada" ? std::nullopt : std::optional<std::string>(hint)});
    }
    EXPECT_FALSE(cases.empty());
    return cases;
}

TEST(Hints, TheTableOfLines) {
    for (const HintCase& c : hintTable()) {
        SCOPED_TRACE("dicas.txt:" + std::to_string(c.fileLine) + ": \u00ab" + c.line + "\u00bb");
        Desk d;
        const LineReport r = runLine(d.e, cp1252::fromUtf8(c.line));
        finishFigure(d.e);
        const auto hint = hintFor(r);
        if (c.hint) {
            ASSERT_TRUE(hint.has_value());
            EXPECT_EQ(*hint, *c.hint);
        } else {
            EXPECT_FALSE(hint.has_value()) << *hint;
        }
        // A line that ran a command never hears it is unknown.
        if (r.row && hint) {
            EXPECT_EQ(hint->rfind("N\u00e3o conhe\u00e7o", 0), std::string::npos) << *hint;
        }
    }
}

// pintaluz-lote --dicas prints the same hints, numbered by line, for the
// lines of the table typed one after the other. Its keys are upper-cased as
// typed, so a line pasted in lower case is not among them.
TEST(Hints, PintaluzLoteShowsTheTable) {
    std::string script;
    std::vector<std::optional<std::string>> expected;
    for (const HintCase& c : hintTable()) {
        std::string upper = cp1252::fromUtf8(c.line);
        for (char& ch : upper) ch = char(upperCaseKey(std::uint8_t(ch)));
        if (upper != cp1252::fromUtf8(c.line)) continue;
        script += c.line + "\n";
        expected.push_back(c.hint);
    }
    testing::TempFolder folder;
    BatchOptions o;
    o.folder = folder.utf8();
    o.hints = true;
    std::istringstream in(script);
    std::ostringstream out, err;
    runBatch(o, in, out, err);
    std::vector<std::optional<std::string>> shown(expected.size());
    std::istringstream said(err.str());
    const std::string mark = "dica: linha ";
    for (std::string text; std::getline(said, text);) {
        const std::size_t at = text.find(mark);
        if (at == std::string::npos) continue;
        const std::size_t colon = text.find(": ", at + mark.size());
        const std::size_t n = std::stoul(text.substr(at + mark.size(), colon - at - mark.size()));
        ASSERT_TRUE(n >= 1 && n <= shown.size()) << text;
        shown[n - 1] = text.substr(colon + 2);
    }
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(shown[i], expected[i]) << "line " << i + 1;
}

TEST(Hints, ASavedPictureIsConfirmed) {
    const struct {
        const char* line;
        const char* hint;
    } cases[] = {
        {"SALVAR CASA", "Desenho salvo em CASA.bmp"},
        {"SALVARCASA", "Desenho salvo em CASA.bmp"},
        {"SALVAR \\AÇÃO", "Desenho salvo em AÇÃO.bmp"},
        {"SALVAR CASA VELHA", "Desenho salvo em CASA VELHA.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Desk d;
        const auto hint = d.type(c.line);
        ASSERT_TRUE(d.host.messages().empty()) << d.host.messages()[0];
        ASSERT_TRUE(hint.has_value());
        EXPECT_EQ(*hint, c.hint);
        EXPECT_FALSE(d.type("ABRIR CASA").has_value()) << "the picture shows it";
    }
}

// A hint only speaks: the line did what it does without one.
TEST(Hints, NeverChangeWhatTheLineDid) {
    for (const char* line : {"FRNTE 100", "PULAR 10 20", "FRENTE 50,5", "COR 20", "ARVORE"}) {
        SCOPED_TRACE(line);
        Desk a, b;
        const LineReport r = runLine(a.e, line);
        finishFigure(a.e);
        const CanvasSnapshot before = a.host.canvas().snapshot();
        const float x = a.e.state.posX, y = a.e.state.posY;
        ASSERT_TRUE(hintFor(r).has_value());
        runLine(b.e, line);
        finishFigure(b.e);
        EXPECT_EQ(a.e.state.posX, x);
        EXPECT_EQ(a.e.state.posY, y);
        EXPECT_EQ(a.host.canvas().snapshot().image, before.image);
        EXPECT_EQ(b.host.canvas().snapshot().image, before.image);
    }
}

// A long and a short name of one command get the same hints, but for FD,
// which alone walks forward in other Logos.
TEST(Hints, EveryFormOfACommandKnowsWhatItsNumberMeans) {
    auto general = [](RowHint h) { return h == RowHint::FdIsFundo ? RowHint::Colour : h; };
    for (const CommandRow& a : commandTable()) {
        for (const CommandRow& b : commandTable()) {
            if (a.operation != b.operation) continue;
            EXPECT_EQ(general(a.hint), general(b.hint)) << a.name << " and " << b.name;
        }
    }
    EXPECT_EQ(findCommand("FD")->hint, RowHint::FdIsFundo);
}

TEST(Hints, ClosestNamesAreFewAndNear) {
    EXPECT_EQ(closestNames("FRNTE"), (std::vector<std::string_view>{"FRENTE"}));
    EXPECT_EQ(closestNames("ESPIRL"), (std::vector<std::string_view>{"ESPIRAL", "ESPIRA"}));
    EXPECT_TRUE(closestNames("FX").empty()) << "too short to guess";
    EXPECT_TRUE(closestNames("BANANA").empty());
    EXPECT_TRUE(closestNames("FRENTE").empty()) << "a name is not its own slip";
    EXPECT_EQ(closestNames("\xc1RVORES"), (std::vector<std::string_view>{"ARVORE"})) << "accents do not count";
}

}  // namespace
}  // namespace pintaluz
