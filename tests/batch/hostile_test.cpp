// pintaluz-lote under hostile lines, run as a process of its own with its
// memory (RLIMIT_AS) and processor time (RLIMIT_CPU) bounded: every row ends
// with its own outcome and status, never with a signal, whatever the line.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/design.h"
#include "platform/texts.h"
#include "tests/batch/temp_folder.h"

namespace pintaluz {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Enough for the program and one line at its longest many times over; far
// less than a 50 MB line would take if it were held whole. AddressSanitizer
// reserves terabytes of address space, so there only the time is bounded.
constexpr rlim_t kMemoryBytes = 256ull << 20;
// A hang, not a slow run: the slowest row takes well under a second.
constexpr rlim_t kSeconds = 60;

struct Outcome {
    int status = -1;  // the exit status, or 128 + the signal
    std::string err;
    std::vector<std::string> records;  // --estado: the first is the state before any line
};

Outcome runBounded(const testing::TempFolder& dir, const std::string& script, std::vector<std::string> args) {
    const std::string scriptPath = (dir / "script.txt"), outPath = (dir / "out.txt"), errPath = (dir / "err.txt");
    testing::writeText(scriptPath, script);
    std::vector<std::string> all{PINTALUZ_LOTE, "--estado", "--pasta", (dir / "pasta")};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(scriptPath);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!kAddressSanitizer) {
            const rlimit memory{kMemoryBytes, kMemoryBytes};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        const rlimit cpu{kSeconds, kSeconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Outcome r;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = testing::fileText(errPath);
    std::istringstream s(testing::fileText(outPath));
    for (std::string l; std::getline(s, l);) r.records.push_back(l);
    return r;
}

// The state of a record without the line and its message: what a line changed.
std::string stateOf(const std::string& record) {
    const std::size_t from = record.find(",\"posX\":");
    const std::size_t to = record.rfind(",\"message\":");
    return from == std::string::npos || to == std::string::npos ? record : record.substr(from, to - from);
}

std::string warning(const std::string& text) { return "pintaluz-lote: " + text + "\n"; }

TEST(BatchHostile, LinesOfHostileText) {
    const std::string mb(1 << 20, 'x');
    const std::string cut = warning(texts::lineCut(1, design::kMaxLineCharacters));
    struct Row {
        const char* what;
        std::string script;
        std::string err;    // all of standard error
        std::string field;  // in the last record
    };
    const Row rows[] = {
        {"control characters", "F 10\x01\x02\x1b[31m\n", "", "\"posY\":10,"},
        {"DEL, and a C1 control as UTF-8", "F 10\x7f\xc2\x85\n", warning(texts::unmappedSkipped(1, 1)), "\"posY\":10,"},
        {"a NUL inside the line", std::string("F\0 10\n", 6), warning(texts::nulSkipped(1, 1)), "\"posY\":10,"},
        {"a character Windows-1252 lacks", "F 1\xe2\x9c\x93" "0\n", warning(texts::unmappedSkipped(1, 1)),
         "\"posY\":10,"},
        {"an emoji", "F 1\xf0\x9f\x98\x80" "0\n", warning(texts::unmappedSkipped(1, 1)), "\"posY\":10,"},
        {"bytes that are not UTF-8", "F 1\xff\xfe" "0\n", warning(texts::invalidUtf8Skipped(1, 2)), "\"posY\":10,"},
        {"a sequence cut short", "F 1\xc3(0\n", warning(texts::invalidUtf8Skipped(1, 1)), "\"posY\":1,"},
        {"a UTF-16 surrogate", "COR \xed\xa0\x80 4\n", warning(texts::invalidUtf8Skipped(1, 3)),
         "\"penColor\":[128,0,0]"},
        {"a name with a control character", "SALVAR\\A\x01" "B\n", "", "o nome tem caracteres que não podem ser usados."},
        {"a line of 1 MB, then another", "F 10" + mb + "\nF 5\n", cut, "\"posY\":15,"},
        {"1 MB of digits", "F " + std::string(1 << 20, '9') + "\n", cut, "\"posY\":9999,"},
        {"a line of 50 MB, then another", [&] {
             std::string s = "F 10";
             for (int i = 0; i < 50; ++i) s += mb;
             return s + "\nF 5\n";
         }(), cut, "\"posY\":15,"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testing::TempFolder dir;
        std::filesystem::create_directory((dir / "pasta"));
        const Outcome r = runBounded(dir, row.script, {});
        const bool picture = row.script.rfind("SALVAR", 0) == 0;
        EXPECT_EQ(r.status, picture ? 1 : 0) << r.err.substr(0, 300);
        if (picture) EXPECT_NE(r.err.find(row.field), std::string::npos) << r.err;
        else EXPECT_EQ(r.err, row.err);
        ASSERT_GE(r.records.size(), 2u);
        EXPECT_NE(r.records.back().find(row.field), std::string::npos) << r.records.back().substr(0, 300);
        EXPECT_TRUE(std::filesystem::is_empty((dir / "pasta"))) << "nothing is saved";
    }
}

// Each command with each extreme number: R where the line runs, - where the
// number does not fit the command's conversion (after the command cut its
// text to its width) and the line changes nothing. Never a message, never
// anything but status 0.
TEST(BatchHostile, ExtremeNumbersInEveryKindOfParameter) {
    const std::vector<std::string> numbers = {"1E308",    "1E309",    "3.4028236E38", "&HFFFFFFFFFFFF",
                                              std::string(4000, '9'), "32767.5", "-32768.5", "NAN", "INF"};
    struct Row {
        const char* command;  // {} stands for the number
        const char* outcome;  // one letter per number, in order
    };
    const Row rows[] = {
        {"FRENTE {}", "--RRRRR--"},      {"F {}", "RRRRRRR--"},        {"PULAR {},{}", "-----RR--"},
        {"PULAR 1,{}", "----RRRRR"},     {"MOVER {},1", "R-R--RRRR"},  {"MOVER 1,{}", "----RRRRR"},
        {"COR {}", "--R------"},         {"GROSSURA {}", "--R------"}, {"ESQUERDA {}", "--R-RRR--"},
        {"ARCOE {},{}", "-----R---"},    {"ESPIRAL {}", "--RRRRRRR"},  {"ARVORE {}", "--R------"},
        {"FD {}", "--R----RR"},          {"CE {}", "--RRRRRRR"},
    };
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            std::string line = row.command;
            for (std::size_t at; (at = line.find("{}")) != std::string::npos;) line.replace(at, 2, numbers[i]);
            SCOPED_TRACE(line.substr(0, 40));
            testing::TempFolder dir;
            const Outcome r = runBounded(dir, line + "\n", {});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            ASSERT_EQ(r.records.size(), 2u);
            EXPECT_EQ(stateOf(r.records[0]) != stateOf(r.records[1]), row.outcome[i] == 'R');
            EXPECT_NE(r.records[1].find("\"message\":null"), std::string::npos);
        }
    }
}

// Figures with huge arguments end, or stop at --limite with its status,
// the picture as far as they got still written.
TEST(BatchHostile, FiguresWithHugeArguments) {
    struct Row {
        const char* script;
        int status;
    };
    const Row rows[] = {
        {"ARCOE 1E30,1E6\n", 0},
        {"ESPIRAL 1E30\n", 0},
        {"ESPIRAL 9999999999\n", 0},
        {"CE 3E38\n", 0},
        {"MOVER 3E38,3E38\nMOVER -3E38,3E38\n", 0},
        {"QD 3E38\nTE 3E38\nRD 3E38\nESPIRA 3E38\n", 0},
        {"CIRCULOE 1E-30\nARCOE 1E-30,1\n", 0},
        {"GROSSURA 32767\nF 100\nIC\nARVORE 6\nCE 50\n", 0},
        // Millions of millions of steps: only a limit ends them in a batch run.
        {"ARCOE 1,3E38\n", 3},
        {"ARCOE 1E-30,1E30\n", 3},
        {"ARVORE 24\n", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        testing::TempFolder dir;
        const Outcome r = runBounded(dir, row.script, {"--limite", "5000000", "--saida", (dir / "tela.bmp")});
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(r.err, row.status == 3 ? warning(texts::limitReached(5000000, 1)) : "");
        EXPECT_TRUE(std::filesystem::is_regular_file((dir / "tela.bmp")));
        EXPECT_GT(std::filesystem::file_size((dir / "tela.bmp")), 614u * 408u * 3u);
    }
}

}  // namespace
}  // namespace pintaluz
