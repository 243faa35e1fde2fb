#include "platform/window_options.h"

#include <gtest/gtest.h>

#include <map>

namespace pintaluz {
namespace {

// Folders this fake system has, and their absolute forms.
const std::map<std::string, std::string> kFolders = {{"desenhos", "C:\\escola\\desenhos"}, {"C:\\", "C:\\"}};

std::optional<WindowOptions> parse(std::vector<std::string> args, std::string& error) {
    return parseWindowArgs(
        args, "C:\\Pintaluz", "C:\\Pintaluz\\dados",
        [](const std::string& p) -> FolderLookup {
            const auto it = kFolders.find(p);
            if (it == kFolders.end()) return {std::nullopt, p == "nota.txt"};
            return {it->second};
        },
        error);
}

TEST(WindowOptions, TheFoldersOfNoOptionAndOfPasta) {
    std::string error;
    auto o = parse({}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->appFolder, "C:\\Pintaluz");
    EXPECT_EQ(o->dataFolder, "C:\\Pintaluz\\dados");
    EXPECT_FALSE(o->folderGiven);
    EXPECT_TRUE(o->greet);

    o = parse({"--pasta", "desenhos"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->appFolder, "C:\\escola\\desenhos");
    EXPECT_TRUE(o->folderGiven);
    EXPECT_EQ(o->dataFolder, "C:\\Pintaluz\\dados");  // --pasta moves only the drawings
}

TEST(WindowOptions, EveryOptionTogether) {
    std::string error;
    const auto o = parse({"--nome", " Conceição ", "--sem-saudacao", "--executar", "aula.txt", "--sair"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->name, " Conceição ");  // exactly as given
    EXPECT_FALSE(o->greet);
    EXPECT_EQ(o->scriptPath, "aula.txt");
    EXPECT_TRUE(o->quitWhenDone);
    EXPECT_FALSE(o->help);
}

TEST(WindowOptions, HelpAndVersionEndTheParsingWhereTheyStand) {
    std::string error;
    auto o = parse({"--help", "--desconhecida"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->help);
    o = parse({"--sem-saudacao", "--version", "--pasta"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->version);
    EXPECT_FALSE(o->greet);
}

TEST(WindowOptions, BadUsageSaysWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--nome"}, "falta o valor de --nome"},
        {{"--pasta"}, "falta o valor de --pasta"},
        {{"--executar"}, "falta o valor de --executar"},
        {{"--pasta", "nada"}, "a pasta não existe: nada"},
        {{"--pasta", ""}, "a pasta não existe: "},
        {{"--pasta", "nota.txt"}, "--pasta nota.txt: esse nome é de um arquivo, não de uma pasta"},
        {{"-n"}, "opção desconhecida: -n"},
        {{"aula.txt"}, "opção desconhecida: aula.txt"},
        {{"--sair", "--nome", "Ana", "--Sair"}, "opção desconhecida: --Sair"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace pintaluz
