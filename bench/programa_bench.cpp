// What REPITA, APRENDA and SE cost: reading a line as long as the box takes,
// and a repetition's primitives against the same lines typed one by one,
// in-process (the whole processes are in medir.py programa).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/commands.h"
#include "interpreter/program.h"
#include "interpreter/typing.h"
#include "platform/design.h"
#include "platform/headless/headless_host.h"

namespace pintaluz {
namespace {

enum LongLine : int { kCommands, kSums, kNested, kProcedure };

const char* longLineName(int k) {
    switch (k) {
    case kCommands: return "comandos";
    case kSums: return "uma conta";
    case kNested: return "listas aninhadas";
    default: return "procedimento";
    }
}

// A line of exactly the box's longest, of one kind.
std::string longLine(int kind) {
    const std::size_t n = design::kMaxLineCharacters;
    std::string s;
    switch (kind) {
    case kCommands:
        s = "REPITA 2 [";
        while (s.size() + 12 < n) s += "F 1 D 1 ";
        break;
    case kSums:
        s = "REPITA 2 [F ";
        while (s.size() + 12 < n) s += "1.5*2-3/4+";
        s += "1 ";
        break;
    case kNested:
        // The deepest lists allowed, then commands.
        for (std::size_t i = 0; i + 1 < kMaxNesting; ++i) s += "REPITA 1 [";
        while (s.size() + kMaxNesting + 8 < n) s += "F 1 D 1 ";
        s.append(n - s.size() - (kMaxNesting - 1), ' ');
        for (std::size_t i = 0; i + 1 < kMaxNesting; ++i) s += "]";
        return s;
    default:
        s = "APRENDA P :A :B [";
        while (s.size() + 40 < n) s += "SE :A > :B [PULAR :A*2,-:B F (:A+:B)/2] ";
        break;
    }
    s.append(n - 1 - s.size(), ' ');
    s += "]";
    return s;
}

void BM_LerLinhaLonga(benchmark::State& state) {
    const int kind = int(state.range(0));
    const std::string line = longLine(kind);
    for (auto _ : state) {
        Procedures procs;
        ProgramRun run = ProgramRun::prepare(line, procs);
        benchmark::DoNotOptimize(run.end());
    }
    state.SetLabel(std::string(longLineName(kind)) + ", " + std::to_string(line.size()) + " caracteres");
}
BENCHMARK(BM_LerLinhaLonga)->DenseRange(kCommands, kProcedure)->Unit(benchmark::kMillisecond);

constexpr int kTurns = 20000;

// REPITA 20000 [F 1 D 1], run to its end.
void BM_Repita(benchmark::State& state) {
    HeadlessHost host(614, 408, "/nonexistent-pintaluz-folder");
    Engine e(host);
    startUp(e);
    Procedures procs;
    const std::string line = "REPITA " + std::to_string(kTurns) + " [F 1 D 1]";
    for (auto _ : state) {
        ProgramRun run = ProgramRun::prepare(line, procs);
        while (run.running()) run.run(e, kNoBudget);
    }
    state.counters["primitivas"] = benchmark::Counter(2.0 * kTurns, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Repita)->Unit(benchmark::kMillisecond);

// The same 40000 lines typed one by one.
void BM_LinhasDigitadas(benchmark::State& state) {
    HeadlessHost host(614, 408, "/nonexistent-pintaluz-folder");
    Engine e(host);
    startUp(e);
    for (auto _ : state)
        for (int i = 0; i < kTurns; ++i) {
            typeLine(e, "F 1");
            typeLine(e, "D 1");
        }
    state.counters["primitivas"] = benchmark::Counter(2.0 * kTurns, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LinhasDigitadas)->Unit(benchmark::kMillisecond);

// A procedure that computes every number: POLIGONO 360 1, 20 times.
void BM_ProcedimentoComContas(benchmark::State& state) {
    HeadlessHost host(614, 408, "/nonexistent-pintaluz-folder");
    Engine e(host);
    startUp(e);
    Procedures procs;
    ProgramRun::prepare("APRENDA POLIGONO :LADOS :TAMANHO [REPITA :LADOS [F :TAMANHO D 360/:LADOS]]", procs);
    for (auto _ : state) {
        ProgramRun run = ProgramRun::prepare("REPITA 20 [POLIGONO 360 1]", procs);
        while (run.running()) run.run(e, kNoBudget);
    }
    state.counters["primitivas"] = benchmark::Counter(20.0 * 360 * 2, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ProcedimentoComContas)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pintaluz

BENCHMARK_MAIN();
