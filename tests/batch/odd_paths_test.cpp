// ABRIR and SALVAR through the real program at paths that hold something odd,
// and in a folder that vanishes while it runs: each its message at once,
// nothing that blocks, nothing made outside the names asked for.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/batch/temp_folder.h"

namespace pintaluz {
namespace {

namespace fs = std::filesystem;

// A child that blocks (a FIFO opened for reading) spends no processor time:
// an alarm ends it instead, far later than any answer comes.
constexpr unsigned kHangSeconds = 60;

struct Lote {
    // Set by the constructor together with `in`. A test calls `send` as often as it likes, then
    // `finish` once; nothing else closes the pipe or waits for the child.
    pid_t pid = -1;
    int in = -1;  // its standard input
    std::string errPath;

    Lote(const testing::TempFolder& dir, const std::string& folder) : errPath((dir / "err.txt")) {
        int p[2];
        if (::pipe(p) != 0) return;
        std::vector<std::string> all{PINTALUZ_LOTE, "--pasta", folder};
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = ::fork();
        // The alarm outlives execv, so a program that hangs is ended by SIGALRM and `finish` gives
        // 142 (128 + 14). The child also closes its copy of the write end, or it would never see
        // the end of its input when `finish` closes ours.
        if (pid == 0) {
            ::alarm(kHangSeconds);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int out = ::open("/dev/null", O_WRONLY);
            ::dup2(p[0], 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::close(p[1]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(p[0]);
        in = p[1];
    }
    // The few short lines of a test fit in the pipe in one write. The `!` is there because GCC
    // still warns of an unused result under a plain cast to void.
    void send(const std::string& lines) const { (void)!::write(in, lines.data(), lines.size()); }
    // Closes its input and waits: the exit status, or 128 + the signal.
    int finish() {
        ::close(in);
        int status = 0;
        // Closing the input just before is what lets the program come to its end; waiting first
        // would last until the alarm.
        if (::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Complete only after `finish`, when the child can write no more.
    std::string err() const { return testing::fileText(errPath); }
};

// Every entry below `top`, links not followed, with its kind.
std::vector<std::string> entries(const fs::path& top) {
    std::vector<std::string> all;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        // The status of the entry itself: a link is told as a link, whatever it points to.
        const auto st = it->symlink_status();
        // A folder named PASTA.bmp gives "pasta/PASTA.bmp pasta". Regular files and FIFOs get no
        // suffix.
        all.push_back(fs::relative(it->path(), top).string() + (fs::is_symlink(st) ? " link" : fs::is_directory(st) ? " pasta" : ""));
    }
    // Directory iteration has no fixed order, and the lists are compared element by element.
    std::sort(all.begin(), all.end());
    return all;
}

std::string opened(const std::string& path, const std::string& reason) {
    return "Não foi possível abrir a imagem \"" + path + "\": " + reason + "\n";
}
// A drawing that is not there, in the child's words and with its path for the teacher.
std::string notFound(const std::string& name, const std::string& path, const std::string& saved) {
    return "Não encontrei " + name + " (\"" + path + "\"). " + saved + "\n";
}
constexpr const char* kMissing = "(missing)";
std::string saved(const std::string& path, const std::string& reason) {
    return "Não foi possível salvar o desenho em \"" + path + "\": " + reason + "\n";
}

TEST(OddPaths, EachGivesItsMessageAtOnce) {
    const std::string fixtures = PINTALUZ_BMP_FIXTURES;
    const std::string notFile = "não é um arquivo comum.", notBmp = "o arquivo não é uma imagem BMP.";
    struct Row {
        const char* what;
        const char* name;                     // as typed after ABRIR\ and SALVAR\ .
        std::function<void(const fs::path&)> make;  // what lies in the folder
        std::string openReason;               // empty: it opens
        std::string saveReason;               // empty: it saves
    };
    const Row rows[] = {
        {"a FIFO", "FILA", [](const fs::path& d) { ::mkfifo((d / "FILA.bmp").c_str(), 0644); }, notFile,
         "já existe com esse nome algo que não é um arquivo comum."},
        {"a link to /dev/zero", "ZERO", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "ZERO.bmp"); },
         notFile, "esse nome é um atalho (link) para fora desta pasta; nada foi gravado, para não substituir o "
                  "arquivo para onde ele leva."},
        {"a folder", "PASTA", [](const fs::path& d) { fs::create_directory(d / "PASTA.bmp"); },
         "esse nome é de uma pasta, não de um arquivo.", "já existe uma pasta com esse nome."},
        {"a link to a folder", "ELO",
         [](const fs::path& d) {
             fs::create_directory(d / "alvo");
             fs::create_directory_symlink("alvo", d / "ELO.bmp");
         },
         "esse nome é de uma pasta, não de um arquivo.", "já existe uma pasta com esse nome."},
        {"a PNG named .bmp", "PNG",
         [&](const fs::path& d) { fs::copy_file(fixtures + "/png_named_bmp.bmp", d / "PNG.bmp"); }, notBmp, ""},
        {"a JPEG named .bmp", "JPEG",
         [](const fs::path& d) {
             testing::writeText((d / "JPEG.bmp").string(), std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01", 13) +
                                                               std::string(600, '\x42'));
         },
         notBmp, ""},
        {"a BMP header around JPEG data", "BMPJPEG",
         [&](const fs::path& d) { fs::copy_file(fixtures + "/jpeg_inside.bmp", d / "BMPJPEG.bmp"); },
         "é um tipo de BMP que o programa não sabe ler.", ""},
        {"2 GB of nothing (sparse)", "ESPARSO",
         [](const fs::path& d) {
             testing::writeText((d / "ESPARSO.bmp").string(), "");
             fs::resize_file(d / "ESPARSO.bmp", std::uintmax_t(2) << 30);
         },
         notBmp, ""},
        {"a picture followed by 2 GB (sparse)", "LONGO",
         [&](const fs::path& d) {
             fs::copy_file(fixtures + "/good_24bit.bmp", d / "LONGO.bmp");
             fs::resize_file(d / "LONGO.bmp", std::uintmax_t(2) << 30);
         },
         "", ""},
        // Names are what they are typed as: a file in other letters is another file.
        {"nome.bmp when NOME is asked for", "NOME",
         [&](const fs::path& d) { fs::copy_file(fixtures + "/good_24bit.bmp", d / "nome.bmp"); },
         kMissing, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testing::TempFolder dir;
        const fs::path folder = dir.path() / "pasta";
        fs::create_directory(folder);
        row.make(folder);
        const std::vector<std::string> before = entries(dir.path());
        const std::string path = (folder / (std::string(row.name) + ".bmp")).string();
        const bool existed = fs::exists(fs::symlink_status(path));
        Lote lote(dir, folder.string());
        lote.send(std::string("ABRIR\\") + row.name + "\nSALVAR\\" + row.name + "\n");
        const int status = lote.finish();
        const bool fails = !row.openReason.empty() || !row.saveReason.empty();
        EXPECT_EQ(status, fails ? 1 : 0);
        // nome.bmp cannot be typed, so it is not among the drawings offered.
        const std::string open = row.openReason == kMissing ? notFound(row.name, path, "Ainda não há desenhos salvos.")
                                 : row.openReason.empty()   ? ""
                                                            : opened(path, row.openReason);
        EXPECT_EQ(lote.err(), open + (row.saveReason.empty() ? "" : saved(path, row.saveReason)));
        std::vector<std::string> after = entries(dir.path());
        after.erase(std::remove(after.begin(), after.end(), "err.txt"), after.end());
        std::vector<std::string> want = before;
        if (!existed) want.push_back("pasta/" + std::string(row.name) + ".bmp");
        std::sort(want.begin(), want.end());
        EXPECT_EQ(after, want) << "nothing made but the file asked for";
        if (row.saveReason.empty()) {
            EXPECT_EQ(fs::file_size(path), 752406u) << "the drawing replaced it whole";
        }
    }
}

// The folder is removed while the program runs, between two saves.
TEST(OddPaths, AFolderThatVanishes) {
    testing::TempFolder dir;
    const fs::path folder = dir.path() / "pasta";
    fs::create_directory(folder);
    Lote lote(dir, folder.string());
    lote.send("SALVAR\\A\n");
    // The first file whole is the sign that the first line has run.
    for (int i = 0; i < 6000 && !(fs::exists(folder / "A.bmp") && fs::file_size(folder / "A.bmp") == 752406u); ++i)
        ::usleep(10000);
    fs::remove_all(folder);
    lote.send("SALVAR\\B\nSALVAR\\FOTOS\\C\nABRIR\\A\n");
    EXPECT_EQ(lote.finish(), 1);
    const std::string f = folder.string();
    EXPECT_EQ(lote.err(), saved(f + "/B.bmp", "a pasta não existe.") + saved(f + "/FOTOS/C.bmp", "a pasta não existe.") +
                              notFound("A", f + "/A.bmp", "Ainda não há desenhos salvos."));
    EXPECT_FALSE(fs::exists(folder)) << "a vanished folder is not made again";
}

}  // namespace
}  // namespace pintaluz
