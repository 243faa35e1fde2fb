// The records written line after line keep the text of each number between
// lines: what they write must stay what a record written afresh says,
// whichever numbers changed, came back or only changed their sign.
#include "batch/state_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "platform/headless/headless_host.h"

namespace pintaluz {
namespace {

TEST(StateRecords, EachRecordAsWrittenAfresh) {
    HeadlessHost host(614, 408, "/nonexistent-pintaluz-folder");
    Engine e(host);
    startUp(e);
    const float inf = std::numeric_limits<float>::infinity();
    struct Step {
        const char* what;
        std::function<void()> change;
        std::optional<std::string> line, message;
    };
    const std::vector<Step> steps = {
        {"the start", [] {}, std::nullopt, std::nullopt},
        {"the same again", [] {}, "F 0", std::nullopt},
        {"a move", [&] { Frente(e, 37.5f); }, "F 37.5", std::nullopt},
        {"a turn", [&] { Direita(e, 33); }, "D 33", std::nullopt},
        {"the move taken back", [&] { Voltar(e, 37.5f); }, "V 37.5", std::nullopt},
        {"zero, then minus zero", [&] { e.state.posX = 0.0f; }, std::nullopt, std::nullopt},
        {"minus zero", [&] { e.state.posX = -0.0f; }, std::nullopt, std::nullopt},
        {"no number, then one", [&] { e.turtle()[2].y1 = NAN; e.state.heading = inf; }, "x", "uma \"mensagem\""},
        {"numbers again", [&] { e.turtle()[2].y1 = 1e-7f; e.state.heading = -inf; }, std::nullopt, std::nullopt},
        {"the last slot and its neighbour", [&] { e.turtle()[4].y2 = 3.4028235e38f; e.turtle()[4].x2 = 1.17549435e-38f; },
         std::nullopt, std::nullopt},
        {"the name, colours and pen", [&] { e.state.userName = "Jo\xe3o \\ \x01"; Cor(e, 4); Grossura(e, 3); },
         "COR 4", std::nullopt},
        {"back where it began", [&] { Inicio(e); }, "I", std::nullopt},
    };
    StateRecords records;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(records.write(e, s.line, s.message), stateJson(e, s.line, s.message));
    }
}

}  // namespace
}  // namespace pintaluz
