// A class's common folder (sticky, open to every user) where another user
// has planted links: the child's SALVAR never writes through them into the
// child's own files. Two real users, through setpriv.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/temp_folder.h"

namespace pintaluz {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kChild = 65534;     // nobody
constexpr uid_t kOther = 65533;     // another pupil, with no name on this system

// `argv` as `uid`, its standard input `input`, standard error into `errPath`;
// the exit status.
int runAs(uid_t uid, std::vector<std::string> argv, const std::string& input = {}, const std::string& errPath = "/dev/null") {
    const std::string id = std::to_string(uid);
    std::vector<std::string> all{"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
    all.insert(all.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (std::string& a : all) args.push_back(a.data());
    args.push_back(nullptr);
    int in[2];
    if (::pipe(in) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        ::dup2(in[0], 0);
        ::close(in[1]);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(err, 2);
        ::execvp("setpriv", args.data());
        ::_exit(127);
    }
    ::close(in[0]);
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SharedFolder, AnotherUsersLinksAreNotWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as two other users";
    testing::TempFolder dir;
    const std::string top = dir.utf8(), turma = top + "/turma", casa = top + "/casa";
    ASSERT_EQ(::chmod(top.c_str(), 0755), 0);
    fs::create_directory(turma);
    ASSERT_EQ(::chmod(turma.c_str(), 01777), 0);  // as a school's common folder
    fs::create_directory(casa);
    testing::writeText(casa + "/tese.txt", "a tese");
    testing::writeText(casa + "/TESE.bmp", "um desenho guardado");
    for (const std::string& p : {casa, casa + "/tese.txt", casa + "/TESE.bmp"}) ASSERT_EQ(::chown(p.c_str(), kChild, kChild), 0);
    // A copy of the program where both users may run it.
    const std::string lote = top + "/pintaluz-lote";
    fs::copy_file(PINTALUZ_LOTE, lote);
    ASSERT_EQ(::chmod(lote.c_str(), 0755), 0);

    // The other pupil's links, to the child's file and the child's folder.
    ASSERT_EQ(runAs(kOther, {"ln", "-s", casa + "/tese.txt", turma + "/CASA.bmp"}), 0);
    ASSERT_EQ(runAs(kOther, {"ln", "-s", casa, turma + "/ELO"}), 0);
    // The child's own links: one out of the folder, one within it.
    ASSERT_EQ(runAs(kChild, {"ln", "-s", casa + "/tese.txt", turma + "/MEU.bmp"}), 0);
    ASSERT_EQ(runAs(kChild, {"ln", "-s", "PROPRIO.bmp", turma + "/ATALHO.bmp"}), 0);

    const std::string errPath = top + "/err.txt";
    const int status = runAs(kChild, {lote, "--pasta", turma},
                             "SALVAR CASA\nSALVAR ELO\\TESE\nSALVAR MEU\nSALVAR PROPRIO\nF 10\nSALVAR ATALHO\n", errPath);
    EXPECT_EQ(status, 1) << "the refused saves are told in the exit status";
    auto saved = [&](const std::string& name, const char* why) {
        return "Não foi possível salvar o desenho em \"" + turma + "/" + name + "\": esse nome é um atalho (link) " + why +
               "; nada foi gravado, para não substituir o arquivo para onde ele leva.\n";
    };
    EXPECT_EQ(testing::fileText(errPath),
              saved("CASA.bmp", "criado por outro usuário") +
                  "Não foi possível salvar o desenho em \"" + turma +
                  "/ELO/TESE.bmp\": esse nome é um atalho (link) criado por outro usuário; nada foi gravado, para não "
                  "substituir o arquivo para onde ele leva.\n" +
                  saved("MEU.bmp", "para fora desta pasta"));
    EXPECT_EQ(testing::fileText(casa + "/tese.txt"), "a tese");
    EXPECT_EQ(testing::fileText(casa + "/TESE.bmp"), "um desenho guardado");
    for (const char* link : {"CASA.bmp", "ELO", "MEU.bmp", "ATALHO.bmp"})
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(turma + "/" + link))) << link << " stays a link";
    // What the child may write went through, as the child: the second save
    // through the child's own link inside the folder replaced PROPRIO.bmp.
    struct stat st {};
    ASSERT_EQ(::stat((turma + "/PROPRIO.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kChild);
    EXPECT_EQ(st.st_size, 752406);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(turma)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ATALHO.bmp", "CASA.bmp", "ELO", "MEU.bmp", "PROPRIO.bmp"}))
        << "no temporary file left, nothing made through a link";
}

}  // namespace
}  // namespace pintaluz
