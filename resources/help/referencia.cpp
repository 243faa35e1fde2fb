#include "resources/help/referencia.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/commands.h"
#include "interpreter/command_table.h"

namespace pintaluz {
namespace {

// What one engine operation does, in the words of the reference. Every
// operation of the command table has exactly one entry; the forms, the
// parameter rules and the character windows come from the table itself.
struct Descricao {
    std::string_view operacao;   // CommandRow::operation
    std::string_view parametro;  // how the forms show the parameter: "n", "x,y", "" for none
    std::string_view texto;      // what it does; may hold several lines
    std::string_view exemplo;
};

struct Grupo {
    std::string_view titulo;
    std::vector<Descricao> comandos;
};

const std::vector<Grupo>& Grupos() {
    static const std::vector<Grupo> grupos = {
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
              "para cima.",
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
              "Muda a cor da caneta para a cor número n (veja a tabela de cores).\n"
              "As linhas já feitas ficam como estão. Um número fora de 0 a 15\n"
              "não muda nada.",
              "COR 4"},
             {"Fundo", "n",
              "Pinta a tela inteira com a cor número n e apaga o desenho; a\n"
              "tartaruga fica onde está. Atenção: FD é FUNDO, não FRENTE.",
              "FUNDO 14"},
             {"Grossura", "n",
              "Muda a grossura da caneta para n pontos. Vale para as linhas\n"
              "seguintes; um número menor que 1 não muda nada.",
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
              "apontando para cima. Se a janela mudou de tamanho, o centro é\n"
              "calculado de novo.",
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
              "na pasta do programa: SALVAR CASA grava CASA.bmp. SALVAR\\CASA e\n"
              "SALVAR/CASA fazem o mesmo, e SALVAR FOTOS\\CASA grava dentro da\n"
              "pasta FOTOS, se ela existir. Um arquivo com o mesmo nome é\n"
              "substituído.",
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
    return grupos;
}

constexpr std::array<std::string_view, 16> kNomesDasCores = {
    "preto",         "azul-escuro",  "verde-escuro", "ciano-escuro", "vermelho-escuro", "roxo",
    "amarelo-escuro", "cinza-claro", "cinza-escuro", "azul",         "verde",           "ciano",
    "vermelho",      "rosa",         "amarelo",      "branco",
};

const Descricao* AcharDescricao(std::string_view operacao) {
    for (const Grupo& g : Grupos())
        for (const Descricao& d : g.comandos)
            if (d.operacao == operacao) return &d;
    return nullptr;
}

std::vector<const CommandRow*> FormasDe(std::string_view operacao) {
    std::vector<const CommandRow*> rows;
    for (const CommandRow& r : commandTable())
        if (r.operation == operacao) rows.push_back(&r);
    // The long name first: that is the one the menus show.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CommandRow* a, const CommandRow* b) { return a->name.size() > b->name.size(); });
    return rows;
}

std::string Forma(const CommandRow& r, const Descricao& d) {
    std::string s(r.name);
    if (!d.parametro.empty()) s += " " + std::string(d.parametro);
    return s;
}

// What the parameter is and where the interpreter reads it, from the rows.
std::string RegrasDoParametro(const std::vector<const CommandRow*>& forms, const Descricao& d) {
    const CommandRow& r = *forms.front();
    std::ostringstream out;
    switch (r.kind) {
    case ParamKind::None:
        out << "Sem número: o que vier depois do nome é ignorado.\n";
        return out.str();
    case ParamKind::Number:
    case ParamKind::NumberChecked:
        if (firstConversion(r) == Conversion::Integer)
            out << d.parametro << ": um número inteiro; 2.5 vira 2 e 3.5 vira 4 (a metade vai\n"
                << "para o número par).\n";
        else
            out << d.parametro << ": um número; as casas decimais vão depois de um ponto, como em 2.5.\n";
        break;
    case ParamKind::Pair:
        out << "Dois números separados por uma vírgula; as casas decimais vão\n"
            << "depois de um ponto, como em 2.5.\n";
        break;
    case ParamKind::NameText:
        out << "O nome é o que vem depois de " << r.name << ", sem os espaços do começo e\n"
            << "sem uma barra \\ ou / no começo.\n";
        break;
    }
    std::vector<std::string> windows;
    for (const CommandRow* f : forms) {
        const std::string n(f->name);
        switch (f->kind) {
        case ParamKind::Pair:
            windows.push_back("depois de " + n + " o primeiro número vai até a vírgula, e o\n" +
                              "segundo é lido nos " + std::to_string(f->textLength) +
                              " caracteres depois da vírgula");
            break;
        case ParamKind::NameText:
            windows.push_back("o nome é lido nos " + std::to_string(f->textLength) + " caracteres depois de " + n);
            break;
        default:
            windows.push_back("nos " + std::to_string(f->textLength) + " caracteres depois de " + n);
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i > 0) joined += i + 1 == windows.size() ? " e " : ", ";
        joined += windows[i];
    }
    if (r.kind == ParamKind::Number || r.kind == ParamKind::NumberChecked) joined = "O número é lido " + joined;
    else joined[0] = char(std::toupper(static_cast<unsigned char>(joined[0])));
    // Wrap at a blank so no line runs past 72 characters.
    std::string wrapped;
    std::size_t lineStart = 0;
    std::istringstream words(joined + ".");
    std::string word;
    bool first = true;
    while (words >> word) {
        const std::size_t len = wrapped.size() - lineStart;
        if (!first && len + 1 + word.size() > 68) {
            wrapped += "\n";
            lineStart = wrapped.size();
        } else if (!first) {
            wrapped += " ";
        }
        wrapped += word;
        first = false;
    }
    out << wrapped << "\n";
    return out.str();
}

void Recuado(std::ostream& out, std::string_view text, std::string_view margin) {
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out << margin << text.substr(start, end - start) << "\n";
        if (end == text.size()) break;
        start = end + 1;
    }
}

void Sublinhado(std::ostream& out, std::string_view titulo, char c) {
    out << titulo << "\n";
    // Count characters, not bytes, so accented titles are underlined evenly.
    std::size_t chars = 0;
    for (unsigned char ch : titulo)
        if ((ch & 0xC0) != 0x80) ++chars;
    out << std::string(chars, c) << "\n\n";
}

void Verificar() {
    for (const CommandRow& r : commandTable())
        if (!AcharDescricao(r.operation))
            throw std::logic_error("sem descrição para a operação " + std::string(r.operation) + " (" +
                                   std::string(r.name) + ")");
    for (const Grupo& g : Grupos())
        for (const Descricao& d : g.comandos)
            if (FormasDe(d.operacao).empty())
                throw std::logic_error("descrição de uma operação que a tabela não tem: " + std::string(d.operacao));
}

const char* const kIntroducao =
    "O Pintaluz é uma linguagem de desenho com uma tartaruga. A tartaruga\n"
    "é a setinha no meio da tela: ela anda, vira e risca por onde passa.\n"
    "\n";

const char* const kComoEscrever =
    "- Escreva o comando na caixa da parte de baixo da janela e aperte\n"
    "  Enter. A tartaruga obedece na hora, e a caixa fica vazia para o\n"
    "  próximo comando.\n"
    "- Cada linha tem um comando só. As letras ficam maiúsculas sozinhas\n"
    "  enquanto você digita.\n"
    "- O comando é reconhecido pelo começo da linha, e o espaço depois do\n"
    "  nome pode faltar: FRENTE 100 e FRENTE100 fazem a mesma coisa. Não\n"
    "  comece a linha com espaço.\n"
    "- Os números vêm logo depois do nome. As casas decimais vão depois de\n"
    "  um ponto: 2.5. A vírgula só separa dois números, como em PULAR 10,20.\n"
    "- Cada comando lê o número num trecho fixo da linha, logo depois do\n"
    "  nome (o tamanho está em cada comando abaixo). O que passar disso é\n"
    "  ignorado: F   250 anda só 25.\n"
    "- Sem número, o comando usa 0. Uma linha que não é um comando não faz\n"
    "  nada.\n"
    "- As distâncias são em pontos da tela. Os ângulos são em graus: 0 é\n"
    "  para cima, 90 para a direita, 180 para baixo e 270 para a esquerda.\n"
    "- As setas para cima e para baixo do teclado trazem de volta as linhas\n"
    "  já digitadas. A tecla Esc interrompe uma figura que está sendo\n"
    "  desenhada.\n"
    "- Os menus «Comandos - I» e «Comandos - II» mostram a lista dos\n"
    "  comandos, só para consulta: escolher um item não faz nada. O item\n"
    "  APAGAR não é um comando; para apagar, use LIMPAR.\n"
    "\n";

void Licoes(std::ostream& out) {
    Sublinhado(out, "LIÇÕES", '-');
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
    const int petalas[6] = {4, 12, 13, 5, 9, 1};
    for (int c : petalas) out << "       COR " << c << "\n       CIRCULOE 40\n       E 60\n";
    out << "\n   E o caule, de baixo da flor para baixo:\n\n"
        << "       COR 2\n       G 3\n       PULAR 0,-40\n       GF 180\n       F 100\n\n";

    out << "4. Uma árvore\n\n"
        << "   Um tronco grosso e, no alto, uma árvore de 6 níveis:\n\n"
        << "       PULAR 0,-150\n       COR 6\n       G 4\n       F 100\n"
        << "       G 1\n       COR 2\n       ARVORE 6\n\n"
        << "   Experimente ARVORE 4 e ARVORE 8. Depois de cada linha, use a\n"
        << "   seta para cima para trazê-la de volta e mudar só o número.\n\n";

    out << "5. Guardar o desenho\n\n"
        << "       SALVAR ARVORE\n\n"
        << "   guarda o desenho no arquivo ARVORE.bmp, na pasta do programa.\n"
        << "   Depois de LIMPAR, ABRIR ARVORE traz o desenho de volta.\n\n";
}

}  // namespace

std::string FormaDoComando(std::string_view name) {
    for (const CommandRow& r : commandTable())
        if (r.name == name) {
            const Descricao* d = AcharDescricao(r.operation);
            if (!d) throw std::logic_error("sem descrição para " + std::string(name));
            return Forma(r, *d);
        }
    throw std::logic_error("não há comando " + std::string(name));
}

std::string ReferenciaDosComandos() {
    Verificar();
    std::ostringstream out;
    Sublinhado(out, "PINTALUZ: GUIA DOS COMANDOS", '=');
    out << kIntroducao;
    Sublinhado(out, "COMO ESCREVER UM COMANDO", '-');
    out << kComoEscrever;

    Sublinhado(out, "AS 16 CORES (para COR e FUNDO)", '-');
    for (std::int16_t n = 0; n < 16; ++n) {
        Rgb c;
        CorDaPaleta(n, c);
        std::string nome(kNomesDasCores[std::size_t(n)]);
        std::string linha = (n < 10 ? "   " : "  ") + std::to_string(n) + "  " + nome;
        linha += std::string(nome.size() < 18 ? 18 - nome.size() : 1, ' ');
        linha += "(vermelho " + std::to_string(c.r) + ", verde " + std::to_string(c.g) + ", azul " +
                 std::to_string(c.b) + ")";
        out << linha << "\n";
    }
    out << "\n";

    Sublinhado(out, "OS COMANDOS", '-');
    out << "Cada comando aparece com o nome completo e, quando tem, a forma\n"
        << "curta. As duas fazem a mesma coisa.\n\n";
    for (const Grupo& g : Grupos()) {
        Sublinhado(out, g.titulo, '~');
        for (const Descricao& d : g.comandos) {
            const auto forms = FormasDe(d.operacao);
            for (std::size_t i = 0; i < forms.size(); ++i) {
                std::string line = Forma(*forms[i], d);
                if (i > 0) line += std::string(line.size() < 16 ? 16 - line.size() : 2, ' ') + "(forma curta)";
                out << line << "\n";
            }
            Recuado(out, d.texto, "    ");
            Recuado(out, RegrasDoParametro(forms, d), "    ");
            out << "    Exemplo: " << d.exemplo << "\n\n";
        }
    }
    Licoes(out);
    return out.str();
}

}  // namespace pintaluz
