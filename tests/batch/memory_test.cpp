// The real program under input without bounds: a 50 MB line, a line that
// never ends, a device as the script. It must end with its message, its
// memory no larger than for a small script.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/temp_folder.h"

// posix_spawn takes the environment as an argument, so the child is given this process's own;
// POSIX leaves declaring the variable to the program.
extern char** environ;

namespace pintaluz {
namespace {

struct Child {
    // Stays -1 when the child could not be started or waited for. A normal exit gives its own
    // code, and an end by signal gives for example 137 for SIGKILL (128 + 9).
    int status = -1;
    long peakKiB = 0;
    std::string err;
};

// Runs pintaluz-lote with `args`, writing `head`, `filler` `times` times and
// `tail` to its standard input (then closing it); standard error is kept.
Child runBatchProcess(const std::vector<std::string>& args, const std::string& head, const std::string& filler = {},
              int times = 0, const std::string& tail = {}) {
    testing::TempFolder dir;
    const std::string errPath = (dir / "err.txt");
    int in[2];
    if (::pipe(in) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The actions run in the child in the order they are added. Its copy of the pipe's write end
    // has to go: while it held one, its standard input would never reach an end.
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{PINTALUZ_LOTE};
    all.insert(all.end(), args.begin(), args.end());
    // Pointers into the strings of `all`, so they are taken only once it is complete; a later
    // insertion could move the strings and leave them dangling.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The result is an error number, 0 for success; errno is not used.
    const int spawned = posix_spawn(&pid, PINTALUZ_LOTE, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    Child c;
    if (spawned != 0) {
        ::close(in[1]);
        return c;
    }
    // The child may stop reading early (a refused script): no SIGPIPE then.
    const auto old = ::signal(SIGPIPE, SIG_IGN);
    // A pipe may take fewer bytes than offered, and a filler of 1 MiB usually goes in pieces, so
    // this goes on from `done`. False means that the write failed, as it does once the child has
    // closed its end.
    auto send = [&](const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(in[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) return false;
            done += std::size_t(n);
        }
        return true;
    };
    bool open = send(head);
    for (int i = 0; open && i < times; ++i) open = send(filler);
    if (open) send(tail);
    ::close(in[1]);
    ::signal(SIGPIPE, old);
    int status = 0;
    rusage use{};
    // Waits only after the write end is closed, since the child may be reading until its input
    // ends. wait4 gives the usage of this one child; RUSAGE_CHILDREN would mix in the peaks of
    // earlier ones.
    if (::wait4(pid, &status, 0, &use) != pid) return c;
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    c.peakKiB = use.ru_maxrss;
    c.err = testing::fileText(errPath);
    return c;
}

TEST(BatchMemory, BoundedForLinesWithoutBounds) {
    const Child small = runBatchProcess({"--estado"}, "F 10\n");
    ASSERT_EQ(small.status, 0) << small.err;
    const std::string letters(1 << 20, 'x');
    const std::string zeros(1 << 20, '\0');
    struct Case {
        const char* what;
        std::string head;
        // A reference, so the 1 MiB buffer is not copied into the case; `letters` and `zeros` must
        // outlive `cases`.
        const std::string& filler;
        std::string tail;
        std::string warning;
    };
    const Case cases[] = {
        {"a 50 MB line, then another", "F 10", letters, "\nF 5\n", "linha 1: a linha passa de 32767 caracteres"},
        {"a line of NUL with no end", "", zeros, "", "linha 1: 32767 caractere(s) NUL ignorado(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Child big = runBatchProcess({"--estado"}, c.head, c.filler, 50, c.tail);
        EXPECT_EQ(big.status, 0);
        EXPECT_NE(big.err.find(c.warning), std::string::npos) << big.err.substr(0, 500);
        // The margin is 16 MiB over the short run, while the filler alone is 50 MiB: a program
        // that held the line whole would go past it.
        EXPECT_LT(big.peakKiB - small.peakKiB, 16 * 1024)
            << "peak " << big.peakKiB << " KiB against " << small.peakKiB << " KiB for one short line";
    }
}

TEST(BatchMemory, ADeviceAsTheScriptEndsWithItsMessage) {
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        const Child c = runBatchProcess({device}, "");
        EXPECT_EQ(c.status, 2) << device;
        EXPECT_EQ(c.err, std::string("pintaluz-lote: ") + device + " não é um arquivo comum nem uma fila (FIFO)\n");
        EXPECT_LT(c.peakKiB, 200 * 1024);
    }
}

}  // namespace
}  // namespace pintaluz
