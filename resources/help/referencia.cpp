#include "resources/help/referencia.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/program.h"
#include "platform/examples.h"
#include "platform/menus.h"

namespace pintaluz {
namespace {

// What one engine operation does, in the words of the reference. Every
// operation of the command table has exactly one entry; the forms and the
// reading rules come from the table itself.
struct Description {
    // Compared whole and case included, so a spelling that differs from the table's makes check
    // throw.
    std::string_view operation;  // CommandRow::operation
    std::string_view parameter;  // how the forms show the parameter: "n", "x,y", "" for none
    std::string_view text;       // what it does, for a child; may hold several lines
    // Printed as it stands. Nothing here compares it with the table, so it must be changed by hand
    // when a command's name or parameter changes.
    std::string_view example;
};

// One titled section. The order of the groups, and of the commands inside them, is the order in
// which both the command list and the teachers' table print them.
struct Group {
    std::string_view title;
    std::vector<Description> commands;
};

// The list is a function static: the first call builds it and later calls return the same objects.
// That is why findDescription can hand out pointers into it. The texts carry their own line
// breaks, which indented keeps, so a long line here stays long in the guide.
const std::vector<Group>& groups() {
    static const std::vector<Group> all = {
        {"ANDAR E VIRAR",
         {
             {"Frente", "n",
              "Anda n passos para a frente, na direção em que a tartaruga aponta,\n"
              "e risca o caminho com a caneta. Com n negativo, anda para trás.\n"
              "F sozinho, sem número, não anda: mostra o aviso\n"
              "«(seu nome), veja abaixo que falta digitar o parâmetro!».",
              "FRENTE 100"},
             {"Voltar", "n",
              "Anda n passos para trás, riscando, e continua apontando para o\n"
              "mesmo lado.",
              "VOLTAR 50"},
             {"Esquerda", "g", "Vira g graus para a esquerda, sem sair do lugar.", "ESQUERDA 90"},
             {"Direita", "g", "Vira g graus para a direita, sem sair do lugar.", "D 45"},
             {"GirarFace", "g",
              "Faz a tartaruga apontar para a direção g, em graus contados a\n"
              "partir de cima, como os ponteiros do relógio: 0 é para cima, 90\n"
              "para a direita, 180 para baixo e 270 para a esquerda. Não anda.",
              "GF 90"},
             {"Pular", "x,y",
              "Leva a tartaruga ao ponto x,y sem riscar e sem virar. O ponto 0,0\n"
              "é o centro, onde a tartaruga começa; x cresce para a direita e y\n"
              "para cima. Os dois números vão separados por uma vírgula.",
              "PULAR -100,50"},
             {"Mover", "x,y",
              "Vira a tartaruga para o ponto x,y e anda até lá, riscando.", "MOVER 100,100"},
             {"Inicio", "",
              "Leva a tartaruga de volta ao centro, apontando para cima, sem\n"
              "riscar.",
              "INICIO"},
         }},
        {"A TARTARUGA",
         {
             {"Invisivel", "", "Esconde a tartaruga (a seta). Ela continua andando e desenhando.", "INVISIVEL"},
             {"Visivel", "", "Mostra a tartaruga de novo.", "VISIVEL"},
         }},
        {"CANETA, CORES E TELA",
         {
             {"Cor", "n",
              "Muda a cor da caneta para a cor número n, de 0 a 15 (veja a\n"
              "tabela de cores). As linhas já feitas ficam como estão.",
              "COR 4"},
             {"Fundo", "n",
              "Pinta a tela inteira com a cor número n, de 0 a 15, e apaga o\n"
              "desenho; a tartaruga fica onde está. Atenção: FD é FUNDO, não\n"
              "FRENTE.",
              "FUNDO 14"},
             {"Grossura", "n",
              "Muda a grossura da caneta para n pontos, de 1 para cima. Vale\n"
              "para as linhas seguintes.",
              "G 5"},
             {"CorAtual", "",
              "Volta a riscar normalmente, na cor da caneta (depois de MOVERSEM\n"
              "ou de INVERTERCOR).",
              "CORATUAL"},
             {"MoverSem", "",
              "A partir de agora a tartaruga anda e vira sem riscar, até\n"
              "CORATUAL ou INVERTERCOR.",
              "MOVERSEM"},
             {"InverterCor", "",
              "A partir de agora cada risco inverte as cores por onde passa:\n"
              "riscar duas vezes no mesmo lugar desfaz o risco. A cor da caneta\n"
              "não conta. CORATUAL volta ao normal.",
              "INVERTERCOR"},
             {"Limpar", "",
              "Apaga tudo, tira o desenho de fundo e leva a tartaruga ao centro,\n"
              "apontando para cima.",
              "LIMPAR"},
             {"LimparSem", "",
              "Apaga o desenho e tira o desenho de fundo, mas a tartaruga fica\n"
              "onde está.",
              "LIMPARSEM"},
         }},
        {"FIGURAS",
         {
             {"CirculoE", "r", "Desenha um círculo de raio r, virando para a esquerda.", "CIRCULOE 50"},
             {"CirculoD", "r", "Desenha um círculo de raio r, virando para a direita.", "CD 30"},
             {"ArcoE", "r,g",
              "Desenha um pedaço de círculo de raio r, virando g graus para a\n"
              "esquerda, em passos de 5 graus.",
              "ARCOE 50,90"},
             {"ArcoD", "r,g",
              "Desenha um pedaço de círculo de raio r, virando g graus para a\n"
              "direita, em passos de 5 graus.",
              "ARCOD 80,180"},
             {"QuadradoD", "n",
              "Desenha um quadrado de lado n, virando para a direita. A\n"
              "tartaruga termina onde começou.",
              "QUADRADOD 100"},
             {"QuadradoE", "n",
              "Desenha um quadrado de lado n, virando para a esquerda. A\n"
              "tartaruga termina onde começou.",
              "QE 50"},
             {"TrianguloD", "n",
              "Desenha um triângulo de três lados iguais a n, virando para a\n"
              "direita. No fim a tartaruga aponta 90 graus à esquerda de onde\n"
              "apontava.",
              "TD 100"},
             {"TrianguloE", "n",
              "Desenha um triângulo de três lados iguais a n, virando para a\n"
              "esquerda. No fim a tartaruga aponta 90 graus à direita de onde\n"
              "apontava.",
              "TE 100"},
             {"RetanguloD", "n",
              "Desenha um retângulo de lados n e uma vez e meia n, começando pelo\n"
              "lado menor e virando para a direita.",
              "RD 60"},
             {"RetanguloE", "n",
              "Desenha um retângulo de lados n e uma vez e meia n, começando pelo\n"
              "lado menor e virando para a esquerda.",
              "RE 60"},
             {"Espiral", "g",
              "Desenha uma espiral de 200 riscos: o primeiro tem 1 passo, cada\n"
              "um tem 1 passo a mais que o anterior, e depois de cada risco a\n"
              "tartaruga vira g graus para a direita.",
              "ESPIRAL 90"},
             {"Espira", "g", "Como ESPIRAL, mas com 100 riscos.", "ESPIRA 121"},
             {"Arvore", "n",
              "Desenha uma árvore que se divide em dois galhos n vezes; cada\n"
              "galho mede 10 passos. Cada nível a mais dobra o trabalho: uma\n"
              "árvore grande demora. A tecla Esc interrompe o desenho.",
              "ARVORE 8"},
         }},
        {"GUARDAR E ABRIR DESENHOS",
         {
             {"Salvar", "nome",
              "Guarda o desenho, sem a tartaruga, no arquivo de imagem nome.bmp,\n"
              "na pasta dos desenhos: SALVAR CASA grava CASA.bmp. SALVAR\\CASA e\n"
              "SALVAR/CASA fazem o mesmo, e SALVAR FOTOS\\CASA grava dentro da\n"
              "pasta FOTOS, se ela existir. Um arquivo com o mesmo nome é\n"
              "substituído.\n"
              "Com o Pintaluz instalado, a pasta dos desenhos é a pasta de\n"
              "imagens de cada usuário, em Imagens/Pintaluz; sem instalar, é a\n"
              "pasta do próprio programa. O professor pode escolher outra com\n"
              "--pasta. Na edição web, os desenhos ficam no navegador. A caixa\n"
              "\"Informações sobre os autores\", no menu Ajuda, mostra onde estão.",
              "SALVAR CASA"},
             {"Abrir", "nome",
              "Abre um desenho guardado com SALVAR (escreva o nome do mesmo\n"
              "jeito) e o põe no fundo da tela, no canto de cima à esquerda. Os\n"
              "riscos novos ficam por cima; LIMPAR e LIMPARSEM o tiram.",
              "ABRIR CASA"},
         }},
        {"CONTAS",
         {
             {"DirecaoParaRadianos", "g",
              "Converte a direção g de graus para radianos. O resultado não\n"
              "aparece em lugar nenhum: nada muda na tela.",
              "RAD 90"},
             {"RadianosParaGraus", "r",
              "Converte r radianos para graus. O resultado também não aparece:\n"
              "nada muda na tela.",
              "GRAU 3.14159"},
         }},
    };
    return all;
}

// The words of the language beside the table's rows: repetition and
// procedures. Each form heads its entry as a table form does; the examples
// are whole lines, run by the tests.
struct LanguageWord {
    std::string_view form;
    std::string_view text;
    std::vector<std::string_view> example;  // lines, in order
};

const std::vector<LanguageWord>& languageEntries() {
    static const std::vector<LanguageWord> all = {
        {"REPITA n [comandos]",
         "Faz os comandos da lista n vezes. Dentro da lista os comandos vão\n"
         "separados por espaços, cada um com o seu número. Uma lista pode ter\n"
         "outro REPITA dentro dela.",
         {"REPITA 4 [FRENTE 100 DIREITA 90]", "REPITA 36 [REPITA 4 [F 80 D 90] D 10]"}},
        {"APRENDA NOME [comandos]",
         "Ensina à tartaruga um comando novo, com o nome que você escolher.\n"
         "Depois, a linha NOME faz os comandos da lista. Com entradas, cada\n"
         "uma com dois-pontos na frente, o comando novo recebe números:\n"
         ":LADOS na lista vale o número que vier no lugar dele. O nome não\n"
         "pode ser o de um comando que já existe. APRENDA de novo com o mesmo\n"
         "nome troca o que ele faz.",
         {"APRENDA POLIGONO :LADOS :TAMANHO [", "REPITA :LADOS [F :TAMANHO D 360/:LADOS]", "]", "POLIGONO 6 50"}},
        {"SE a > b [comandos]",
         "Faz os comandos da lista só quando a comparação é verdadeira. As\n"
         "comparações são < (menor), > (maior), = (igual), <= (menor ou\n"
         "igual), >= (maior ou igual) e <> (diferente).",
         {"APRENDA CONTAGEM :N [SE :N > 0 [F 10 D 30 CONTAGEM :N-1]]", "CONTAGEM 12"}},
        {"PARE",
         "Termina o comando aprendido que está sendo feito. Com SE, faz um\n"
         "comando que chama a si mesmo parar na hora certa.",
         {"APRENDA ESPIRALQ :L [", "SE :L > 200 [PARE]", "F :L D 91 ESPIRALQ :L+3", "]", "ESPIRALQ 5"}},
        {"Contas",
         "No lugar de um número pode ir uma conta, escrita sem espaços: + e -\n"
         "somam e subtraem, * multiplica, / divide, e os parênteses dizem o\n"
         "que vem primeiro. Nas contas entram números e entradas.",
         {"APRENDA CASA :T [", "REPITA 4 [F :T D 90]", "F :T D 30 REPITA 3 [F :T D 120] E 30 V :T", "]",
          "CASA 40", "PULAR -100,-100", "CASA 60/2"}},
    };
    return all;
}

struct LanguageLesson {
    std::string_view title;
    std::string_view text;
    std::vector<std::string_view> lines;
};

// The lessons of repetition and procedures: each line typed as it stands.
const std::vector<LanguageLesson>& languageLessons() {
    static const std::vector<LanguageLesson> all = {
        {"7. O quadrado com REPITA",
         "Em vez de escrever FRENTE 100 e DIREITA 90 quatro vezes, peça\n"
         "para a tartaruga repetir. O que se repete vai entre [ e ]:",
         {"REPITA 4 [FRENTE 100 DIREITA 90]"}},
        {"8. Uma flor de quadrados",
         "Um REPITA dentro de outro: 36 quadrados, cada um virado 10 graus.\n"
         "36 vezes 10 dá 360, uma volta inteira:",
         {"COR 13", "REPITA 36 [REPITA 4 [F 80 D 90] D 10]"}},
        {"9. Ensinar um comando novo",
         "APRENDA ensina um nome novo. POLIGONO recebe dois números: quantos\n"
         "lados e o tamanho de cada lado. Para fechar a figura, cada virada\n"
         "é 360 dividido pelo número de lados. Uma lista comprida pode\n"
         "continuar na linha seguinte: o programa espera até fechar o ].",
         {"APRENDA POLIGONO :LADOS :TAMANHO [", "REPITA :LADOS [F :TAMANHO D 360/:LADOS]", "]", "POLIGONO 6 50",
          "POLIGONO 3 80", "POLIGONO 12 20"}},
        {"10. Uma espiral que para",
         "ESPIRALQ anda :L, vira 91 graus e chama a si mesma com um passo\n"
         "3 maior. SE e PARE fazem ela parar quando o passo passa de 200:",
         {"APRENDA ESPIRALQ :L [SE :L > 200 [PARE]", "F :L D 91 ESPIRALQ :L+3]", "ESPIRALQ 5"}},
    };
    return all;
}

// Indexed by the number typed after COR or FUNDO, so the order must follow the engine's palette:
// colours prints name n beside the red, green and blue that CorDaPaleta gives for n. The names are
// plain ASCII, which lets colours pad them by byte size.
constexpr std::string_view kColourNames[16] = {
    "preto",          "azul-escuro", "verde-escuro", "ciano-escuro", "vermelho-escuro", "roxo",
    "amarelo-escuro", "cinza-claro", "cinza-escuro", "azul",         "verde",           "ciano",
    "vermelho",       "rosa",        "amarelo",      "branco",
};

// Walks the groups in order and returns the first match, or nullptr when no entry has that
// operation. commandForm tests for the null itself, since it can be called without check having
// run.
const Description* findDescription(std::string_view operation) {
    for (const Group& g : groups())
        for (const Description& d : g.commands)
            if (d.operation == operation) return &d;
    return nullptr;
}

// Collects the table rows that run one operation, such as a full name and its short form. An empty
// result means the table does not know the operation, which check treats as an error. The pointers
// refer to the table's own rows and are good only as long as those rows are. Names of equal length
// keep their table order, because the sort is stable.
std::vector<const CommandRow*> formsOf(std::string_view operation) {
    std::vector<const CommandRow*> rows;
    for (const CommandRow& r : commandTable())
        if (r.operation == operation) rows.push_back(&r);
    // The long name first: that is the one the menus show.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CommandRow* a, const CommandRow* b) { return a->name.size() > b->name.size(); });
    return rows;
}

// Joins a row's name to the parameter label, as in "PULAR x,y". With an empty label the blank is
// left out too, so INICIO gets no trailing space that would upset the padding done by the callers.
std::string form(const CommandRow& r, const Description& d) {
    std::string s(r.name);
    if (!d.parameter.empty()) s += " " + std::string(d.parameter);
    return s;
}

// Characters, not bytes: accented titles are underlined evenly, lines measured truly.
std::size_t length(std::string_view utf8) {
    std::size_t chars = 0;
    // Each UTF-8 character has one byte that is not of the form 10xxxxxx, so counting those bytes
    // counts characters: "É" is C3 89 and adds one. The unsigned type keeps bytes above 0x7F from
    // turning negative before the mask.
    for (unsigned char ch : utf8)
        if ((ch & 0xC0) != 0x80) ++chars;
    return chars;
}

// Written for a blank that must not be a line break, nor be merged with its
// neighbours: "F   250" as typed.
constexpr char kHardBlank = '\x01';

// `text` wrapped at blanks into lines of at most `width` characters, each
// line after the first starting with `margin`.
std::string wrap(std::string_view text, std::size_t width, std::string_view margin = {}) {
    // Reading with >> splits at any white space and drops runs of it, line breaks included, so the
    // text is laid out afresh. kHardBlank is not white space to the stream and stays inside its
    // word.
    std::istringstream words{std::string(text)};
    std::string out, word;
    // Characters on the current line so far, margin included.
    std::size_t used = 0;
    while (words >> word) {
        // Done only after the split: turned into blanks any earlier, they would be merged or
        // broken like the others.
        std::replace(word.begin(), word.end(), kHardBlank, ' ');
        // The 1 is the blank before the word. With width 70 and 66 characters used, a word of 3
        // makes exactly 70 and stays, while one of 4 would make 71 and moves down. Testing used
        // first keeps a too long opening word from leaving an empty line above it; words are never
        // cut, so one longer than the width overruns it.
        if (used > 0 && used + 1 + length(word) > width) {
            out += "\n";
            out += margin;
            // The margin counts towards the width, and the word follows it directly, with no extra
            // blank.
            used = length(margin);
        } else if (used > 0) {
            out += " ";
            ++used;
        }
        out += word;
        used += length(word);
    }
    return out;
}

// Puts the margin before each line of a text that is already broken into lines, unlike wrap, which
// chooses the breaks.
void indented(std::ostream& out, std::string_view text, std::string_view margin) {
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::size_t start = 0;
    // The equal sign matters for an empty text, which still gives one line holding just the
    // margin.
    while (start <= text.size()) {
        // find returns npos when no line break is left; min turns that into the end of the text,
        // so the last line is handled like the others.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out << margin << text.substr(start, end - start) << "\n";
        if (end == text.size()) break;
        start = end + 1;
    }
}

// The rule is as long as the title in characters, not bytes: "LIÇÕES" takes 8 bytes but gets 6
// dashes. A blank line follows, so callers start their text right away.
void underlined(std::ostream& out, std::string_view title, char c) {
    out << title << "\n" << std::string(length(title), c) << "\n\n";
}

// A bulleted list item, wrapped.
void item(std::ostream& out, std::string_view text) { out << "- " << wrap(text, 70, "  ") << "\n"; }

// Holds the table and the descriptions together, and throws std::logic_error naming the odd one
// out. Adding a command to the table therefore calls for an entry in groups() before the guide can
// be written again.
void check() {
    // Needed because the sections walk groups(), not the table: an operation with no description
    // would otherwise just be absent from the guide.
    for (const CommandRow& r : commandTable())
        if (!findDescription(r.operation))
            throw std::logic_error("sem descrição para a operação " + std::string(r.operation) + " (" +
                                   std::string(r.name) + ")");
    // The other direction: a description whose operation has no row would print its text with no
    // command name above it.
    for (const Group& g : groups())
        for (const Description& d : g.commands)
            if (formsOf(d.operation).empty())
                throw std::logic_error("descrição de uma operação que a tabela não tem: " + std::string(d.operation));
}

void gettingStarted(std::ostream& out) {
    out << "O Pintaluz é uma linguagem de desenho com uma tartaruga. A tartaruga\n"
        << "é a setinha no meio da tela: ela anda, vira e risca por onde passa.\n"
        << "Você dá as ordens, uma de cada vez.\n\n";
    underlined(out, "COMO ESCREVER UM COMANDO", '-');
    item(out, "Escreva o comando na caixa da parte de baixo da janela e aperte Enter. A tartaruga obedece na "
              "hora, e a caixa fica vazia para o próximo comando.");
    item(out, "Um comando em cada linha. As letras ficam maiúsculas sozinhas enquanto você digita.");
    item(out, "Comece pelo nome do comando, sem espaço antes, e escreva o número logo depois: FRENTE 100.");
    item(out, "Um número com vírgula, como dois e meio, se escreve com ponto: 2.5. A vírgula separa dois "
              "números, como em PULAR 10,20.");
    item(out, "Quando uma linha não faz o que parece, aparece uma dica em cima do desenho que diz o que a "
              "tartaruga fez e como conseguir o que você queria, como «LIMPA foi lido como L, que limpa a tela. "
              "O comando é LIMPAR (ou L).».");
    item(out, "Errou? Ctrl+Z desfaz a última linha que mudou o desenho, e pode ser apertado de novo. Ctrl+Y "
              "(ou Ctrl+Shift+Z) refaz.");
    item(out, "As setas para cima e para baixo do teclado trazem de volta as linhas já digitadas: mude só o "
              "número e aperte Enter.");
    item(out, "A tecla Esc interrompe uma figura que está sendo desenhada. A tecla F1 abre este guia.");
    item(out, "Os passos são pontos da tela. Os ângulos são em graus: 0 é para cima, 90 para a direita, 180 "
              "para baixo e 270 para a esquerda.");
    item(out, "Os menus «Comandos - I» e «Comandos - II» mostram a lista dos comandos, só para consulta: "
              "escolher um item não faz nada. Para apagar, use LIMPAR.");
    out << "\n";
}

void lessons(std::ostream& out) {
    underlined(out, "LIÇÕES", '-');
    out << "Digite cada linha e aperte Enter. Comece cada lição com LIMPAR.\n\n";

    out << "1. Um quadrado\n\n"
        << "   Anda e vira 90 graus para a direita, quatro vezes:\n\n";
    for (int i = 0; i < 4; ++i) out << "       FRENTE 100\n       DIREITA 90\n";
    out << "\n   O mesmo quadrado com um comando só:\n\n       QUADRADOD 100\n\n";

    out << "2. Uma estrela\n\n"
        << "   Anda 150 e vira 144 graus, cinco vezes. Por que 144? Cinco viradas\n"
        << "   de 144 graus dão 720 graus: duas voltas inteiras.\n\n"
        << "       PULAR -75,20\n       GF 90\n       COR 12\n";
    for (int i = 0; i < 5; ++i) out << "       F 150\n       D 144\n";
    out << "\n";

    out << "3. Uma flor\n\n"
        << "   Seis círculos, cada um virado 60 graus em relação ao anterior, e\n"
        << "   uma cor para cada pétala:\n\n"
        << "       PULAR 0,40\n";
    const int petals[6] = {4, 12, 13, 5, 9, 1};
    for (int c : petals) out << "       COR " << c << "\n       CIRCULOE 40\n       E 60\n";
    out << "\n   E o caule, de baixo da flor para baixo:\n\n"
        << "       COR 2\n       G 3\n       PULAR 0,-40\n       GF 180\n       F 100\n\n";

    out << "4. Uma árvore\n\n"
        << "   Um tronco grosso e, no alto, uma árvore de 6 níveis:\n\n"
        << "       PULAR 0,-150\n       COR 6\n       G 4\n       F 100\n"
        << "       G 1\n       COR 2\n       ARVORE 6\n\n"
        << "   Experimente ARVORE 4 e ARVORE 8. Depois de cada linha, use a\n"
        << "   seta para cima para trazê-la de volta e mudar só o número.\n\n";

    out << "5. Voltar atrás\n\n"
        << "   Desenhe um círculo grande:\n\n"
        << "       CIRCULOE 80\n\n"
        << "   Não gostou? Aperte Ctrl+Z e ele some; Ctrl+Y o traz de volta.\n"
        << "   Experimente também depois de LIMPAR: o desenho volta inteiro.\n\n";

    out << "6. Guardar o desenho\n\n"
        << "       SALVAR ARVORE\n\n"
        << "   guarda o desenho no arquivo ARVORE.bmp, na pasta dos desenhos.\n"
        << "   Depois de LIMPAR, ABRIR ARVORE traz o desenho de volta.\n\n";

    for (const auto& [title, text, lines] : languageLessons()) {
        out << title << "\n\n";
        indented(out, text, "   ");
        out << "\n";
        for (std::string_view l : lines) out << "       " << l << "\n";
        out << "\n";
    }
}

// The teacher's menu, from its own data: the entries as the menu names them.
void classroom(std::ostream& out) {
    underlined(out, "A AULA (menu «Aula»)", '-');
    auto caption = [](std::string_view name) {
        for (const MenuDesign& m : menuBarDesign())
            for (const MenuEntry& e : m.entries)
                if (e.name == name) {
                    std::string c;
                    for (char ch : e.caption)
                        if (ch != '&') c += ch;
                    return e.shortcut.empty() ? c : c + " (" + std::string(e.shortcut) + ")";
                }
        throw std::logic_error("não há item " + std::string(name));
    };
    item(out, "Velocidade: «Rápida» desenha tudo de uma vez. Em «Normal» e «Devagar» a tartaruga anda cada "
              "linha e cada giro à vista (FRENTE 100 leva um segundo em «Devagar»); em «Passo a passo» cada "
              "passo espera a tecla Espaço ou o botão «Próximo passo». O desenho no fim é sempre o mesmo. "
              "Esc para.");
    std::string titles;
    for (const Example& ex : examples()) titles += (titles.empty() ? "" : ", ") + std::string(ex.title);
    item(out, caption("mnuExemplos") + ": pequenas lições prontas, digitadas linha por linha na caixa: " +
                  titles + ".");
    item(out, caption("mnuSalvarAula") + " guarda as linhas desta aula num arquivo .txt, que " +
                  caption("mnuAbrirAula") + " digita de novo (e que o pintaluz-lote também lê).");
    item(out, caption("mnuLinhasAula") + ": a lista numerada das linhas digitadas, com a dica de cada uma; um "
                                          "clique põe a linha de volta na caixa.");
    item(out, caption("mnuImprimir") + ": só o desenho, do tamanho da folha, com o nome e a data embaixo.");
    item(out, caption("mnuTelaCheia") + ": o desenho o maior possível, para o projetor; F11 ou Esc volta.");
    item(out, caption("mnuProximoAluno") + ": pergunta se é para salvar o desenho, limpa tudo e pergunta o "
                                            "nome de novo, sem fechar o programa.");
    out << "\n";
}

// One line for each palette entry. The amounts are asked of the engine as the guide is written, so
// they follow a change in the palette; the names do not.
void colours(std::ostream& out) {
    underlined(out, "AS 16 CORES (para COR e FUNDO)", '-');
    for (std::int16_t n = 0; n < 16; ++n) {
        Rgb c;
        CorDaPaleta(n, c);
        const std::string name(kColourNames[std::size_t(n)]);
        // One blank more before a single digit, so that 9 and 10 end in the same column.
        std::string line = (n < 10 ? "   " : "  ") + std::to_string(n) + "  " + name;
        // Fills the name out to 18 characters: "roxo" gets 14 blanks and "vermelho-escuro" gets 3.
        // A name of 18 or more would still get one, and only its own line would lose the
        // alignment.
        line += std::string(name.size() < 18 ? 18 - name.size() : 1, ' ');
        line += "(vermelho " + std::to_string(c.r) + ", verde " + std::to_string(c.g) + ", azul " +
                std::to_string(c.b) + ")";
        out << line << "\n";
    }
    out << "\n";
}

void commands(std::ostream& out) {
    underlined(out, "OS COMANDOS", '-');
    out << "Cada comando aparece com o nome completo e, quando tem, a forma\n"
        << "curta. As duas fazem a mesma coisa.\n\n";
    for (const Group& g : groups()) {
        underlined(out, g.title, '~');
        for (const Description& d : g.commands) {
            const auto forms = formsOf(d.operation);
            for (std::size_t i = 0; i < forms.size(); ++i) {
                std::string line = form(*forms[i], d);
                if (i > 0) line += std::string(line.size() < 16 ? 16 - line.size() : 2, ' ') + "(forma curta)";
                out << line << "\n";
            }
            indented(out, d.text, "    ");
            out << "    Exemplo: " << d.example << "\n\n";
        }
    }
    underlined(out, "REPETIR E ENSINAR", '~');
    for (const LanguageWord& w : languageEntries()) {
        out << w.form << "\n";
        indented(out, w.text, "    ");
        out << "    Experimente:\n";
        for (std::string_view l : w.example) out << "        " << l << "\n";
        out << "\n";
    }
}

// Where one form reads its parameter, from its row.
std::string readingRule(const CommandRow& r) {
    // The reading length belongs to the row, not to the operation, so two forms of one command may
    // show different numbers.
    const std::string n = std::to_string(r.textLength);
    // There is no default, so a compiler that warns about unhandled enumerators can point here
    // when a ParamKind is added; until it has a case, its rule comes out empty.
    switch (r.kind) {
    case ParamKind::None:
        return "nada: o resto da linha é ignorado";
    case ParamKind::NumberChecked:
        return "número nos " + n + " caracteres seguintes; sozinho, o aviso";
    case ParamKind::Number:
        // Number covers both whole and decimal readings; the row's first conversion decides which
        // word is shown.
        return (firstConversion(r) == Conversion::Integer ? "inteiro nos " : "número nos ") + n +
               " caracteres seguintes";
    // The first number has no fixed length, as it ends at the comma, so the row's length is given
    // for the second one only.
    case ParamKind::Pair:
        return "até a vírgula, e mais " + n + " caracteres depois dela";
    case ParamKind::NameText:
        return "o nome nos " + n + " caracteres seguintes";
    }
    return {};
}

void forTeachers(std::ostream& out) {
    underlined(out, "PARA O PROFESSOR: COMO O PROGRAMA LÊ UMA LINHA", '-');
    out << "As regras exatas, para entender o que uma linha estranha fez.\n\n";
    item(out, "O comando é reconhecido pelo começo da linha: vale o primeiro nome da lista do programa com que "
              "a linha começa, e o resto da palavra não conta. FRENTEX 5 é FRENTE com «X 5», que lê 0; FD 4 é "
              "FUNDO 4, porque FD vem antes de F na lista; LIMPAR XYZ é LIMPAR.");
    item(out, "O espaço depois do nome é opcional: FRENTE100 é FRENTE 100. Uma linha que começa com espaço, "
              "ou que não começa com um nome, não faz nada. Um nome escrito inteiro com acentos, que nenhum "
              "nome começa, vale o nome sem eles: ÁRVORE 5 é ARVORE 5; já INÍCIO é I, que vem antes na lista.");
    item(out, "Cada comando lê o número num trecho fixo logo depois do nome (a tabela abaixo); o que passar "
              "dele é ignorado: F\x01\x01\x01" "250 lê «\x01\x01\x01" "25» e anda 25.");
    item(out, "Dentro do trecho, os espaços não contam (1 5 é 15). O número pode ter sinal, ponto decimal e "
              "expoente (3E2 é 300); &H e &O leem números hexadecimais e octais (&HFF é 255). A leitura para "
              "no primeiro caractere que não cabe num número, a vírgula inclusive: FRENTE 50,5 anda 50. Sem "
              "nenhum algarismo, o número é 0.");
    item(out, "Distâncias e ângulos são guardados com precisão simples (cerca de 7 algarismos). Cores, "
              "grossuras e níveis da árvore são inteiros: a metade vai para o número par (2.5 vira 2, 3.5 "
              "vira 4, -2.5 vira -2).");
    item(out, "Nos comandos de dois números, o primeiro vai do fim do nome até a primeira vírgula da "
              "linha, e o segundo vem depois dela. Sem vírgula, o primeiro vai até o fim da linha e o "
              "segundo é 0: PULAR 10 20 lê 1020 e 0.");
    item(out, "Um número que o comando não pode usar não faz nada: cores fora de 0 a 15, grossura menor que "
              "1, números grandes demais para o comando.");
    item(out, "Em SALVAR e ABRIR, o nome é o que vem depois do comando, sem os espaços do começo e sem uma "
              "barra \\ ou / no começo; o arquivo é sempre nome.bmp dentro da pasta dos desenhos. Sem nome, "
              "nada é gravado nem aberto, e uma mensagem diz como escrever. Também não grava nem abre nada, "
              "e diz por quê, um nome que passe dos 30 caracteres lidos (que seria cortado no nome de outro "
              "desenho) ou que sairia da pasta dos desenhos: com .., com uma letra de unidade como C: ou "
              "com mais uma barra no começo. ABRIR de um desenho que não existe diz «Não encontrei NOME» e "
              "mostra alguns dos desenhos salvos na mesma pasta; o arquivo procurado é NOME.bmp na pasta dos "
              "desenhos, e a mensagem do pintaluz-lote mostra o caminho inteiro.");
    item(out, "F sozinho é a única linha que mostra uma mensagem de erro. As dicas só explicam: nunca mudam o "
              "que a linha fez.");
    item(out, "REPITA, APRENDA e SE são lidos de outro jeito: por palavras separadas por espaços. Uma linha "
              "começa um deles quando a primeira palavra é REPITA, APRENDA ou SE, ou um nome ensinado com "
              "APRENDA; todas as outras são lidas como sempre. Enquanto algum [ não foi fechado, as linhas "
              "seguintes continuam a mesma (Esc desiste dela), e nada é feito antes do ] final.");
    item(out, "Cada comando de uma lista faz exatamente o que a linha «NOME PALAVRA» faria se fosse digitada: o "
              "mesmo trecho lido, o mesmo número. Por isso REPITA 3 [F 50.5 D 120] desenha igual às seis linhas "
              "digitadas, e D, que lê 5 caracteres, lê 51.4 de 360/7, enquanto DIREITA lê 51.428571428.");
    item(out, "As contas são feitas com precisão dupla, a partir de números decimais simples (algarismos, ponto "
              "e expoente E) e das entradas; o comando recebe o resultado escrito com o menor texto que lê de "
              "volta o mesmo número (.5, 15E-8). Uma palavra é conta quando tem :, parênteses ou um sinal "
              "+ - * / logo depois de um algarismo; -20, +5 e 1E-3 são números como sempre, e &H10, 1E3 e "
              "100CM passam como foram escritos. REPITA arredonda a contagem para o inteiro mais próximo (a "
              "metade vai para o par); 0 ou menos não faz nada.");
    item(out, "Uma linha com um erro não faz nada, nem a parte certa: ] sobrando ou faltando, uma palavra que "
              "não é comando, números de menos ou de mais para um comando aprendido, uma entrada que o "
              "comando não tem, uma conta sem sentido, uma divisão por zero. A dica diz qual foi. Os "
              "procedimentos chamados uns dentro dos outros param em " +
                  std::to_string(kMaxCallDepth) +
                  " níveis, com o que já desenharam. Cada comando de uma lista (e cada REPITA, SE e chamada) "
                  "conta como uma linha para o --limite do pintaluz-lote; Ctrl+Z desfaz a linha inteira.");
    item(out, "Os comandos aprendidos valem até o programa fechar ou até o próximo aluno.");
    out << "\nOnde cada comando lê o que vem depois do nome:\n\n";
    for (const Group& g : groups())
        for (const Description& d : g.commands)
            for (const CommandRow* r : formsOf(d.operation)) {
                std::string f = form(*r, d);
                f += std::string(f.size() < 14 ? 14 - f.size() : 1, ' ');
                out << "    " << f << " " << readingRule(*r) << "\n";
            }
    out << "\n";
}

}  // namespace

// Looks a command up by its exact name, full or short, and returns it with its parameter label:
// "FRENTE" gives "FRENTE n". An unknown name throws std::logic_error instead of returning an empty
// string, so callers must pass names that are in the table.
std::string commandForm(std::string_view name) {
    for (const CommandRow& r : commandTable())
        if (r.name == name) {
            const Description* d = findDescription(r.operation);
            if (!d) throw std::logic_error("sem descrição para " + std::string(name));
            return form(r, *d);
        }
    throw std::logic_error("não há comando " + std::string(name));
}

std::vector<std::vector<std::string>> languageExamples() {
    std::vector<std::vector<std::string>> out;
    for (const LanguageLesson& l : languageLessons()) out.emplace_back(l.lines.begin(), l.lines.end());
    for (const LanguageWord& w : languageEntries()) out.emplace_back(w.example.begin(), w.example.end());
    return out;
}

std::string commandReference() {
    check();
    std::ostringstream out;
    underlined(out, "PINTALUZ: GUIA DOS COMANDOS", '=');
    gettingStarted(out);
    lessons(out);
    classroom(out);
    colours(out);
    commands(out);
    forTeachers(out);
    return out.str();
}

}  // namespace pintaluz
