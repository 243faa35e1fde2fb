#include "fuzz/entries.h"

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

#include "batch/state_json.h"
#include "engine/commands.h"
#include "interpreter/dispatcher.h"
#include "interpreter/hints.h"
#include "interpreter/number_reader.h"
#include "interpreter/program.h"
#include "platform/bmp.h"
#include "platform/headless/headless_host.h"

namespace pintaluz::fuzz {
namespace {

[[noreturn]] void broken(const char* rule) {
    std::fprintf(stderr, "fuzz: rule broken: %s\n", rule);
    std::fflush(stderr);
    std::abort();
}

void require(bool ok, const char* rule) {
    if (!ok) broken(rule);
}

// The input in a heap block of exactly its size: a read past its end is an
// AddressSanitizer report, not a quiet read of whatever follows.
struct ExactCopy {
    explicit ExactCopy(const std::uint8_t* data, std::size_t size)
        : bytes(new std::uint8_t[size ? size : 1]), size(size) {
        if (size) std::memcpy(bytes.get(), data, size);
    }
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes.get()), size}; }
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size;
};

// ---- the interpreter ----

// One scratch folder for the life of the process, emptied before each input
// so that no input sees the pictures of another.
// Removed, with what is in it, when the process ends normally.
struct ScratchFolder {
    ScratchFolder() {
        // In memory where there is a tmpfs: a save syncs its file to the disk,
        // and waiting for the disk would be most of the time of an input.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
        std::string made = (base / "pintaluz-fuzz-XXXXXX").string();
        if (!mkdtemp(made.data())) broken("the scratch folder can be made");
        path = made;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

const std::filesystem::path& scratchFolder() {
    static const ScratchFolder folder;
    return folder.path;
}

void emptyScratchFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

// The headless host, with every picture path kept inside the scratch folder:
// names with ".." are the user's business, not the fuzzer's.
class ScratchHost final : public Host {
public:
    ScratchHost() : inner_(614, 408, scratchFolder().string()) {}
    Canvas& canvas() override { return inner_.canvas(); }
    const Canvas& canvas() const override { return inner_.canvas(); }
    void messageBox(const std::string& text) override {
        require(!text.empty(), "a message says something");
        ++messages_;
    }
    WindowMetrics metrics() const override { return inner_.metrics(); }
    std::string appFolder() const override { return inner_.appFolder(); }
    std::string pathInFolder(std::string_view relative) const override {
        std::string safe(relative);
        for (std::size_t i = safe.find(".."); i != std::string::npos; i = safe.find("..", i)) safe[i + 1] = '_';
        return Host::pathInFolder(safe);
    }
    void repaintNow() override {}

private:
    HeadlessHost inner_;
    unsigned messages_ = 0;
};

class StringBox final : public CommandBox {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& t) override { text_ = t; }
    void focus() override {}
    void type(char c) { text_ += c; }

private:
    std::string text_;
};

// What one primitive costs out of the budget: a wide pen paints up to the
// whole canvas with every line, so its primitives count for more.
std::uint64_t primitiveCost(const Engine& e) { return 1 + std::uint64_t(e.host.canvas().penWidth()) / 8; }

void spend(std::uint64_t& budget, std::uint64_t cost) { budget = cost < budget ? budget - cost : 0; }

// Runs the figure a line left, as far as the budget allows, then ends it.
void runFigure(Engine& e, std::uint64_t& budget) {
    if (!e.figure.running()) return;
    const std::uint64_t cost = primitiveCost(e);
    spend(budget, e.figure.run(e, budget / cost) * cost);
    if (e.figure.running()) e.figure.stop();
    require(!e.figure.running(), "a stopped figure is not running");
}

// The hint the window would show for the line: never empty when there is one.
void checkHint(const LineReport& report) {
    if (const auto hint = hintFor(report)) require(!hint->empty(), "a hint says something");
}

void checkState(const Engine& e) {
    require(e.host.canvas().penWidth() >= 1, "the pen is at least one pixel wide");
}

std::vector<std::uint32_t> pixelsOf(const Engine& e) {
    const PixelImage* image = e.host.canvas().pixelImage();
    if (!image) return {};
    return {image->bits(), image->bits() + std::size_t(image->width()) * std::size_t(image->height())};
}

// REPITA, APRENDA, SE and procedures, and the lines that continue them:
// read whole; one refused changes nothing and says why; one that runs
// stops within the budget, and never on a mistake found too late.
class Language {
public:
    // False when the line is the command table's.
    bool enter(Engine& e, StringBox& box, std::uint64_t& budget) {
        const std::string line = box.text();
        if (pending_.empty() && !isProgramLine(line, procs_)) return false;
        finishLine(box);
        const std::size_t open = openBrackets(line, pendingOpen_);
        if (open > 0) {
            if (!pending_.empty()) pending_ += '\n';
            pending_ += line;
            pendingOpen_ = open;
            return true;
        }
        const std::string whole = pending_.empty() ? line : pending_ + "\n" + line;
        pending_.clear();
        pendingOpen_ = 0;
        const std::string before = stateJson(e, std::nullopt, std::nullopt);
        const std::vector<std::uint32_t> pixelsBefore = pixelsOf(e);
        ProgramRun run = ProgramRun::prepare(whole, procs_);
        spend(budget, primitiveCost(e));
        if (run.end() == ProgramRun::End::Refused) {
            require(run.hint() && !run.hint()->empty(), "a refused line says why");
            require(stateJson(e, std::nullopt, std::nullopt) == before, "a refused line changes no state");
            require(pixelsOf(e) == pixelsBefore, "a refused line draws nothing");
            return true;
        }
        // In short runs: a wide pen set on the way costs more from then on.
        while (run.running() && budget > 0) {
            const std::uint64_t cost = primitiveCost(e), n = std::min<std::uint64_t>(budget / cost, 64);
            if (n == 0) break;
            spend(budget, run.run(e, n) * cost);
        }
        if (run.running()) run.stop(e);
        require(!run.running() && !e.figure.running(), "a stopped line is not running");
        require(run.end() != ProgramRun::End::Failed, "a mistake is found before anything runs");
        return true;
    }

private:
    Procedures procs_;
    std::string pending_;
    std::size_t pendingOpen_ = 0;
};

}  // namespace

void runInterpreterInput(const std::uint8_t* data, std::size_t size) {
    emptyScratchFolder();
    ScratchHost host;
    Engine e(host);
    startUp(e);
    StringBox box;
    Language language;
    std::uint64_t budget = kPrimitiveBudget;
    const ExactCopy input(data, size);
    const std::string_view all = input.text();
    std::size_t start = 0;
    while (start <= all.size() && budget > 0) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        // Every byte as a key, Enter (13) inside the line included.
        for (std::size_t i = start; i < end && budget > 0; ++i) {
            auto code = static_cast<std::uint8_t>(all[i]);
            if (code == 13 && language.enter(e, box, budget)) continue;
            LineReport report;
            if (KeyPress(e, box, code, &report)) {
                checkHint(report);
                spend(budget, primitiveCost(e));
                runFigure(e, budget);
                finishLine(box);
            } else if (code != 0) {
                box.type(char(code));
            }
        }
        if (budget == 0) break;
        if (language.enter(e, box, budget)) {
            require(box.text().empty(), "the box is empty after a line");
            checkState(e);
            start = end + 1;
            continue;
        }
        std::uint8_t enter = 13;
        LineReport report;
        require(KeyPress(e, box, enter, &report), "Enter runs the line");
        checkHint(report);
        require(enter == 0, "Enter inserts nothing");
        spend(budget, primitiveCost(e));
        runFigure(e, budget);
        finishLine(box);
        require(box.text().empty(), "the box is empty after a line");
        checkState(e);
        start = end + 1;
    }
}

// ---- BMP ----

void runBmpInput(const std::uint8_t* data, std::size_t size) {
    const ExactCopy input(data, size);
    const BmpResult first = decodeBmp(std::span<const std::uint8_t>(input.bytes.get(), input.size));
    if (!first.image) {
        require(!first.message.empty(), "a refused picture says why");
        return;
    }
    const PixelImage& image = *first.image;
    require(!image.isNull(), "a decoded picture has pixels");
    require(image.width() <= 16384 && image.height() <= 16384, "a decoded picture is within the limits");
    const std::vector<std::uint8_t> file = encodeBmp24(image);
    require(!file.empty(), "what decoded can be encoded");
    const ExactCopy again(file.data(), file.size());
    const BmpResult second = decodeBmp(std::span<const std::uint8_t>(again.bytes.get(), again.size));
    require(second.image.has_value(), "what we encode decodes");
    require(second.image->width() == image.width() && second.image->height() == image.height(),
            "the round trip keeps the size");
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            require((second.image->pixel(x, y) & 0xffffffu) == (image.pixel(x, y) & 0xffffffu),
                    "the round trip keeps every pixel");
}

// ---- the number reader ----

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The text without the blanks the reader skips wherever they stand.
std::string withoutBlanks(std::string_view t) {
    std::string s;
    for (char c : t)
        if (!blank(c)) s += c;
    return s;
}

double radixReference(const std::string& s, std::size_t i, int base) {
    // Exact while the value has at most 32 bits; wider is NaN.
    unsigned long long v = 0;
    bool wide = false;
    for (; i < s.size(); ++i) {
        const char ch = s[i];
        int d = -1;
        if (digit(ch)) d = ch - '0';
        else if (base == 16 && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else if (base == 16 && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        if (d < 0 || d >= base) break;
        if (!wide) {
            v = v * unsigned(base) + unsigned(d);
            wide = v > 0xFFFFFFFFull;
        }
    }
    if (wide) return std::numeric_limits<double>::quiet_NaN();
    // Up to 16 bits a signed 16-bit number, up to 32 a signed 32-bit one.
    if (v <= 0xFFFF) return v >= 0x8000 ? double(long(v) - 0x10000) : double(v);
    return v >= 0x80000000ull ? double((long long)v - 0x100000000ll) : double(v);
}

// The reader's value worked out afresh: the grammar walked over the text
// without blanks, the decimal rounded by MPFR to a double, subnormals
// included. An exponent of a million or more counts as a million and more:
// the result is then zero or infinite whatever the digits.
double decimalReference(const std::string& s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string mantissa;
    long long fraction = 0;
    bool anyDigit = false, nonZero = false;
    for (; i < s.size() && digit(s[i]); ++i) {
        anyDigit = true;
        mantissa += s[i];
        nonZero |= s[i] != '0';
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && digit(s[i]); ++i) {
            anyDigit = true;
            mantissa += s[i];
            nonZero |= s[i] != '0';
            ++fraction;
        }
    }
    if (!anyDigit) return 0;
    long long exponent = 0;
    bool huge = false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
        if (j < s.size() && digit(s[j])) {
            std::size_t k = j;
            while (k < s.size() && s[k] == '0') ++k;
            std::size_t n = 0;
            for (; k + n < s.size() && digit(s[k + n]); ++n) {}
            if (n >= 7) huge = true;
            else if (n > 0) exponent = std::stoll(s.substr(k, n));
            if (exponent >= 1000000) huge = true;
            if (expNegative) exponent = -exponent;
            if (huge) exponent = expNegative ? -1 : 1;
        }
    }
    const double zero = negative ? -0.0 : 0.0;
    if (!nonZero) return zero;
    if (huge) {
        const double inf = std::numeric_limits<double>::infinity();
        return exponent > 0 ? (negative ? -inf : inf) : zero;
    }
    const std::string text = mantissa + "e" + std::to_string(exponent - fraction);
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t x;
    mpfr_init2(x, 53);
    int t = mpfr_strtofr(x, text.c_str(), nullptr, 10, MPFR_RNDN);
    t = mpfr_check_range(x, t, MPFR_RNDN);
    mpfr_subnormalize(x, t, MPFR_RNDN);
    const double v = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    return negative ? -v : v;
}

double numberReference(std::string_view text) {
    const std::string s = withoutBlanks(text);
    if (!s.empty() && s[0] == '&') {
        if (s.size() > 1 && (s[1] == 'H' || s[1] == 'h')) return radixReference(s, 2, 16);
        if (s.size() > 1 && (s[1] == 'O' || s[1] == 'o')) return radixReference(s, 2, 8);
        return 0;
    }
    return decimalReference(s);
}

bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

void runNumberInput(const std::uint8_t* data, std::size_t size) {
    const ExactCopy input(data, size);
    const double v = LerNumero(input.text());
    const double want = numberReference(input.text());
    if (!sameDouble(v, want)) {
        std::fprintf(stderr, "fuzz: read %.17g, MPFR %.17g\n", v, want);
        broken("the reader gives the exactly rounded value");
    }
    // Each conversion gives a value exactly when it fits, and then the right one.
    // Singles: up to the largest float and less than half its last place
    // above (the tie goes to the even neighbour, the infinity).
    const double singleLimit = double(std::numeric_limits<float>::max()) + 0x1p103;
    const auto single = convertSingle(v);
    require(single.has_value() == (std::isfinite(v) && std::fabs(v) < singleLimit),
            "convertSingle refuses only what does not fit");
    const auto integer = convertInteger(v);
    const bool fits = std::isfinite(v) && v >= -32768.5 && v < 32767.5;
    require(integer.has_value() == fits, "convertInteger refuses only what does not fit");
    if (integer) {
        const double below = std::floor(v), gap = v - below;
        const double nearest = gap < 0.5 ? below : gap > 0.5 ? below + 1 : std::fmod(below, 2) == 0 ? below : below + 1;
        require(*integer == nearest, "convertInteger rounds half to even");
    }
    require(convertDouble(v).has_value() == std::isfinite(v), "convertDouble takes every finite value");
}

Entry entryNamed(std::string_view name) {
    if (name == "interpreter") return runInterpreterInput;
    if (name == "bmp") return runBmpInput;
    if (name == "number") return runNumberInput;
    return nullptr;
}

}  // namespace pintaluz::fuzz
