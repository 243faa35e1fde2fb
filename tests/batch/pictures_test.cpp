// SALVAR and ABRIR through pintaluz-lote: every way of writing a picture
// name lands inside the folder; run as another user, the folder's and the
// files' permissions decide, and a refused command changes nothing and is told.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>

#include "platform/picture_files.h"
#include "platform/pixel_image.h"
#include "tests/support/files.h"

namespace pintaluz {
namespace {

using testing::listing;
using testing::readAll;

const QString kFixtures = QStringLiteral(PINTALUZ_BMP_FIXTURES);

// The batch renderer, as a teacher runs it: VOLTAR by its long name and every
// way of writing a picture name.
TEST(PintaluzLote, VoltarAndPictureNamesInsideTheFolder) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString school = tmp.filePath("ESCOLA");
    ASSERT_TRUE(QDir(tmp.path()).mkpath("ESCOLA/FOTOS"));
    QProcess lote;
    lote.setWorkingDirectory(tmp.path());
    lote.start(QStringLiteral(PINTALUZ_LOTE), {"--pasta", school, "--estado"});
    ASSERT_TRUE(lote.waitForStarted());
    lote.write("VOLTAR 50\nV 10\nsalvar casa\nSALVAR\\DOIS\nSALVAR \\TRES\nSALVAR/QUATRO\nSALVAR FOTOS\\CINCO\n"
               "SALVAR\nABRIR\nLIMPAR\nABRIR CASA\n");
    lote.closeWriteChannel();
    ASSERT_TRUE(lote.waitForFinished(60000));
    EXPECT_EQ(lote.exitCode(), 1) << "SALVAR and ABRIR with no name saved and opened nothing";
    const QStringList states = QString::fromUtf8(lote.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(states.size(), 12);
    EXPECT_TRUE(states[1].contains("\"posY\":-50,")) << states[1].toStdString();
    EXPECT_TRUE(states[2].contains("\"posY\":-60,")) << states[2].toStdString();
    EXPECT_TRUE(states[11].contains("\"picture\":true")) << "ABRIR CASA found what SALVAR CASA wrote";
    EXPECT_EQ(QString::fromUtf8(lote.readAllStandardError()).toStdString(),
              "Falta o nome do desenho. Experimente: SALVAR CASA\n"
              "Falta o nome do desenho. Experimente: ABRIR CASA\n");
    EXPECT_EQ(listing(tmp.path()), (QStringList{"ESCOLA", "ESCOLA/CASA.bmp", "ESCOLA/DOIS.bmp", "ESCOLA/FOTOS",
                                                "ESCOLA/FOTOS/CINCO.bmp", "ESCOLA/QUATRO.bmp", "ESCOLA/TRES.bmp"}));
}

// As root every folder is writable and every file readable: the child runs as
// nobody, or it would test nothing.
TEST(SalvarAbrirAsAnotherUser, FolderAndFilePermissionsAreHonoured) {
    QStringList command;
    const bool root = ::geteuid() == 0;
    if (root) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv (util-linux) is needed to drop root's privileges";
        command << setpriv << "--reuid=65534" << "--regid=65534" << "--clear-groups";
    }
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString top = tmp.path();
    // A copy of the program where the other user can surely run it.
    const QString lote = top + "/pintaluz-lote";
    ASSERT_TRUE(QFile::copy(QStringLiteral(PINTALUZ_LOTE), lote));
    ASSERT_EQ(::chmod(QFile::encodeName(lote).constData(), 0755), 0);
    QDir(top).mkpath("ESCOLA/ABERTA");
    const QString school = top + "/ESCOLA";
    const PixelImage earlier(10, 10, 0xffff0000u);
    ASSERT_TRUE(writePicture(earlier, (school + "/CASA.bmp").toStdString()).ok);
    ASSERT_TRUE(writePicture(earlier, (school + "/ABERTA/FIXA.bmp").toStdString()).ok);
    ASSERT_TRUE(QFile::copy(kFixtures + "/good_24bit.bmp", school + "/SEGREDO.bmp"));
    const QByteArray casa = readAll(school + "/CASA.bmp"), fixa = readAll(school + "/ABERTA/FIXA.bmp");
    auto mode = [](const QString& p, mode_t m) { return ::chmod(QFile::encodeName(p).constData(), m); };
    ASSERT_EQ(mode(top, 0755), 0);
    ASSERT_EQ(mode(school + "/SEGREDO.bmp", 0), 0);
    ASSERT_EQ(mode(school + "/ABERTA/FIXA.bmp", 0444), 0);
    ASSERT_EQ(mode(school + "/ABERTA", 0777), 0);
    ASSERT_EQ(mode(school, 0555), 0);

    QProcess child;
    child.setWorkingDirectory(top);
    command << lote << "--pasta" << school;
    child.start(command.takeFirst(), command);
    ASSERT_TRUE(child.waitForStarted());
    child.write("SALVAR\\CASA\nABRIR\\SEGREDO\nSALVAR\\ABERTA\\FIXA\nSALVAR\\ABERTA\\NOVA\n");
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString err = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 1) << "the refused commands are told in the exit status too; " << err.toStdString();
    const std::string s = school.toStdString();
    EXPECT_EQ(err.toStdString(),
              "Não foi possível salvar o desenho em \"" + s + "/CASA.bmp\": não há permissão para gravar nessa pasta.\n"
              "Não foi possível abrir a imagem \"" + s + "/SEGREDO.bmp\": não há permissão para ler o arquivo.\n"
              "Não foi possível salvar o desenho em \"" + s +
                  "/ABERTA/FIXA.bmp\": o arquivo já existe e está protegido contra gravação.\n");
    EXPECT_EQ(readAll(school + "/CASA.bmp"), casa);
    EXPECT_EQ(readAll(school + "/ABERTA/FIXA.bmp"), fixa);
    // Where that user may write, the save went through, as that user.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(school + "/ABERTA/NOVA.bmp").constData(), &st), 0);
    EXPECT_EQ(st.st_uid, root ? uid_t(65534) : ::geteuid());
    EXPECT_EQ(listing(school), (QStringList{"ABERTA", "ABERTA/FIXA.bmp", "ABERTA/NOVA.bmp", "CASA.bmp", "SEGREDO.bmp"}));

    mode(school, 0755);  // so that the folder can be removed
    mode(school + "/SEGREDO.bmp", 0644);
}

}  // namespace
}  // namespace pintaluz
