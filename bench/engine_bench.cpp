// The engine alone, figure by figure, against the bare floor of reference.h.
// Each iteration runs one whole figure from home; "moves" is a rate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <string>

#include "bench/reference.h"
#include "engine/commands.h"
#include "engine/trig.h"
#include "interpreter/typing.h"
#include "platform/headless/headless_host.h"

namespace pintaluz {
namespace {

enum Figura : int { kArvore16, kEspiral1, kCirculo100 };

const char* linhaDa(int f) {
    switch (f) {
    case kArvore16: return "ARVORE 16";
    case kEspiral1: return "ESPIRAL 1";
    default: return "CIRCULOE 100";
    }
}

std::uint64_t movimentosDa(int f) {
    switch (f) {
    case kArvore16: return 4 * ((1u << 16) - 1);
    case kEspiral1: return 200;
    default: return 36;
    }
}

// Args: figure, mode (0 copy, 1 invert, 2 no trace: the engine without the
// raster), pen width.
void BM_Motor(benchmark::State& st) {
    const int f = int(st.range(0));
    HeadlessHost host(614, 408, "/tmp");
    Engine e(host);
    startUp(e);
    const DrawMode modes[] = {DrawMode::Copy, DrawMode::Invert, DrawMode::Nop};
    const char* names[] = {" copiar", " inverter", " sem-traço"};
    host.canvas().setMode(modes[st.range(1)]);
    host.canvas().setPenWidth(int(st.range(2)));
    const std::string line = linhaDa(f);
    for (auto _ : st) {
        Inicio(e);
        typeLine(e, line);
        benchmark::DoNotOptimize(e.state.posX);
    }
    st.SetLabel(line + names[st.range(1)] + " grossura " + std::to_string(st.range(2)));
    st.counters["movimentos"] = benchmark::Counter(double(movimentosDa(f) * st.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// Args: figure, pen width (1: Bresenham lines; wider: capsules in spans).
void BM_Referencia(benchmark::State& st) {
    const int f = int(st.range(0));
    reference::Turtle t(int(st.range(1)));
    for (auto _ : st) {
        t.home();
        switch (f) {
        case kArvore16: t.tree(16); break;
        case kEspiral1: t.spiral(200, 1); break;
        default: t.circle(100); break;
        }
    }
    benchmark::DoNotOptimize(t.checksum());
    st.SetLabel(std::string(linhaDa(f)) + " grossura " + std::to_string(st.range(1)));
    st.counters["movimentos"] = benchmark::Counter(double(movimentosDa(f) * st.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// One turn from home, as typed, an ordinary one and huge ones: the whole-turn
// loops' result without running them turn by turn.
void BM_GiroEnorme(benchmark::State& st) {
    static const char* const lines[] = {"D 10", "D 8E9", "D 8.5E9", "D 1E30", "E 9999999999", "GF 1E30"};
    HeadlessHost host(614, 408, "/tmp");
    Engine e(host);
    startUp(e);
    const std::string line = lines[st.range(0)];
    for (auto _ : st) {
        Inicio(e);
        runLine(e, line);
        benchmark::DoNotOptimize(e.state.heading);
    }
    st.SetLabel(line);
}

// Sine and cosine of one angle, ours and the platform's: what a heading not
// yet remembered costs.
void BM_SenoCosseno(benchmark::State& st) {
    const bool ours = st.range(0) == 0;
    double x = 0.1, acc = 0;
    for (auto _ : st) {
        double s, c;
        if (ours) {
            crSinCos(x, s, c);
        } else {
            s = std::sin(x);
            c = std::cos(x);
        }
        acc += s + c;
        x += 0.001;
        if (x > 6) x = -6;
    }
    benchmark::DoNotOptimize(acc);
    st.SetLabel(ours ? "crSinCos" : "std::sin e std::cos");
}

// One command line of the table, from home after its preparation (not
// timed): what a child waits for after Enter, figures aside.
struct Linha {
    const char* preparo;  // lines separated by ';', run first
    const char* linha;
};
constexpr Linha kLinhas[] = {
    {"", "FRENTE 100"},          {"", "FRENTE 1E30"},          {"", "D 10"},
    {"", "D 8E9"},               {"", "GF 1E30"},              {"", "PULAR 100,50"},
    {"", "MOVER 100,50"},        {"", "COR 4"},                {"", "FUNDO 3"},
    {"", "LIMPAR"},              {"", "LIMPARSEM"},            {"", "INVERTERCOR"},
    {"", "INVISIVEL"},           {"", "INICIO"},               {"", "RAD 1"},
    {"GROSSURA 5", "FRENTE 100"}, {"GROSSURA 100", "FRENTE 200"}, {"GROSSURA 30000", "FRENTE 200"},
    {"MOVERSEM", "FRENTE 100"},  {"", "SALVAR BANCADA"},       {"SALVAR BANCADA", "ABRIR BANCADA"},
};

void BM_Linha(benchmark::State& st) {
    const Linha& l = kLinhas[st.range(0)];
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pintaluz-engine-bench";
    std::filesystem::create_directories(folder);
    HeadlessHost host(614, 408, folder.string());
    Engine e(host);
    startUp(e);
    auto prepare = [&] {
        Inicio(e);
        std::string_view rest = l.preparo;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find(';'), rest.size());
            runLine(e, rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    };
    for (auto _ : st) {
        st.PauseTiming();
        prepare();
        st.ResumeTiming();
        runLine(e, l.linha);
        finishFigure(e);
        benchmark::DoNotOptimize(e.state.posX);
    }
    std::filesystem::remove_all(folder);
    st.SetLabel(std::string(*l.preparo ? l.preparo + std::string("; ") : "") + l.linha);
}

void motorArgs(benchmark::internal::Benchmark* b) {
    for (int f : {kArvore16, kEspiral1, kCirculo100})
        for (int mode : {0, 1})
            for (int width : {1, 5}) b->Args({f, mode, width});
    for (int f : {kArvore16, kEspiral1, kCirculo100}) b->Args({f, 2, 1});
}

BENCHMARK(BM_Referencia)
    ->ArgsProduct({{kArvore16, kEspiral1, kCirculo100}, {1, 5}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Motor)->Apply(motorArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GiroEnorme)->DenseRange(0, 5)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Linha)->DenseRange(0, int(std::size(kLinhas)) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SenoCosseno)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace pintaluz

BENCHMARK_MAIN();
