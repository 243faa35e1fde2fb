// pintaluz-lote as a whole, in the process: arguments, exit statuses, how
// scripts are read, and --limite.
#include "batch/batch.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/picture_files.h"
#include "platform/pixel_image.h"
#include "tests/batch/temp_folder.h"
#include "tests/support/pixels.h"

namespace pintaluz {
namespace {

// What one run left behind. The status starts at -1, a value no test here expects, so a run that
// never set it cannot pass for a success.
struct BatchRun {
    int status = -1;
    std::string out, err;
    // The --estado records after the first, which is the state before any line.
    std::vector<std::string> records() const {
        std::vector<std::string> r;
        std::istringstream s(out);
        for (std::string l; std::getline(s, l);) r.push_back(l);
        // Without --estado there may be no output at all, and erasing begin() of an empty vector
        // is undefined.
        if (!r.empty()) r.erase(r.begin());
        return r;
    }
};

// Standard input as a string, handed out a few bytes at a time so that
// lines end across reads.
ScriptLines::Source textSource(const std::string& text) {
    return [text, at = std::size_t(0)](char* to, std::size_t room, os::FileError&) mutable {
        const std::size_t n = std::min({room, text.size() - at, std::size_t(4093)});
        std::copy_n(text.data() + at, n, to);
        at += n;
        return std::ptrdiff_t(n);
    };
}

BatchRun batch(const std::vector<std::string>& args, const std::string& input = {}) {
    std::ostringstream out, err;
    BatchRun r;
    r.status = batchMain(args, textSource(input), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The "line" of a record, still escaped as JSON (std::regex would recurse
// over a long line).
std::string lineOf(const std::string& record) {
    const std::string start = "{\"line\":\"";
    if (record.rfind(start, 0) != 0) return "<no line>";
    // A backslash takes the next character with it, so an escaped quote does not end the text. If
    // the closing quote is missing, `end` may pass the size by one; substr then simply clips the
    // count.
    std::size_t end = start.size();
    while (end < record.size() && record[end] != '"') end += record[end] == '\\' ? 2 : 1;
    return record.substr(start.size(), end - start.size());
}

// The argument with no option before it becomes the script to read, and the name after --saida
// keeps its capitals although its ending is matched without regard to case.
TEST(BatchArgs, ParsesEveryOption) {
    std::string error;
    const auto o = parseBatchArgs({"--nome", "Ana", "--janela", "800x600", "--pasta", "p", "--saida", "a.BMP",
                                   "--estado", "--limite", "7", "--dicas", "f.txt"},
                                  error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->userName, "Ana");
    EXPECT_EQ(o->windowWidth, 800);
    EXPECT_EQ(o->windowHeight, 600);
    EXPECT_EQ(o->folder, "p");
    EXPECT_EQ(o->output, "a.BMP");
    EXPECT_TRUE(o->state);
    EXPECT_EQ(o->limit, 7u);
    EXPECT_TRUE(o->hints);
    EXPECT_EQ(o->input, "f.txt");

    // The defaults. An input of "-" stands for the standard input, which is how the other tests
    // hand their scripts over.
    const auto plain = parseBatchArgs({}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->windowWidth, 614);
    EXPECT_EQ(plain->windowHeight, 408);
    EXPECT_EQ(plain->folder, ".");
    EXPECT_FALSE(plain->output);
    EXPECT_FALSE(plain->limit) << "without --limite nothing is counted";
    EXPECT_FALSE(plain->hints);
    EXPECT_EQ(plain->input, "-");
}

// Each case pins the whole message, as parseBatchArgs gives it: the "pintaluz-lote: " in front and
// the usage text after it are not part of `error`.
TEST(BatchArgs, RefusesBadUsageWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The cases sit at the edges of what is accepted: a width of zero, a size with no height, a
    // number too large for 64 bits (twenty nines), and an empty limit, which leaves two spaces in
    // its message. For --saida only the last ending counts, so x.png.txt is refused, and so is
    // "bmp", which has no dot.
    const Case cases[] = {
        {{"--nome"}, "falta o valor de --nome"},
        {{"--janela", "0x5"}, "tamanho de janela inválido: 0x5 (use LxA, por exemplo 614x408)"},
        {{"--janela", "614"}, "tamanho de janela inválido: 614 (use LxA, por exemplo 614x408)"},
        {{"--janela", "100001x5"}, "tamanho de janela inválido: 100001x5 (use LxA, por exemplo 614x408)"},
        {{"--limite", "-1"}, "limite inválido: -1 (use um número inteiro, 0 ou mais)"},
        {{"--limite", "1e3"}, "limite inválido: 1e3 (use um número inteiro, 0 ou mais)"},
        {{"--limite", ""}, "limite inválido:  (use um número inteiro, 0 ou mais)"},
        {{"--limite", "99999999999999999999"}, "limite inválido: 99999999999999999999 (use um número inteiro, 0 ou mais)"},
        {{"--saida", "x.jpg"}, "o arquivo de --saida precisa terminar em .bmp ou .png: x.jpg"},
        {{"--saida", "x.png.txt"}, "o arquivo de --saida precisa terminar em .bmp ou .png: x.png.txt"},
        {{"--saida", "bmp"}, "o arquivo de --saida precisa terminar em .bmp ou .png: bmp"},
        {{"-x"}, "opção desconhecida: -x"},
        {{"--ajuda"}, "opção desconhecida: --ajuda"},
        {{"a.txt", "b.txt"}, "só pode haver um arquivo de entrada"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseBatchArgs(c.args, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // Upper and lower case are equal in the ending, and a name that is nothing but the ending is
    // enough.
    for (const char* name : {"x.png", "X.PNG", "d/x.Bmp", ".png"}) EXPECT_TRUE(parseBatchArgs({"--saida", name}, error)) << name;
}

// A build may come without a picture codec; the cases that save then wait.
bool picturesWork() {
    // Finds out by saving a picture of one pixel, so the answer is that of the same writing code
    // the tests depend on.
    testing::TempFolder dir;
    return writePicture(PixelImage(1, 1, 0xff000000u), (dir / "x.bmp")).ok;
}

// GoogleTest builds a new fixture object for each test, so tests do not share `dir`; the cases
// inside one test do, and see the files that earlier cases saved.
class BatchFolder : public ::testing::Test {
protected:
    std::string path(const char* relative) const { return (dir / relative); }
    testing::TempFolder dir;
};

TEST_F(BatchFolder, ExitStatusSaysWhatHappened) {
    testing::writeText(path("linhas.txt"), "F 10\nSALVAR\\CASA\n");
    const std::string folder = dir.path().string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;  // a part of standard error; empty: none at all
        std::size_t records = 0;
        bool saves = false;  // needs a picture codec
    };
    const Case cases[] = {
        {"every line ran", {"--estado"}, "F 10\nD 90\n", 0, "", 2},
        {"the missing-number message is no failure", {"--estado"}, "F\n", 0, ", veja abaixo", 1},
        {"a SALVAR that failed, and the rest still ran", {"--estado", "--pasta", folder},
         "SALVAR\\NADA\\CASA\nF 10\nSALVAR\\CASA\n", 1, "NADA/CASA.bmp\": a pasta não existe.", 3, true},
        {"an ABRIR that failed", {"--pasta", folder}, "ABRIR\\NADA\nF 10\n", 1, "NADA.bmp", 0, true},
        {"--saida that could not be written", {"--saida", path("nada/x.png")}, "F 10\n", 1, "a pasta não existe", 0, true},
        {"--saida with a name of another format", {"--saida", path("x.jpg")}, "F 10\n", 2,
         "pintaluz-lote: o arquivo de --saida precisa terminar em .bmp ou .png: ", 0},
        {"an unknown option", {"--cor"}, "", 2, "pintaluz-lote: opção desconhecida: --cor\nuso: pintaluz-lote [", 0},
        {"the limit, after a failed SALVAR", {"--limite", "3", "--pasta", folder}, "SALVAR\\NADA\\CASA\nQD 10\n", 3,
         "limite de 3 primitiva(s) atingido na linha 2", 0},
        {"a script file", {"--estado", "--pasta", folder, path("linhas.txt")}, "", 0, "", 2, true},
        {"a folder as the script", {path("")}, "", 2, "é uma pasta, não um arquivo de comandos", 0},
        {"a device as the script", {"/dev/zero"}, "", 2,
         "pintaluz-lote: /dev/zero não é um arquivo comum nem uma fila (FIFO)", 0},
        {"a missing script", {path("nada.txt")}, "", 2,
         "pintaluz-lote: não foi possível ler " + path("nada.txt") + ": o arquivo não existe.", 0},
        {"a file as --pasta", {"--pasta", path("linhas.txt")}, "F 10\n", 2,
         "pintaluz-lote: --pasta " + path("linhas.txt") + ": esse nome é de um arquivo, não de uma pasta", 0},
        {"an empty --pasta", {"--pasta", ""}, "F 10\n", 2,
         "pintaluz-lote: o nome da pasta de --pasta está vazio (para a pasta atual, use --pasta .)", 0},
    };
    const bool pictures = picturesWork();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.saves && !pictures) continue;
        const BatchRun r = batch(c.args, c.input);
        EXPECT_EQ(r.status, c.status);
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.records().size(), c.records) << r.out;
    }
    if (pictures) {
        EXPECT_TRUE(std::filesystem::exists(path("CASA.bmp"))) << "the SALVAR after the failed one";
    }
}

TEST(Batch, HelpAndVersionInPortuguese) {
    const BatchRun help = batch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 can match only at the very start, so a result of 0 means that the help
    // begins with this text.
    EXPECT_EQ(help.out.rfind("uso: pintaluz-lote [--nome NOME] [--janela LxA] [--pasta PASTA] [--saida ARQUIVO]", 0), 0u)
        << help.out;
    for (const char* part : {"--limite N", "--dicas", "Código de saída:", "  1  algum SALVAR ou ABRIR falhou",
                             "  3  o limite de --limite foi atingido", "32767 caracteres"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    // The script line is there to be ignored: the match below covers the whole output, so anything
    // printed for "F 10" would fail it.
    const BatchRun version = batch({"--version"}, "F 10\n");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("pintaluz-lote [0-9]+\\.[0-9]+(\\.[0-9]+)*\n"))) << version.out;
    // Unlike parseStartArgs, which returns as soon as it meets --help, this parser goes on and
    // still finds the unknown option.
    EXPECT_EQ(batch({"--help", "--cor"}).status, 2) << "bad usage is told even with --help";
}

// CR, LF and CR LF each end one line, and each line gets its own record.
TEST(Batch, EveryLineEndHasItsRecord) {
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    // In "\n\r" the two are separate ends, since only CR LF in that order is a pair; the empty
    // line between them gets a record too. A last line without an end counts, while an end at the
    // very end of the input adds no further empty line.
    const Case cases[] = {
        {"F 10\rD 90\rF\rF 10\n", {"F 10", "D 90", "F", "F 10"}},
        {"F 10\r\nD 90\r\n", {"F 10", "D 90"}},
        {"F 10\n\rD 90", {"F 10", "", "D 90"}},
        {"F 10\r", {"F 10"}},
        {"\r\n\r\n", {"", ""}},
    };
    for (const Case& c : cases) {
        const BatchRun r = batch({"--estado", "--nome", "Ana"}, c.input);
        ASSERT_EQ(r.status, 0);
        const auto records = r.records();
        ASSERT_EQ(records.size(), c.lines.size()) << r.out;
        for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(lineOf(records[i]), c.lines[i]);
    }
    const auto records = batch({"--estado", "--nome", "Ana"}, "F 10\rD 90\rF\rF 10\n").records();
    // Index 2 is the third line, the F without a number. Its message must stay in its own record
    // and not carry over to the line after it.
    EXPECT_NE(records[2].find("\"message\":\"Ana, veja abaixo que falta digitar o parâmetro!\""), std::string::npos);
    for (int i : {0, 1, 3}) EXPECT_NE(records[i].find("\"message\":null"), std::string::npos) << i;
}

TEST(Batch, WarnsOfWhatItCannotType) {
    // Cut at 32767 characters, this keeps "F 10" and 32763 of the spaces, so DEPOIS is never seen
    // and the line still runs as a plain F 10.
    const std::string longLine = "F 10" + std::string(40000, ' ') + "DEPOIS";
    struct Case {
        const char* what;
        std::string input;
        std::string warning;
        std::vector<std::string> lines;
    };
    // The literals are split so that the 0 after \0 or \xFF is not read as part of the escape. The
    // explicit length of 10 carries the NUL into the string, where a plain literal would end, and
    // leaves out the last LF. In the last case the cut counts characters, not bytes: 20000 letters
    // of one byte leave room for 12767 of two bytes. Its expected text is in capitals because the
    // record holds the line after upper-casing.
    const Case cases[] = {
        {"NUL", std::string("D 90\nF 1\0" "0\n", 10), "pintaluz-lote: aviso: linha 2: 1 caractere(s) NUL ignorado(s)\n",
         {"D 90", "F 10"}},
        {"invalid UTF-8", "F 1\xFF" "0\n", "pintaluz-lote: aviso: linha 1: 1 byte(s) UTF-8 inválido(s) ignorado(s)\n",
         {"F 10"}},
        {"a line too long", "D 90\n" + longLine + "\nF 5\n",
         "pintaluz-lote: aviso: linha 2: a linha passa de 32767 caracteres; o resto dela foi ignorado\n",
         {"D 90", longLine.substr(0, 32767), "F 5"}},
        {"a line too long, of letters of two bytes", std::string(40000, ' ') + "\xc3\xa7\n" + std::string(20000, 'a') +
                                                         repeat("\xc3\xa7", 20000) + "\n",
         "", {std::string(32767, ' '), std::string(20000, 'A') + repeat("\xc3\x87", 12767)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BatchRun r = batch({"--estado"}, c.input);
        EXPECT_EQ(r.status, 0);
        // An empty `warning` means that standard error is not looked at in that case, not that it
        // must be empty.
        if (!c.warning.empty()) {
            EXPECT_EQ(r.err, c.warning);
        }
        const auto records = r.records();
        ASSERT_EQ(records.size(), c.lines.size());
        for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(lineOf(records[i]), c.lines[i]);
    }
}

// The hints the window would show, with their line numbers; what the lines
// do and the state records stay the same.
TEST_F(BatchFolder, HintsGoToStandardErrorWithTheLineNumber) {
    const std::string script = "FRNTE 100\nF 10\nPULAR 10 20\nF\nSALVAR CASA\n";
    const BatchRun with = batch({"--dicas", "--estado", "--nome", "Ana", "--pasta", dir.path().string()}, script);
    const BatchRun without = batch({"--estado", "--nome", "Ana", "--pasta", dir.path().string()}, script);
    EXPECT_EQ(with.status, 0);
    EXPECT_EQ(with.out, without.out);
    std::string want = "pintaluz-lote: dica: linha 1: FRNTE 100 foi lido como F 0. O comando é FRENTE: FRENTE 100\n"
                       "pintaluz-lote: dica: linha 3: PULAR 10 20 foi lido como PULAR 1020,0. Separe os dois números "
                       "com vírgula: PULAR 10,20\n"
                       "Ana, veja abaixo que falta digitar o parâmetro!\n";
    if (picturesWork()) want += "pintaluz-lote: dica: linha 5: Desenho salvo em CASA.bmp\n";
    EXPECT_EQ(with.err, want);
    EXPECT_EQ(without.err, "Ana, veja abaixo que falta digitar o parâmetro!\n");
}

TEST_F(BatchFolder, LimitStopsAfterThatManyPrimitives) {
    struct Case {
        const char* limit;  // nullptr: no --limite
        std::string input;
        int status;
        std::size_t records;
        std::string err;
    };
    // «QD 100» is a line and eight moves and turns.
    const Case cases[] = {
        {nullptr, "QD 100\nF 10\n", 0, 2, ""},
        {"10", "QD 100\nF 10\n", 0, 2, ""},
        {"9", "QD 100\nF 10\n", 3, 1, "pintaluz-lote: limite de 9 primitiva(s) atingido na linha 2; o resto não rodou\n"},
        {"5", "QD 100\nF 10\n", 3, 1, "pintaluz-lote: limite de 5 primitiva(s) atingido na linha 1; o resto não rodou\n"},
        {"0", "QD 100\n", 3, 0, "pintaluz-lote: limite de 0 primitiva(s) atingido na linha 1; o resto não rodou\n"},
        {"0", "", 0, 0, ""},
        {"2", "\n\n\n", 3, 2, "pintaluz-lote: limite de 2 primitiva(s) atingido na linha 3; o resto não rodou\n"},
        {"1", "ARVORE 16\n", 3, 1, "pintaluz-lote: limite de 1 primitiva(s) atingido na linha 1; o resto não rodou\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.limit ? c.limit : "no limit") + " for " + c.input);
        std::vector<std::string> args{"--estado"};
        if (c.limit) args.insert(args.end(), {"--limite", c.limit});
        const BatchRun r = batch(args, c.input);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.records().size(), c.records) << r.out;
        EXPECT_EQ(r.err, c.err);
    }

    // As far as it got: the square's first four primitives, in the record
    // and in the picture.
    const BatchRun cut = batch({"--estado", "--limite", "5", "--saida", path("cortado.bmp")}, "QD 100\nF 10\n");
    // The limit of 5 pays for the line itself and four steps, which are typed here one by one.
    const BatchRun direct = batch({"--estado", "--saida", path("direto.bmp")}, "F 100\nD 90\nF 100\nD 90\n");
    ASSERT_EQ(cut.records().size(), 1u);
    ASSERT_EQ(direct.records().size(), 4u);
    // The records differ in the text of their lines, so only the part from posX on is compared. A
    // record without that field makes substr throw, which fails the test.
    auto afterLine = [](const std::string& record) { return record.substr(record.find(",\"posX\"")); };
    EXPECT_EQ(afterLine(cut.records()[0]), afterLine(direct.records()[3]));
    if (picturesWork()) {
        // Two files that both could not be read would compare as equal, so one is first shown to
        // be readable.
        EXPECT_NE(testing::fileText(path("direto.bmp")), "<unreadable>");
        EXPECT_EQ(testing::fileText(path("cortado.bmp")), testing::fileText(path("direto.bmp")));
    }
}

// Printing no state does not make the arrow unobserved: its points, not only
// the turtle, decide whether a move is refused. The script spreads the arrow
// to a single's spacing near the largest single (one PULAR a binade); the
// last PULAR puts the turtle on a finite place but one arrow point beyond
// the range, so it is refused, and only then does the way home (pen up,
// relative moves) end at the centre for the one line drawn.
TEST(Batch, WithoutStateTheArrowStillDecidesARefusal) {
    testing::TempFolder dir;
    ASSERT_TRUE(dir.valid());
    const std::string picture = dir / "seta.bmp";
    // The script's path is joined to the folder by the compiler, so PINTALUZ_GOLDEN_DIR must be
    // defined as a string literal.
    const BatchRun r = batch({"--saida", picture, PINTALUZ_GOLDEN_DIR "/seta_no_limite.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    PixelImage got;
    ASSERT_TRUE(readBmp(picture, got).ok);
    // Built by hand, not read from a stored picture: background everywhere, and 100 black pixels
    // from the centre (614 / 2 = 307, 408 / 2 = 204) through x = 406. Had the last PULAR been
    // accepted, the relative moves would end elsewhere and the line would not lie here.
    PixelImage want(614, 408, 0xffc0ffffu);
    for (int x = 307; x <= 406; ++x) want.setPixel(x, 204, 0xff000000u);
    EXPECT_TRUE(testing::samePixels(got, want));
}

}  // namespace
}  // namespace pintaluz
