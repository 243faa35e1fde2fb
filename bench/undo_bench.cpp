// What undo costs: the time of the snapshot taken before each line, of an
// undo and a redo, and the memory one step keeps, over drawings from a bare
// canvas to a photograph laid under it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/undo.h"
#include "interpreter/dispatcher.h"
#include "platform/headless/headless_host.h"

namespace pintaluz {
namespace {

enum Scene : int { kBare, kFlower, kTree, kPhoto, kBigTree };

const char* sceneName(int s) {
    switch (s) {
    case kBare: return "tela vazia";
    case kFlower: return "flor";
    case kTree: return "ARVORE 12";
    case kBigTree: return "ARVORE 16";
    default: return "foto de fundo";
    }
}

struct Desk {
    explicit Desk(int scene) {
        startUp(e);
        auto type = [&](const char* line) {
            runLine(e, line);
            finishFigure(e);
        };
        switch (scene) {
        case kFlower:
            for (int c : {4, 12, 13, 5, 9, 1}) {
                type(("COR " + std::to_string(c)).c_str());
                type("CIRCULOE 40");
                type("E 60");
            }
            break;
        case kTree:
            type("ARVORE 12");
            break;
        case kBigTree:
            type("ARVORE 16");
            break;
        case kPhoto: {
            // Noise: no two neighbours alike, the worst case for the runs.
            PixelImage photo(614, 408);
            std::uint32_t x = 12345;
            for (int y = 0; y < photo.height(); ++y)
                for (int i = 0; i < photo.width(); ++i) {
                    x = x * 1664525u + 1013904223u;
                    photo.setPixel(i, y, 0xff000000u | (x >> 8));
                }
            host.pixelCanvas().setPicture(std::move(photo));
            break;
        }
        default:
            break;
        }
    }
    HeadlessHost host{614, 408, "/tmp"};
    Engine e{host};
};

// One line's worth: the snapshot before it, then a turn (a step of its own).
void BM_BeforeLine(benchmark::State& st) {
    Desk d(int(st.range(0)));
    UndoHistory history;
    for (auto _ : st) {
        history.beforeLine(d.e);
        Direita(d.e, 1);
    }
    history.afterLine(d.e);
    st.SetLabel(sceneName(int(st.range(0))));
    st.counters["passos_guardados"] = double(history.undoSteps());
    st.counters["MB"] = double(history.bytes()) / (1 << 20);
}

// A typed line as the shells run it, the history before and after: one that
// only turns (0), one that draws a short segment (1), one that crosses the
// canvas corner to corner (2), whose rectangle is the whole canvas.
void BM_Line(benchmark::State& st) {
    Desk d(int(st.range(0)));
    UndoHistory history;
    const int kind = int(st.range(1));
    bool back = false;
    if (kind == 2) {  // from one corner
        Direita(d.e, 56);
        Frente(d.e, -350);
    }
    for (auto _ : st) {
        history.beforeLine(d.e);
        if (kind == 0) {
            Direita(d.e, 1);
        } else if (kind == 1) {
            Frente(d.e, 3);
            Direita(d.e, 7);
        } else {
            Frente(d.e, back ? -700.0f : 700.0f);
            back = !back;
        }
        history.afterLine(d.e);
    }
    static const char* const kinds[] = {"giro", "segmento curto", "diagonal"};
    st.SetLabel(std::string(kinds[kind]) + ", " + sceneName(int(st.range(0))));
    st.counters["passos_guardados"] = double(history.undoSteps());
    st.counters["MB"] = double(history.bytes()) / (1 << 20);
}

void BM_UndoRedo(benchmark::State& st) {
    Desk d(int(st.range(0)));
    UndoHistory history;
    for (int i = 0; i < 10; ++i) {
        history.beforeLine(d.e);
        Direita(d.e, 1);
    }
    history.afterLine(d.e);
    for (auto _ : st) {
        history.undo(d.e);
        history.redo(d.e);
    }
    st.SetLabel(sceneName(int(st.range(0))));
}

// The memory of one step (the picture, kept once for all, apart), and how
// many fit in the limit.
void BM_MemoryPerStep(benchmark::State& st) {
    Desk d(int(st.range(0)));
    const auto picture = d.host.canvas().snapshot().picture;
    const std::size_t pictureBytes = picture ? picture->byteCount() : 0;
    std::size_t perStep = 0;
    for (auto _ : st) {
        UndoHistory history;
        for (int i = 0; i < 20; ++i) {
            history.beforeLine(d.e);
            Direita(d.e, 1);
        }
        history.afterLine(d.e);
        perStep = (history.bytes() - pictureBytes) / history.undoSteps();
        benchmark::DoNotOptimize(perStep);
    }
    st.SetLabel(sceneName(int(st.range(0))));
    st.counters["KB_por_passo"] = double(perStep) / 1024;
    st.counters["passos_em_64MB"] = double((UndoHistory::kDefaultLimitBytes - pictureBytes) / perStep);
    st.counters["KB_da_foto"] = double(pictureBytes) / 1024;
}

// 2000 typed lines that never clear the screen: the lesson of
// bench/memoria_janela.py --acumular (0), or a tree turned and drawn again
// and again (1), a dense drawing under every step. What the history holds at
// the end, and how many of those lines it can still take back.
void BM_LessonWithoutClearing(benchmark::State& st) {
    const std::vector<const char*> lesson =
        st.range(0) == 0
            ? std::vector<const char*>{"COR 4", "F 50",  "E 90",  "F 50",        "CE 20", "ARCOE 30,120", "QD 40",
                                       "TD 30", "RE 25", "PULAR 10,20", "GF 45", "ESPIRAL 3", "ARVORE 6",
                                       "G 3",   "IC",    "CD 15", "IC",   "G 1",   "FD 2",  "I"}
            : std::vector<const char*>{"ARVORE 9", "D 13"};
    for (auto _ : st) {
        Desk d(kBare);
        UndoHistory history;
        for (int i = 0; i < 2000; ++i) {
            history.beforeLine(d.e);
            runLine(d.e, lesson[std::size_t(i) % lesson.size()]);
            finishFigure(d.e);
        }
        history.afterLine(d.e);
        st.counters["MB"] = double(history.bytes()) / (1 << 20);
        st.counters["passos_guardados"] = double(history.undoSteps());
    }
    st.SetLabel(st.range(0) == 0 ? "aula" : "ARVORE 9, D 13");
}

BENCHMARK(BM_BeforeLine)->DenseRange(kBare, kPhoto)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Line)->ArgsProduct({{kBare, kTree, kBigTree, kPhoto}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedo)->DenseRange(kBare, kPhoto)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryPerStep)->DenseRange(kBare, kPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LessonWithoutClearing)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pintaluz

BENCHMARK_MAIN();
