#include "interpreter/leaving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "interpreter/line_session.h"
#include "platform/design.h"
#include "platform/headless/headless_host.h"
#include "tests/support/temp_folder.h"

namespace pintaluz {
namespace {

class StepClock final : public SessionClock {
public:
    std::int64_t nowNs() override { return now_ += 1000000; }

private:
    std::int64_t now_ = 0;
};

struct LeaveCase {
    const char* what;
    const char* typed;         // run to the end, unless `running`
    bool running;              // one slice of the last line only: its figure still going
    std::optional<LeaveAnswer> answer;  // nothing: the question must not be asked
    std::optional<std::string> name;    // typed in the name box; nothing: Cancelar
    bool mayLeave;
    std::vector<std::string> files;     // the drawings folder afterwards
    std::string offered = {};
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.what; }

class Leaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(Leaving, AsksOnlyWhatTheDrawingNeedsAndSavesAsSalvar) {
    const LeaveCase& c = GetParam();
    testing::TempFolder folder;
    HeadlessHost host(design::kCanvasWidth, design::kCanvasHeight, folder.utf8());
    StepClock clock;
    LineSession s(host, clock);
    s.start();
    for (const char* p = c.typed; *p; ++p) s.key(char32_t(std::uint8_t(*p)));
    if (c.running) {
        s.runFor(1000000);
        ASSERT_TRUE(s.figureRunning());
        ASSERT_FALSE(s.unsavedDrawing());
    } else {
        while (s.busy()) s.runFor(std::int64_t(design::kSliceMs) * 1000000);
    }
    const std::size_t messagesBefore = host.messages().size();

    bool asked = false;
    std::string offered;
    LeaveQuestions ask;
    ask.saveBeforeLeaving = [&] {
        asked = true;
        return c.answer.value_or(LeaveAnswer::Stay);
    };
    ask.drawingName = [&](const std::string& o) {
        offered = o;
        return c.name;
    };
    ask.taken = [&](const std::string& name) { return std::filesystem::exists(folder.path() / (name + ".bmp")); };

    EXPECT_EQ(mayLeave(s, ask), c.mayLeave);
    EXPECT_EQ(asked, c.answer.has_value());
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(testing::entriesBelow(folder.utf8()), c.files);
    // A name SALVAR refuses is said as SALVAR says it.
    const bool refused = c.answer == LeaveAnswer::Save && c.name && !c.mayLeave;
    EXPECT_EQ(host.messages().size(), messagesBefore + (refused ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Leaving,
    ::testing::Values(
        LeaveCase{"NothingDrawn", "", false, std::nullopt, std::nullopt, true, {}},
        LeaveCase{"SavedThenOnlyTheTurtleMoved", "F 50\rSALVAR CASA\rGF 30\rPULAR 20,20\r", false, std::nullopt,
                  std::nullopt, true, {"CASA.bmp"}},
        LeaveCase{"LeaveWithoutSaving", "F 50\r", false, LeaveAnswer::Leave, std::nullopt, true, {}},
        LeaveCase{"Stay", "F 50\r", false, LeaveAnswer::Stay, std::nullopt, false, {}},
        LeaveCase{"SaveUnderTheNameOffered", "F 50\r", false, LeaveAnswer::Save, "DESENHO1", true, {"DESENHO1.bmp"},
                  "DESENHO1"},
        LeaveCase{"TheNameOfferedIsFree", "F 50\rSALVAR DESENHO1\rF 20\r", false, LeaveAnswer::Save, "OUTRO", true,
                  {"DESENHO1.bmp", "OUTRO.bmp"}, "DESENHO2"},
        LeaveCase{"NameBoxCancelled", "F 50\r", false, LeaveAnswer::Save, std::nullopt, false, {}, "DESENHO1"},
        LeaveCase{"NameSalvarRefuses", "F 50\r", false, LeaveAnswer::Save, "..\\FORA", false, {}, "DESENHO1"},
        // Nothing drawn yet, but the figure will draw: asked all the same.
        LeaveCase{"FigureStillRunning", "REPITA 1E18 [D 1]\r", true, LeaveAnswer::Stay, std::nullopt, false, {}}),
    [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace pintaluz
