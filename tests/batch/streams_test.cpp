// The real pintaluz-lote against inputs it cannot read and outputs it cannot
// write: each a message and its exit status, never an abort; and a record
// that reaches a pipe as soon as its line has run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/batch/temp_folder.h"

namespace pintaluz {
namespace {

struct Ran {
    int status = -1;  // the exit status, or 128 + the signal
    std::string out, err;
};

int statusOf(int wait) { return WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait); }

// `command` through sh, "$LOTE" being the program; its output into files.
Ran shell(const testing::TempFolder& dir, const std::string& command) {
    const std::string out = dir / "out.txt", err = dir / "err.txt";
    const std::string full = "exec " + command + " 2>'" + err + "'";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("LOTE", PINTALUZ_LOTE, 1);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::alarm(60);  // far beyond any answer: a hang fails, it does not block the suite
        ::execl("/bin/sh", "sh", "-c", full.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    return {statusOf(wait), testing::fileText(out), testing::fileText(err)};
}

TEST(BatchStreams, AnInputThatCannotBeReadIsToldAndEndsWithStatusTwo) {
    testing::TempFolder dir;
    testing::writeText(dir / "aula.txt", "F 10\n");
    const std::string me = "pintaluz-lote: ";
    const struct {
        const char* what;
        std::string command;
        std::string err;
    } cases[] = {
        {"standard input closed", "\"$LOTE\" --estado <&-", me + "a entrada padrão está fechada\n"},
        {"a folder as standard input", "\"$LOTE\" --estado < '" + dir.utf8() + "'",
         me + "a entrada padrão é uma pasta, não um arquivo de comandos\n"},
        {"memory that cannot be read", "\"$LOTE\" --estado /proc/self/mem",
         me + "não foi possível ler /proc/self/mem: houve um erro ao ler o arquivo.\n"},
        {"a folder by name", "\"$LOTE\" '" + dir.utf8() + "'",
         me + dir.utf8() + " é uma pasta, não um arquivo de comandos\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = shell(dir, c.command);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(BatchStreams, AFifoIsReadAsItsWriterWrites) {
    testing::TempFolder dir;
    const std::string fifo = dir / "fila";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::thread writer([&] { testing::writeText(fifo, "F 10\nD 90\n"); });
    const Ran r = shell(dir, "\"$LOTE\" --estado '" + fifo + "'");
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("\"line\":\"D 90\""), std::string::npos) << r.out;
}

// Records that reach no one are not a success.
TEST(BatchStreams, LostOutputIsToldAndNotAnExitZero) {
    testing::TempFolder dir;
    testing::writeText(dir / "aula.txt", "F 10\nD 90\n");
    ASSERT_EQ(::symlink("/dev/full", (dir / "cheio.bmp").c_str()), 0);
    const std::string script = "'" + dir.utf8() + "/aula.txt'";
    const std::string lost = "pintaluz-lote: não foi possível escrever na saída padrão (o disco está cheio, ou quem a "
                             "lia a fechou); o estado se perdeu\n";
    const struct {
        const char* what;
        std::string command;
        int status;
        std::string err;
    } cases[] = {
        {"a full disk", "\"$LOTE\" --estado " + script + " >/dev/full", 4, lost},
        {"--saida through a link to a device", "\"$LOTE\" --saida '" + dir.utf8() + "/cheio.bmp' " + script, 1, ""},
        {"--help into a full disk", "\"$LOTE\" --help >/dev/full", 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = shell(dir, c.command);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        }
    }
    // A pipe whose reader is gone before the first record, with SIGPIPE
    // ignored, as some shells and services start a program.
    int toLote[2], fromLote[2];
    ASSERT_EQ(::pipe(toLote), 0);
    ASSERT_EQ(::pipe(fromLote), 0);
    const std::string errPath = dir / "err-pipe.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGPIPE, SIG_IGN);
        ::alarm(60);
        ::dup2(toLote[0], 0);
        ::dup2(fromLote[1], 1);
        const int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(e, 2);
        ::close(toLote[1]);
        ::close(fromLote[0]);
        ::execl(PINTALUZ_LOTE, PINTALUZ_LOTE, "--estado", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toLote[0]);
    ::close(fromLote[1]);
    ::close(fromLote[0]);  // no one reads
    const std::string lines = "F 10\nD 90\n";
    ASSERT_EQ(::write(toLote[1], lines.data(), lines.size()), ssize_t(lines.size()));
    ::close(toLote[1]);
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    EXPECT_EQ(statusOf(wait), 4);
    EXPECT_EQ(testing::fileText(errPath), lost);
}

// A program that writes a line and waits for its record before the next:
// each record is there while the input is still open.
TEST(BatchStreams, EachRecordReachesAPipeWhenItsLineHasRun) {
    int toLote[2], fromLote[2];
    ASSERT_EQ(::pipe(toLote), 0);
    ASSERT_EQ(::pipe(fromLote), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(120);
        ::dup2(toLote[0], 0);
        ::dup2(fromLote[1], 1);
        ::close(toLote[1]);
        ::close(fromLote[0]);
        ::execl(PINTALUZ_LOTE, PINTALUZ_LOTE, "--estado", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toLote[0]);
    ::close(fromLote[1]);
    std::string got;
    // Reads until `lines` whole records have come, or the program ends.
    auto awaitRecords = [&](int lines) {
        for (;;) {
            int n = 0;
            for (char c : got) n += c == '\n';
            if (n >= lines) return true;
            pollfd p{fromLote[0], POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) return false;
            char buffer[4096];
            const ssize_t k = ::read(fromLote[0], buffer, sizeof buffer);
            if (k <= 0) return false;
            got.append(buffer, std::size_t(k));
        }
    };
    EXPECT_TRUE(awaitRecords(1)) << "the state before any line";
    for (int i = 0; i < 3; ++i) {
        const std::string line = "F 10\n";
        ASSERT_EQ(::write(toLote[1], line.data(), line.size()), ssize_t(line.size()));
        ASSERT_TRUE(awaitRecords(2 + i)) << "the record of line " << i + 1 << " while its writer waits; so far: " << got;
    }
    ::close(toLote[1]);
    awaitRecords(5);
    ::close(fromLote[0]);
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    EXPECT_EQ(statusOf(wait), 0);
    EXPECT_NE(got.find("\"posY\":30"), std::string::npos) << got;
}

}  // namespace
}  // namespace pintaluz
