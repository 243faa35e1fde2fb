// The POSIX file layer: reading only regular files, and writes that leave
// the old file or the whole new one, and no temporary file, even when the
// writer is killed half-way.
#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/temp_folder.h"

namespace pintaluz::os {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::TempFolder;

// Every entry of the folder, so that a stray temporary file shows.
std::vector<std::string> entries(const TempFolder& d) { return testing::entriesBelow(d.utf8()); }

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the next line of a test runs.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Root passes the permission bits by, so tests that expect a refusal are skipped for it.
bool isRoot() { return ::geteuid() == 0; }

// Runs `body` as an ordinary user: at once when the tests already run as
// one; as root (CI), in a child that first drops to nobody (65534), so that
// what root is never refused is still tried there rather than skipped. The
// child's failures are printed where they happen, and fail the parent.
template <class Body>
void asOrdinaryUser(Body body) {
    if (!isRoot()) {
        body();
        return;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
                             ::setresuid(65534, 65534, 65534) == 0 && ::geteuid() != 0;
        if (dropped) body();
        std::fflush(nullptr);
        ::_exit(!dropped ? 3 : ::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child as nobody ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 3) << "root's rights could not be dropped";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks failed as nobody (above)";
}

// --- Reading -------------------------------------------------------------------

TEST(OsRead, ARegularFileWhole) {
    TempFolder d;
    put(d / "a.bin", std::string("BM\0\1\2", 5));
    const FileBytes r = readRegularFile(d / "a.bin", 100);
    EXPECT_EQ(r.error, FileError::None);
    EXPECT_EQ(r.bytes, Bytes({'B', 'M', 0, 1, 2}));
    put(d / "empty", "");
    EXPECT_EQ(readRegularFile(d / "empty", 100).error, FileError::None);
    EXPECT_TRUE(readRegularFile(d / "empty", 100).bytes.empty());
}

TEST(OsRead, NoFurtherThanTheLimit) {
    TempFolder d;
    put(d / "ten", "0123456789");
    // Ten bytes under a limit of ten are whole: reaching the limit is not a cut, having more bytes
    // behind it is.
    const FileBytes whole = readRegularFile(d / "ten", 10);
    EXPECT_EQ(whole.bytes.size(), 10u);
    EXPECT_FALSE(whole.cut);
    const FileBytes cut = readRegularFile(d / "ten", 4);
    EXPECT_EQ(cut.error, FileError::None);
    EXPECT_EQ(cut.bytes, bytesOf("0123"));
    EXPECT_TRUE(cut.cut);
    // A gigabyte on disk (sparse) costs only what is read.
    ASSERT_EQ(::truncate((d / "ten").c_str(), off_t(1) << 30), 0);
    const FileBytes huge = readRegularFile(d / "ten", 1000);
    EXPECT_EQ(huge.bytes.size(), 1000u);
    EXPECT_TRUE(huge.cut);
}

TEST(OsRead, WhatIsNotARegularFileIsRefusedAtOnce) {
    TempFolder d;
    fs::create_directory(d / "pasta");
    ASSERT_EQ(::mkfifo((d / "fila").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("nada", (d / "solto").c_str()), 0);
    put(d / "arquivo", "x");
    const struct {
        std::string path;
        FileError want;
    } cases[] = {
        {d / "nao-existe", FileError::NotFound},
        {d / "arquivo/dentro", FileError::NotFound},  // a file where a folder should be
        {d / "solto", FileError::NotFound},           // a dangling link
        {d / "pasta", FileError::IsFolder},
        {d / "fila", FileError::NotRegular},  // no writer: opening it would wait forever
        {"/dev/zero", FileError::NotRegular},  // would never end
        {"/dev/null", FileError::NotRegular},
        {d / std::string(300, 'n'), FileError::NameTooLong},
    };
    for (const auto& c : cases) EXPECT_EQ(readRegularFile(c.path, 1 << 20).error, c.want) << c.path;
}

TEST(OsRead, AFileWithoutReadPermission) {
    asOrdinaryUser([] {
        TempFolder d;
        put(d / "segredo", "x");
        ::chmod((d / "segredo").c_str(), 0);
        EXPECT_EQ(readRegularFile(d / "segredo", 10).error, FileError::NotAllowed);
    });
}

// --- Writing -------------------------------------------------------------------

class OsWrite : public ::testing::TestWithParam<bool> {
protected:
    // The switch and the hook belong to the file layer, not to the fixture, so TearDown puts both
    // back; otherwise a value left by one test would steer the next ones in this process.
    void SetUp() override { detail::useUnnamedTemporary = GetParam(); }
    void TearDown() override {
        detail::useUnnamedTemporary = true;
        detail::beforeCommit = nullptr;
    }
};

TEST_P(OsWrite, NewAndReplacedFilesKeepTheOldPermissions) {
    TempFolder d;
    ASSERT_EQ(writeFileAtomically(d / "novo.bmp", bytesOf("abc")), FileError::None);
    EXPECT_EQ(contents(d / "novo.bmp"), "abc");
    put(d / "velho.bmp", "old");
    ::chmod((d / "velho.bmp").c_str(), 0640);
    ASSERT_EQ(writeFileAtomically(d / "velho.bmp", bytesOf("new")), FileError::None);
    EXPECT_EQ(contents(d / "velho.bmp"), "new");
    struct stat st {};
    ::stat((d / "velho.bmp").c_str(), &st);
    // The mode was set with chmod, which the umask doesn't touch, so 0640 is exact. A new file put
    // in the old one's place has to be given that mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(d), (std::vector<std::string>{"novo.bmp", "velho.bmp"}));
}

TEST_P(OsWrite, ALinkIsFollowedAndStays) {
    TempFolder d;
    fs::create_directory(d / "real");
    put(d / "real/alvo.bmp", "old");
    // The link's target is relative to the folder of the link, not to the working directory. The
    // write must land in real/alvo.bmp; renaming a new file over the link's own name would turn
    // the link into a plain file.
    ASSERT_EQ(::symlink("real/alvo.bmp", (d / "atalho.bmp").c_str()), 0);
    ASSERT_EQ(writeFileAtomically(d / "atalho.bmp", bytesOf("new")), FileError::None);
    EXPECT_TRUE(fs::is_symlink(d / "atalho.bmp"));
    EXPECT_EQ(contents(d / "real/alvo.bmp"), "new");
    // A dangling link into a folder that exists makes the file it names.
    ASSERT_EQ(::symlink("real/futuro.bmp", (d / "promessa.bmp").c_str()), 0);
    ASSERT_EQ(writeFileAtomically(d / "promessa.bmp", bytesOf("x")), FileError::None);
    EXPECT_EQ(contents(d / "real/futuro.bmp"), "x");
}

// Links the writer may not follow: the link, its target and the folder stay
// exactly as they were.
TEST_P(OsWrite, ALinkOutOfItsFolderOrOfAnotherUserIsNotWrittenThrough) {
    TempFolder d;
    fs::create_directories(d / "turma/FOTOS");
    fs::create_directory(d / "casa");
    put(d / "casa/tese.txt", "a tese");
    put(d / "turma/DENTRO.bmp", "old");
    const std::string turma = d / "turma";
    auto link = [&](const std::string& target, const std::string& name) {
        ASSERT_EQ(::symlink(target.c_str(), (turma + "/" + name).c_str()), 0) << name;
    };
    link(d / "casa/tese.txt", "LONGE.bmp");             // absolute, out of the folder
    link("../casa/tese.txt", "ACIMA.bmp");              // relative, out through ..
    link("FOTOS/../../casa/tese.txt", "VOLTA.bmp");     // in, then out
    link("PONTE.bmp", "CADEIA.bmp");                    // a link to a link that leaves
    link(d / "casa/tese.txt", "PONTE.bmp");
    link("/dev/null", "NULO.bmp");
    fs::create_directory_symlink(d / "casa", turma + "/ELO");  // a folder on the way that leaves
    link("ELO/tese.txt", "PELOELO.bmp");
    link("DENTRO.bmp", "PERTO.bmp");                    // stays: followed
    link("FOTOS/NOVO.bmp", "ABAIXO.bmp");               // a new file below: followed
    const struct {
        const char* name;
        FileError want;
    } cases[] = {
        {"LONGE.bmp", FileError::LinkLeavesFolder},  {"ACIMA.bmp", FileError::LinkLeavesFolder},
        {"VOLTA.bmp", FileError::LinkLeavesFolder},  {"CADEIA.bmp", FileError::LinkLeavesFolder},
        {"NULO.bmp", FileError::LinkLeavesFolder},   {"PELOELO.bmp", FileError::LinkLeavesFolder},
        {"PERTO.bmp", FileError::None},              {"ABAIXO.bmp", FileError::None},
    };
    for (const auto& c : cases) {
        const auto before = entries(d);
        EXPECT_EQ(writeFileAtomically(turma + "/" + c.name, bytesOf("picture")), c.want) << c.name;
        if (c.want != FileError::None) {
            EXPECT_EQ(entries(d), before) << c.name;
        }
    }
    EXPECT_EQ(contents(d / "casa/tese.txt"), "a tese");
    EXPECT_EQ(contents(d / "turma/DENTRO.bmp"), "picture");
    EXPECT_EQ(contents(d / "turma/FOTOS/NOVO.bmp"), "picture");
    EXPECT_TRUE(fs::is_symlink(turma + "/LONGE.bmp"));

    // Another user's link, even to a place inside: only root can make one
    // here; the two-user case in a shared folder runs the real program.
    if (!isRoot()) return;
    link("DENTRO.bmp", "ALHEIO.bmp");
    ASSERT_EQ(::lchown((turma + "/ALHEIO.bmp").c_str(), 65534, 65534), 0);
    EXPECT_EQ(writeFileAtomically(turma + "/ALHEIO.bmp", bytesOf("x")), FileError::ForeignLink);
    EXPECT_EQ(contents(d / "turma/DENTRO.bmp"), "picture");
}

TEST_P(OsWrite, WhatStandsInTheWayIsNamedAndNothingChanges) {
    TempFolder d;
    fs::create_directory(d / "pasta.bmp");
    ASSERT_EQ(::mkfifo((d / "fila.bmp").c_str(), 0644), 0);
    put(d / "arquivo", "x");
    ASSERT_EQ(::symlink("sumida/CASA.bmp", (d / "link.bmp").c_str()), 0);
    const struct {
        std::string path;
        FileError want;
    } cases[] = {
        {d / "sumida/CASA.bmp", FileError::NoFolder},
        {d / "link.bmp", FileError::NoFolder},  // a dangling link into a missing folder
        {d / "arquivo/CASA.bmp", FileError::NoFolder},
        {d / "pasta.bmp", FileError::FolderInTheWay},
        {d / "fila.bmp", FileError::SpecialInTheWay},
        {d / (std::string(300, 'n') + ".bmp"), FileError::NameTooLong},
    };
    // The listing before and after catches both a temporary left by a refused write and a missing
    // folder made on the way.
    const auto before = entries(d);
    for (const auto& c : cases) EXPECT_EQ(writeFileAtomically(c.path, bytesOf("x")), c.want) << c.path;
    EXPECT_EQ(entries(d), before);
    EXPECT_TRUE(fs::is_fifo(d / "fila.bmp"));
}

TEST_P(OsWrite, ProtectedFilesAndFolders) {
    asOrdinaryUser([] {
        TempFolder d;
        put(d / "fixo.bmp", "old");
        ::chmod((d / "fixo.bmp").c_str(), 0444);
        EXPECT_EQ(writeFileAtomically(d / "fixo.bmp", bytesOf("new")), FileError::FileLocked);
        EXPECT_EQ(contents(d / "fixo.bmp"), "old");
        fs::create_directory(d / "trancada");
        ::chmod((d / "trancada").c_str(), 0555);
        EXPECT_EQ(writeFileAtomically(d / "trancada/CASA.bmp", bytesOf("x")), FileError::FolderLocked);
    });
}

TEST_P(OsWrite, AWriteCutShortLeavesTheOldFileAndNoTemporary) {
    TempFolder d;
    put(d / "casa.bmp", "old");
    // A write past the limit fails half-way through.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Passing the file size limit raises SIGXFSZ, which kills the process by default. With the
    // signal ignored, the write call fails with an error that the writer can report.
    auto handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old;
    // Just the soft limit goes down; the hard one stays, so an unprivileged process may raise the
    // soft one again afterwards. The 5000 bytes of the write pass the 1000 allowed.
    lim.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    // The result is kept and checked after the limit is back, because the output of a failed
    // check, if it goes to a file, would fall under the limit as well.
    const FileError r = writeFileAtomically(d / "casa.bmp", Bytes(5000, 7));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, handler);
    EXPECT_EQ(r, FileError::WriteFailed);
    EXPECT_EQ(contents(d / "casa.bmp"), "old");
    EXPECT_EQ(entries(d), std::vector<std::string>{"casa.bmp"});
}

// Killed after the bytes are written and before they take the file's place:
// the old file is whole, and no temporary file outlives the writer for long.
TEST_P(OsWrite, AKilledWriterLeavesTheOldFileAndNothingThatStays) {
    TempFolder d;
    put(d / "casa.bmp", "old");
    // The child has its own copy of memory, so the hook it sets doesn't reach the parent, whose
    // later write must run to its end.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        detail::beforeCommit = [] { ::raise(SIGKILL); };
        (void)writeFileAtomically(d / "casa.bmp", Bytes(100000, 1));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(contents(d / "casa.bmp"), "old");
    if (GetParam()) {
        // Unnamed: gone with the process.
        EXPECT_EQ(entries(d), std::vector<std::string>{"casa.bmp"});
    } else {
        // Named: left behind, and the next write in the folder removes it.
        EXPECT_EQ(entries(d).size(), 2u);
        ASSERT_EQ(writeFileAtomically(d / "outra.bmp", bytesOf("x")), FileError::None);
        EXPECT_EQ(entries(d), (std::vector<std::string>{"casa.bmp", "outra.bmp"}));
    }
}

// Every OsWrite test runs twice, with true for the unnamed temporary and false for the named one;
// the lambda puts that word at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Temporaries, OsWrite, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Unnamed" : "Named"; });

TEST(OsTemporaries, OnlyThoseOfWritersThatAreGoneAreRemoved) {
    TempFolder d;
    // A temporary's name is the prefix, the writer's process number, a dash, a further part and
    // the suffix. The process number ties the file to its writer.
    const std::string prefix(detail::kTemporaryPrefix), suffix(detail::kTemporarySuffix);
    // A writer at work: alive, its file locked.
    int ready[2], hold[2];
    // ready tells the parent that the file exists and is locked; hold keeps the child alive until
    // a byte arrives. Closing hold[1] in the parent wouldn't release it, since the child has
    // inherited that end too.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const std::string own = d / (prefix + std::to_string(::getpid()) + "-00ab" + suffix);
        // flock belongs to the open file, so the lock lasts as long as the child keeps fd open and
        // goes when the process ends.
        const int fd = ::open(own.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ::flock(fd, LOCK_EX);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(hold[0], &c, 1);  // until the test lets go
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const std::string working = d / (prefix + std::to_string(writer) + "-00ab" + suffix);
    // Not ours, or not a temporary at all: never touched.
    for (const char* name : {".pintaluz-abc-1.tmp", ".pintaluz--1.tmp", ".pintaluz-1.tmp", "casa.bmp.tmp",
                             ".pintaluz-999999999-1.tmp.bmp"})
        put(d / name, "x");
    // Ours, of a writer that is gone: a process that has ended.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // waitpid has already collected the child. Before that it would be a zombie, and its process
    // number would still count as in use.
    const std::string stale = d / (prefix + std::to_string(gone) + "-1f" + suffix);
    put(stale, "x");

    EXPECT_EQ(detail::removeStaleTemporaries(d.utf8()), 1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(working));
    // The five names that don't fit the pattern and the file of the living writer remain: six.
    EXPECT_EQ(entries(d).size(), 6u);

    (void)!::write(hold[1], &c, 1);
    ::waitpid(writer, nullptr, 0);
    // The same file that was spared before goes now. The wait comes first, so the process and its
    // lock are gone when the sweep looks.
    EXPECT_EQ(detail::removeStaleTemporaries(d.utf8()), 1) << "its writer has ended now";
    EXPECT_FALSE(fs::exists(working));
    for (int fd : {ready[0], ready[1], hold[0], hold[1]}) ::close(fd);
}

TEST(OsPaths, ANameInsideTheFolder) {
    // A backslash counts as a separator in the relative name but stays as it is in the folder,
    // where it is an ordinary POSIX character. An empty folder adds no slash, since "/CASA.bmp"
    // would point to the root.
    const struct {
        const char* folder;
        const char* relative;
        const char* path;
    } cases[] = {
        {"/home/ana/pintaluz", "CASA.bmp", "/home/ana/pintaluz/CASA.bmp"},
        {"/home/ana/pintaluz", "FOTOS\\CASA.bmp", "/home/ana/pintaluz/FOTOS/CASA.bmp"},
        {"/home/ana/pintaluz", "FOTOS/CASA.bmp", "/home/ana/pintaluz/FOTOS/CASA.bmp"},
        {"/home/ana/pintaluz", "\\CASA.bmp", "/home/ana/pintaluz//CASA.bmp"},  // still inside
        {"/", "CASA.bmp", "/CASA.bmp"},
        {"", "CASA.bmp", "CASA.bmp"},
        {"/home/ana/a\\b", "CASA.bmp", "/home/ana/a\\b/CASA.bmp"},  // the folder is the system's already
    };
    for (const auto& c : cases) EXPECT_EQ(pathInFolder(c.folder, c.relative), c.path) << c.folder << " + " << c.relative;
}

}  // namespace
}  // namespace pintaluz::os
