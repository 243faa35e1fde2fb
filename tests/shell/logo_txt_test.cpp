// Logo.txt, the help document beside the program, lists every command the
// interpreter accepts, from the table itself.
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include "interpreter/command_table.h"
#include "interpreter/dispatcher.h"
#include "resources/help/referencia.h"

namespace pintaluz {
namespace {

QString ReadLogoTxt() {
    QFile f(QStringLiteral(PINTALUZ_BIN_DIR "/Logo.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(f.readAll());
    return utf8.hasError() ? QString() : text;
}

TEST(LogoTxt, IsTheReferenceBesideTheProgram) {
    const QString text = ReadLogoTxt();
    ASSERT_FALSE(text.isEmpty()) << "Logo.txt is missing, empty or not UTF-8";
    EXPECT_EQ(text, QString::fromStdString(commandReference()));
}

TEST(LogoTxt, ListsEveryRowOfTheCommandTable) {
    const QStringList lines = ReadLogoTxt().split('\n');
    ASSERT_GT(lines.size(), 1);
    for (const CommandRow& row : commandTable()) {
        const QString form = QString::fromStdString(commandForm(row.name));
        const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
        ASSERT_TRUE(form == name || form.startsWith(name + ' ')) << form.toStdString();
        // The form heads a line of its own, alone or followed by a note.
        const QRegularExpression heading('^' + QRegularExpression::escape(form) + "( {2,}.*)?$");
        const auto found = std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return heading.match(l).hasMatch(); });
        EXPECT_EQ(found, 1) << "Logo.txt lists " << form.toStdString() << " " << found << " times";
    }
}

TEST(LogoTxt, EachCommandHasAnExampleThatRunsIt) {
    // Every example line names the command it illustrates: the example of a
    // form runs that form's operation.
    const QStringList lines = ReadLogoTxt().split('\n');
    std::string operation;
    int examples = 0;
    for (const QString& l : lines) {
        for (const CommandRow& row : commandTable())
            if (l == QString::fromStdString(commandForm(row.name))) operation = row.operation;
        if (!l.startsWith("    Exemplo: ")) continue;
        ++examples;
        const std::string example = l.mid(13).toStdString();
        const CommandRow* ran = findCommand(example);
        ASSERT_NE(ran, nullptr) << example;
        EXPECT_EQ(ran->operation, operation) << example;
    }
    EXPECT_GT(examples, 0);
}

// A child reads the lessons first; the reading rules are for the teacher, last.
TEST(LogoTxt, LessonsFirstTheTeachersRulesLast) {
    const QString text = ReadLogoTxt();
    const auto lessons = text.indexOf(QString::fromUtf8("\nLIÇÕES\n"));
    const auto commands = text.indexOf("\nOS COMANDOS\n");
    const auto rules = text.indexOf(QString::fromUtf8("\nPARA O PROFESSOR: COMO O PROGRAMA LÊ UMA LINHA\n"));
    ASSERT_GE(lessons, 0);
    EXPECT_LT(lessons, commands);
    EXPECT_LT(commands, rules);
    EXPECT_FALSE(text.left(rules).contains("caracteres")) << "how many characters are read is for the teacher";
    for (const QString& l : text.split('\n')) EXPECT_LE(l.size(), 72) << l.toStdString();
}

TEST(LogoTxt, HasTheLessons) {
    const QString text = ReadLogoTxt();
    for (const char* lesson : {"Um quadrado", "Uma estrela", "Uma flor", "Uma árvore"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(lesson))) << lesson;
    EXPECT_TRUE(text.contains("CIRCULOE")) << "the flower is drawn with CIRCULOE";
}

}  // namespace
}  // namespace pintaluz
