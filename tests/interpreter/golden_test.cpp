// Golden images: small scripts typed key by key into a headless program,
// the canvas compared pixel for pixel with a picture made once by the real
// raster and checked by eye. `interpreter_tests --regenerate-golden` writes
// the pictures anew.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "interpreter/line_session.h"
#include "interpreter/typing.h"
#include "platform/examples.h"
#include "platform/headless/headless_host.h"
#include "platform/cp1252.h"
#include "platform/qt/image_canvas.h"
#include "tests/interpreter/session.h"

namespace pintaluz::testing {
extern bool gRegenerateGolden;
}

namespace pintaluz {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = PINTALUZ_GOLDEN_DIR;

class StillClock final : public SessionClock {
public:
    std::int64_t nowNs() override { return 0; }
};

struct Golden {
    const char* name;  // <name>.txt holds the lines, <name>.png the picture
    const char* sameAs = nullptr;  // another script that must leave the same canvas
};

const Golden kGolden[] = {
    {"quadrado_copia"},
    {"quadrado_sem_traco"},
    {"quadrado_inverte"},
    {"linhas_largas"},
    {"largas_inverte"},
    {"inverte_duas_vezes", "quadrado_copia"},
    {"limpar_sem"},
    {"limpar"},
    {"fundo_cor"},
    {"fundo_inverte"},
    {"arcos_copia"},
    {"arcos_inverte"},
    {"circulos_copia"},
    {"circulos_inverte"},
    {"quadrados_copia"},
    {"quadrados_inverte"},
    {"triangulos_copia"},
    {"triangulos_inverte"},
    {"retangulos_copia"},
    {"retangulos_inverte"},
    {"espirais_copia"},
    {"espirais_inverte"},
    {"arvores_copia"},
    {"arvores_inverte"},
    // The arrow spread to a single's spacing near the largest single, where
    // one of its points, not the turtle, overflows: the last PULAR is refused.
    {"seta_no_limite"},
};

// Every line typed as keys, then Enter, the way the window takes them.
PixelImage runScript(const std::string& name) {
    std::ifstream in(kGoldenDir / (name + ".txt"));
    EXPECT_TRUE(in) << "no script " << name;
    testing::Session s;
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        typeLine(s.e, cp1252::fromUtf8(raw));
        EXPECT_TRUE(s.host.messages().empty()) << name << ": \u00ab" << raw << "\u00bb showed a message";
    }
    return s.image();
}

class GoldenImage : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenImage, CanvasMatchesThePicture) {
    const Golden& g = GetParam();
    const PixelImage got = runScript(g.name);
    const fs::path png = kGoldenDir / (std::string(g.name) + ".png");
    if (testing::gRegenerateGolden) {
        ASSERT_TRUE(imageView(got).save(QString::fromStdString(png.string()), "PNG")) << png;
        return;
    }
    const QImage wanted(QString::fromStdString(png.string()), "PNG");
    ASSERT_FALSE(wanted.isNull()) << "no picture " << png << " (run interpreter_tests --regenerate-golden)";
    const PixelImage want = fromQImage(wanted);
    ASSERT_EQ(got.width(), 614);
    ASSERT_EQ(got.height(), 408);
    const auto same = testing::samePixels(got, want);
    if (!same) {
        const fs::path out = fs::temp_directory_path() / ("pintaluz-golden-" + std::string(g.name) + ".png");
        imageView(got).save(QString::fromStdString(out.string()), "PNG");
        ADD_FAILURE() << g.name << ": " << same.message() << "; this run's canvas is in " << out;
    }
    if (g.sameAs) {
        EXPECT_TRUE(testing::samePixels(got, runScript(g.sameAs))) << "against " << g.sameAs;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenImage, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<Golden>& i) { return std::string(i.param.name); });

// «Aula > Exemplos»: each lesson pasted into a session, as the menu types
// it, against its picture.
class ExampleLesson : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleLesson, PastedItDrawsItsPicture) {
    const Example& ex = GetParam();
    HeadlessHost host(614, 408, "/nonexistent-pintaluz-folder");
    StillClock clock;
    LineSession session(host, clock);
    session.start();
    session.paste(ex.text);
    while (session.busy()) session.runFor(std::int64_t(1) << 40);
    EXPECT_TRUE(host.messages().empty()) << ex.name << " showed a message";
    EXPECT_TRUE(session.box().text.empty()) << ex.name << " left a line unfinished";
    const PixelImage& got = host.pixelCanvas().image();
    const fs::path png = kGoldenDir / "exemplos" / (std::string(ex.name) + ".png");
    if (testing::gRegenerateGolden) {
        fs::create_directories(png.parent_path());
        ASSERT_TRUE(imageView(got).save(QString::fromStdString(png.string()), "PNG")) << png;
        return;
    }
    const QImage wanted(QString::fromStdString(png.string()), "PNG");
    ASSERT_FALSE(wanted.isNull()) << "no picture " << png << " (run interpreter_tests --regenerate-golden)";
    EXPECT_TRUE(testing::samePixels(got, fromQImage(wanted))) << ex.name;
}

INSTANTIATE_TEST_SUITE_P(Lessons, ExampleLesson, ::testing::ValuesIn(examples().begin(), examples().end()),
                         [](const ::testing::TestParamInfo<Example>& i) { return std::string(i.param.name); });

TEST(ExampleLessons, EveryLessonFileIsOffered) {
    std::vector<std::string> files, offered;
    for (const auto& entry : fs::directory_iterator(PINTALUZ_EXAMPLES_DIR))
        if (entry.path().extension() == ".txt") files.push_back(entry.path().stem().string());
    for (const Example& ex : examples()) offered.push_back(std::string(ex.name));
    std::sort(files.begin(), files.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(files, offered);
}

}  // namespace
}  // namespace pintaluz
