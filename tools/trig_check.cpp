// Checks engine/trig against MPFR.
//   trig_check singles [--threads N] [--de BITS --ate BITS]
//     sine and cosine of every finite single: MPFR on every positive one,
//     and the symmetry sin(-x) == -sin(x), cos(-x) == cos(x) on every
//     negative one; counts the results the slow evaluation decided, the
//     ones the platform's libm gets wrong, and prints the hardest inputs.
//   trig_check atan [--threads N] [--quantos N]
//     arctangent of N random doubles of several kinds and of constructed
//     cases near rounding boundaries.
// Built by CMake as trig_check (with MPFR); exits 1 on any difference.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/trig.h"
#include "tools/mpfr_reference.h"

namespace {

using pintaluz::reference::Function;

// One candidate for the list of hardest inputs that singles prints; fn is also the index of the
// function's slot in reference128's arrays.
struct Hard {
    double distance;  // from the midpoint, in ulps
    float x;
    int fn;  // 0 sin, 1 cos
};

// Shared by the workers of singles. Each adds its own counts once, at its end, and the main thread
// reads them after the joins.
struct Totals {
    std::atomic<std::uint64_t> checked{0}, wrong{0}, slow{0}, libmWrong[2]{}, asymmetric{0};
    std::mutex lock;
    std::vector<Hard> hardest;
};

// The hardest 12 of each function, kept sorted.
void keepHard(std::vector<Hard>& list, Hard h) {
    // The limit holds per function, so close cases of sine cannot push out those of cosine.
    // Entries stay in arrival order here; singles sorts them before printing.
    int same = 0;
    for (const Hard& k : list) same += k.fn == h.fn;
    if (same >= 12) {
        auto worst = list.end();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->fn == h.fn && (worst == list.end() || it->distance > worst->distance)) worst = it;
        // With 12 already held, a newcomer must be strictly closer to a midpoint than the farthest
        // one; a tie keeps the older entry.
        if (worst->distance <= h.distance) return;
        list.erase(worst);
    }
    list.push_back(h);
}

// Both values from one MPFR evaluation at 128 bits: the double nearest,
// and how far the exact value lies from a midpoint. Rounding twice differs
// from rounding once only within 2^-75 ulp of a midpoint; there MPFR
// rounds once, directly.
void reference128(double x, double out[2], double dist[2]) {
    mpfr_t s, c;
    mpfr_init2(s, 128);
    mpfr_init2(c, 128);
    mpfr_set_d(s, x, MPFR_RNDN);
    // s is both input and sine result, so from here the argument survives only in x, which the
    // fallback below passes on.
    mpfr_sin_cos(s, c, s, MPFR_RNDN);
    mpfr_t* v[2] = {&s, &c};
    for (int i = 0; i < 2; ++i) {
        mpfr_t& m = *v[i];
        // Taken before the steps below overwrite m with its absolute value and then its fraction,
        // so the sign is kept.
        out[i] = mpfr_get_d(m, MPFR_RNDN);
        mpfr_abs(m, m, MPFR_RNDN);
        const long e = mpfr_get_exp(m);
        // MPFR's exponent e puts m in [2^(e-1), 2^e), so this scaling brings it to [2^52, 2^53),
        // where one unit is one ulp of a 53-bit result. The fraction is then the part rounding
        // drops: 0.5 is a midpoint, and 0.75 gives a distance of 0.25. For cos(0) = 1, e is 1, the
        // fraction 0 and the distance 0.5, exactly on a double.
        mpfr_mul_2si(m, m, 53 - e, MPFR_RNDN);
        mpfr_frac(m, m, MPFR_RNDN);
        mpfr_sub_d(m, m, 0.5, MPFR_RNDN);
        dist[i] = std::fabs(mpfr_get_d(m, MPFR_RNDN));
        // 128 bits leave 75 below the last place of a 53-bit result, so closer than this the
        // 128-bit value cannot tell which side of the midpoint the exact one lies on.
        if (dist[i] < 0x1p-75)
            out[i] = pintaluz::reference::correctlyRounded(i == 0 ? Function::Sin : Function::Cos, x);
    }
    mpfr_clears(s, c, nullptr);
}

// The search starts after the mode word and stops one short of the end, so argv[i + 1] exists; a
// trailing --threads without a number is ignored.
int threadsFrom(int argc, char** argv) {
    for (int i = 2; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--threads")) return std::atoi(argv[i + 1]);
    return int(std::thread::hardware_concurrency());
}

// Base 0 lets strtoll take hexadecimal as well as decimal: --de 0x3f800000 starts at the single
// 1.0.
long long option(int argc, char** argv, const char* name, long long otherwise) {
    for (int i = 2; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], name)) return std::strtoll(argv[i + 1], nullptr, 0);
    return otherwise;
}

// Walks singles by their bit patterns: from 0 up to 0x7f7fffff these are zero and the positive
// finite values in increasing order. Threads claim chunks of patterns from a shared counter, and
// by default there are 0x7f800000 / 0x10000 = 32640 chunks.
int singles(int argc, char** argv) {
    const int threads = threadsFrom(argc, argv);
    const std::uint32_t from = std::uint32_t(option(argc, argv, "--de", 0));
    const std::uint32_t to = std::uint32_t(option(argc, argv, "--ate", 0x7f800000));  // +inf, excluded
    Totals t;
    // Wider than the 32-bit patterns because each thread adds one more chunk before it sees the
    // end; a 32-bit counter could wrap round and hand out the start again.
    std::atomic<std::uint64_t> next{from};
    constexpr std::uint32_t kChunk = 1 << 16;
    const auto start = std::chrono::steady_clock::now();
    auto work = [&] {
        // Counts and hard cases stay local while the thread runs, so the inner loop needs no lock.
        std::vector<Hard> hard;
        std::uint64_t checked = 0, wrong = 0, libm[2] = {}, asym = 0;
        const std::uint64_t slowBefore = pintaluz::trig_detail::slowCount();
        for (;;) {
            const std::uint64_t lo = next.fetch_add(kChunk);
            if (lo >= to) break;
            const std::uint64_t hi = std::min<std::uint64_t>(lo + kChunk, to);
            for (std::uint64_t b = lo; b < hi; ++b) {
                const float f = std::bit_cast<float>(std::uint32_t(b));
                const double x = f;
                double s, c, ns, nc, want[2], dist[2];
                pintaluz::crSinCos(x, s, c);
                pintaluz::crSinCos(-x, ns, nc);
                reference128(x, want, dist);
                // Comparing bits rather than values also catches a zero of the wrong sign, which
                // == would let through.
                if (std::bit_cast<std::uint64_t>(s) != std::bit_cast<std::uint64_t>(want[0]) ||
                    std::bit_cast<std::uint64_t>(c) != std::bit_cast<std::uint64_t>(want[1])) {
                    if (wrong++ < 10)
                        std::printf("DIFERENTE x=%a sin %a (MPFR %a) cos %a (MPFR %a)\n", x, s, want[0], c, want[1]);
                }
                // MPFR is not asked about -x: rounding to nearest treats both signs alike, so a
                // correct result for x together with this symmetry settles the negative one.
                if (std::bit_cast<std::uint64_t>(ns) != std::bit_cast<std::uint64_t>(-s) ||
                    std::bit_cast<std::uint64_t>(nc) != std::bit_cast<std::uint64_t>(c)) {
                    if (asym++ < 10) std::printf("ASSIMETRICO x=%a\n", x);
                }
                // Compared by value, so here a zero's sign does not count as a difference.
                if (std::sin(x) != want[0]) ++libm[0];
                if (std::cos(x) != want[1]) ++libm[1];
                for (int i = 0; i < 2; ++i) keepHard(hard, {dist[i], f, i});
                ++checked;
            }
        }
        // The counters are atomic, but hardest is a plain vector and needs the lock while the
        // threads merge into it.
        std::lock_guard<std::mutex> g(t.lock);
        t.checked += checked;
        t.wrong += wrong;
        t.asymmetric += asym;
        t.libmWrong[0] += libm[0];
        t.libmWrong[1] += libm[1];
        t.slow += pintaluz::trig_detail::slowCount() - slowBefore;
        // Merging the short lists is enough: an input among the hardest 12 overall is also among
        // the hardest 12 of its own thread.
        for (const Hard& h : hard) keepHard(t.hardest, h);
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(work);
    // After the joins no worker is left to touch t, so hardest can be sorted and read without the
    // lock.
    for (auto& th : pool) th.join();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("singles 0x%08x..0x%08x: %llu positivos com o MPFR (e os negativos pela simetria), %.0f s, %d threads\n",
                from, to - 1, (unsigned long long)t.checked.load(), secs, threads);
    std::printf("diferentes do MPFR: %llu; assimetricos: %llu; decididos pela avaliacao lenta: %llu\n",
                (unsigned long long)t.wrong.load(), (unsigned long long)t.asymmetric.load(),
                (unsigned long long)t.slow.load());
    std::printf("libm da plataforma diferente do MPFR: sin %llu, cos %llu\n",
                (unsigned long long)t.libmWrong[0].load(), (unsigned long long)t.libmWrong[1].load());
    std::printf("mais dificeis (distancia ao ponto medio, em ulps):\n");
    std::sort(t.hardest.begin(), t.hardest.end(), [](const Hard& a, const Hard& b) { return a.distance < b.distance; });
    for (const Hard& h : t.hardest)
        std::printf("  %s(%a) %.3g\n", h.fn == 0 ? "sin" : "cos", double(h.x), h.distance);
    // Differences in the platform's libm are only reported; they do not change the exit code.
    return t.wrong || t.asymmetric ? 1 : 0;
}

// Doubles whose arctangent, x - x^3/3 + ..., passes close to a midpoint:
// x = m 2^(e-52) in binades where x^3/3 is a few ulps.
std::vector<double> constructedAtan() {
    // Half-integer k makes x^3/3 an odd number of half ulps, which takes x - x^3/3 to a midpoint.
    // With e = -26, k = 0.5 gives m0 = cbrt(1.5) * 2^52, about 1.14 * 2^52, which is kept; k = 3.5
    // gives about 2.19 * 2^52, beyond the 53-bit range, and is skipped.
    std::vector<double> out;
    for (int e = -26; e >= -30; --e) {
        // x^3/3 in ulps of x: m^3 2^(3(e-52)) / 3 / 2^(e-52) = m^3 2^(2e-104) / 3.
        for (double k = 0.5; k < 8; k += 1) {
            const double m0 = std::cbrt(3 * k * std::ldexp(1.0, 104 - 2 * e));
            if (m0 < 0x1p52 || m0 >= 0x1p53) continue;
            // The cube root is itself rounded and higher terms are left out, so the four
            // neighbours on each side are tried too.
            for (int d = -4; d <= 4; ++d) out.push_back(std::ldexp(std::round(m0) + d, e - 52));
        }
    }
    return out;
}

// Same scheme as singles, with random draws in place of bit patterns: threads claim chunks of
// indices, keep local counts and add them to the shared atomics at the end.
int atanCheck(int argc, char** argv) {
    const int threads = threadsFrom(argc, argv);
    const long long count = option(argc, argv, "--quantos", 100000000);
    std::atomic<long long> next{0}, wrong{0}, slow{0}, libmWrong{0};
    const auto start = std::chrono::steady_clock::now();
    const std::vector<double> built = constructedAtan();
    auto check = [&](double x, long long& w, long long& l) {
        const double want = pintaluz::reference::correctlyRounded(Function::Atan, x);
        const double got = pintaluz::crAtan(x);
        // w rises on each mismatch, since && reaches w++ whenever the bits differ; only the
        // printing stops after ten per thread.
        if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want) && w++ < 10)
            std::printf("DIFERENTE atan(%a) = %a, MPFR %a\n", x, got, want);
        if (std::atan(x) != want) ++l;
    };
    auto work = [&](int id) {
        // A fixed seed per thread repeats its stream from run to run; how far each thread gets
        // along it depends on how the chunks fall.
        std::mt19937_64 rng(1000 + id);
        std::uniform_real_distribution<float> unit(-1000, 1000);
        long long w = 0, l = 0;
        const std::uint64_t slowBefore = pintaluz::trig_detail::slowCount();
        for (;;) {
            const long long lo = next.fetch_add(1 << 16);
            if (lo >= count) break;
            for (long long i = lo; i < std::min<long long>(lo + (1 << 16), count); ++i) {
                double x;
                // The index picks the kind, and the chunk size is a multiple of 4, so a full chunk
                // holds the four kinds in equal shares.
                switch (i % 4) {
                case 0: x = std::bit_cast<double>(rng()); break;  // any double
                case 1: x = double(std::bit_cast<float>(std::uint32_t(rng()))) /
                            double(std::bit_cast<float>(std::uint32_t(rng()))); break;  // as Mover divides
                case 2: x = double(unit(rng)) / double(unit(rng)); break;
                // The top 53 bits make a fraction in [0, 1), scaled by a power of two from 2^-32
                // to 2^31.
                default: x = std::ldexp(double(rng() >> 11), -53 + int(rng() % 64) - 32); break;
                }
                // Random bits can be a NaN, and so can a quotient such as 0/0; a bit comparison of
                // NaNs would say nothing about accuracy.
                if (std::isnan(x)) continue;
                check(x, w, l);
                check(-x, w, l);
            }
        }
        // The constructed cases are few and fixed, so one thread runs them, once.
        if (id == 0)
            for (const double x : built) check(x, w, l);
        wrong += w;
        libmWrong += l;
        slow += (long long)(pintaluz::trig_detail::slowCount() - slowBefore);
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back(work, i);
    for (auto& th : pool) th.join();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("atan: %lld aleatorios (e seus opostos) e %zu construidos, %.0f s, %d threads\n", count,
                built.size(), secs, threads);
    std::printf("diferentes do MPFR: %lld; decididos pela avaliacao lenta: %lld; libm diferente do MPFR: %lld\n",
                wrong.load(), slow.load(), libmWrong.load());
    return wrong ? 1 : 0;
}

}  // namespace

// The exit code is 0 when all agrees, 1 on a difference and 2 when the mode is missing or unknown.
int main(int argc, char** argv) {
    if (argc >= 2 && !std::strcmp(argv[1], "singles")) return singles(argc, argv);
    if (argc >= 2 && !std::strcmp(argv[1], "atan")) return atanCheck(argc, argv);
    std::fprintf(stderr, "uso: trig_check singles|atan [--threads N] [--de BITS --ate BITS] [--quantos N]\n");
    return 2;
}
