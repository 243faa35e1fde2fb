#pragma once
// Every text the user sees, in Brazilian Portuguese, in one place: the window,
// the web edition and pintaluz-lote all take their words from here. Each is
// named by what it says; texts with blanks to fill are functions. All UTF-8;
// names and words typed by the user are passed in UTF-8 too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/design.h"

namespace pintaluz::texts {

// The caption of every message box.
inline constexpr std::string_view kCaption = "Logo";

// --- The window --------------------------------------------------------------

inline constexpr std::string_view kWindowTitle = "Pintaluz";
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kCancel = "Cancelar";
// Leaving with a drawing that changed since it was last saved or opened.
inline constexpr std::string_view kSaveBeforeLeaving = "Salvar o desenho antes de sair?";
inline constexpr std::string_view kSave = "Salvar";
inline constexpr std::string_view kLeaveWithoutSaving = "Sair sem salvar";
inline constexpr std::string_view kDrawingNamePrompt = "Nome do desenho:";

inline constexpr std::string_view kWhatIsYourName = "Qual o seu nome?";
// The greeting, with the name exactly as typed (UTF-8); with no name, no
// blank before the stop.
inline std::string greeting(std::string_view name) {
    return (name.empty() ? std::string("Olá") : "Olá " + std::string(name)) +
           ". Este é o Logo, a linguagem da tartaruguinha, que ajuda você a desenhar na tela. Veja a lista de "
           "comandos no menu acima ou em Ajuda para mais detalhes. Use e abuse da sua criatividade! :)";
}

// The first pointer move over the help object.
inline constexpr std::string_view kDoubleClickToOpenHelp = "Duplo Clique para abrir o arquivo de Help!";

// Over the canvas while a figure is being drawn.
inline constexpr std::string_view kDrawingEscToStop = "Desenhando… (Esc para parar)";

// The command reference's own window.
inline constexpr std::string_view kReferenceTitle = "Referência dos comandos";
inline constexpr std::string_view kSearchLabel = "&Procurar:";
inline constexpr std::string_view kSearchPlaceholder = "uma palavra ou um comando";
inline constexpr std::string_view kSearchNext = "Próximo";
inline constexpr std::string_view kSearchPrevious = "Anterior";
inline constexpr std::string_view kSearchNotFound = "Não encontrado";

inline constexpr std::string_view kAboutTitle = "Informações sobre o projeto";
inline constexpr std::string_view kAboutFirstCredit = "Pintaluz: aprender a programar desenhando";
inline constexpr std::string_view kAboutSecondCredit = "Feito pela equipe Pintaluz";
inline std::string aboutVersion(std::string_view version) {
    return "Versão " + std::string(version) + " · © 2026 a equipe Pintaluz";
}
inline constexpr std::string_view kAboutLicence = "Software livre, licença GPL-3.0-or-later";
// The about box's line on the folder of SALVAR and ABRIR.
inline std::string drawingsAreIn(std::string_view folder) { return "Os desenhos ficam em " + std::string(folder); }
// That folder, of an installed program, made on first use.
inline std::string cannotMakeDrawingsFolder(std::string_view folder) {
    return "Não foi possível criar a pasta dos desenhos, " + std::string(folder) +
           ". SALVAR e ABRIR não vão funcionar até que ela exista; o programa também pode ser aberto com "
           "--pasta e outra pasta.";
}

// --- The window's command line -----------------------------------------------

inline constexpr std::string_view kWindowUsage =
    "uso: pintaluz [--nome NOME] [--sem-saudacao] [--pasta PASTA] [--executar ARQUIVO] [--sair]";
inline std::string optionNeedsValue(std::string_view option) { return "falta o valor de " + std::string(option); }
inline std::string folderDoesNotExist(std::string_view folder) { return "a pasta não existe: " + std::string(folder); }
inline std::string unknownOption(std::string_view option) { return "opção desconhecida: " + std::string(option); }
// pintaluz --help, with the folders of this run.
inline std::string windowHelp(std::string_view drawingsFolder, std::string_view helpDocument) {
    return std::string(kWindowUsage) +
           "\n\n"
           "Abre a janela do Pintaluz. A tartaruga desenha o que se digita na caixa\n"
           "de baixo, um comando por linha: FRENTE 100, DIREITA 90, COR 4, CIRCULOE 50.\n"
           "\n"
           "  --nome NOME         responde à pergunta do nome sem mostrá-la\n"
           "  --sem-saudacao      não mostra a mensagem de boas-vindas\n"
           "  --pasta PASTA       a pasta onde SALVAR e ABRIR guardam e procuram os desenhos\n"
           "  --executar ARQUIVO  digita as linhas do arquivo depois de abrir, uma a uma\n"
           "  --sair              fecha o programa quando essas linhas acabam\n"
           "  --help              mostra esta ajuda e sai\n"
           "  --version           mostra a versão e sai\n"
           "\n"
           "Os desenhos ficam em " + std::string(drawingsFolder) + "\n"
           "A lista dos comandos, com exemplos: " + std::string(helpDocument) + "\n"
           "(na janela, menu Ajuda > Sintaxe dos comandos).\n";
}
// --version of every program: its name and the project's version.
inline std::string versionLine(std::string_view program, std::string_view version) {
    return std::string(program) + " " + std::string(version);
}

// --- Picture files -------------------------------------------------------------

// The two messages of ABRIR and SALVAR, naming the file, then why.
inline std::string cannotOpenPicture(std::string_view path, std::string_view why) {
    return "Não foi possível abrir a imagem \"" + std::string(path) + "\": " + std::string(why);
}
inline std::string cannotSavePicture(std::string_view path, std::string_view why) {
    return "Não foi possível salvar o desenho em \"" + std::string(path) + "\": " + std::string(why);
}

// ABRIR of a drawing that is not there, in the child's words: a few of the
// drawings saved in the same folder (`folder`, UTF-8, empty for the drawings
// folder itself), `more` when there are others; `path` (the file looked
// for) only where a teacher reads it, else empty.
std::string drawingNotFound(std::string_view name, const std::vector<std::string>& saved, bool more,
                            std::string_view folder, std::string_view path);
// A picture name that would reach past the drawings folder ("..", "C:").
inline constexpr std::string_view kNameLeavesDrawingsFolder = "O nome do desenho não pode sair da pasta dos desenhos";
// A picture name longer than SALVAR and ABRIR read: `room` characters fit, `typed` were typed.
inline std::string pictureNameTooLong(std::size_t room, std::size_t typed) {
    return "O nome do desenho pode ter até " + std::to_string(room) + " caracteres, e esse tem " +
           std::to_string(typed) + ": escolha um nome mais curto.";
}

// Why, for both.
inline constexpr std::string_view kNameHasBadCharacters = "o nome tem caracteres que não podem ser usados.";
inline constexpr std::string_view kNameTooLong = "o nome é comprido demais.";

// Why a file cannot be read.
inline constexpr std::string_view kFileDoesNotExist = "o arquivo não existe.";
inline constexpr std::string_view kNoPermissionToRead = "não há permissão para ler o arquivo.";
inline constexpr std::string_view kNameIsAFolder = "esse nome é de uma pasta, não de um arquivo.";
inline constexpr std::string_view kNotARegularFile = "não é um arquivo comum.";
inline constexpr std::string_view kReadError = "houve um erro ao ler o arquivo.";

// Why a file cannot be written.
inline constexpr std::string_view kFolderMissing = "a pasta não existe.";
inline constexpr std::string_view kNoPermissionInFolder = "não há permissão para gravar nessa pasta.";
inline constexpr std::string_view kFileWriteProtected = "o arquivo já existe e está protegido contra gravação.";
inline constexpr std::string_view kFolderHasTheName = "já existe uma pasta com esse nome.";
inline constexpr std::string_view kSomethingElseHasTheName = "já existe com esse nome algo que não é um arquivo comum.";
inline constexpr std::string_view kLinkOfAnotherUser =
    "esse nome é um atalho (link) criado por outro usuário; nada foi gravado, para não substituir o arquivo "
    "para onde ele leva.";
inline constexpr std::string_view kLinkOutOfTheFolder =
    "esse nome é um atalho (link) para fora desta pasta; nada foi gravado, para não substituir o arquivo para "
    "onde ele leva.";
inline constexpr std::string_view kDiskFull = "o disco está cheio.";
inline constexpr std::string_view kNameRefused = "o sistema de arquivos não aceita esse nome.";
inline constexpr std::string_view kWriteError = "houve um erro ao gravar o arquivo.";
inline constexpr std::string_view kNoPngInThisBuild =
    "esta versão do programa não grava PNG; use um nome terminado em .bmp.";

// Why a picture file cannot be opened: the end of a message that names the file.
inline constexpr std::string_view kFileEmpty = "o arquivo está vazio.";
inline constexpr std::string_view kNotABmp = "o arquivo não é uma imagem BMP.";
inline constexpr std::string_view kBmpKindUnknown = "é um tipo de BMP que o programa não sabe ler.";
inline constexpr std::string_view kFileDamaged = "o arquivo está danificado ou incompleto.";
inline std::string pictureTooLarge(int maxSide, int maxMegabytes) {
    return "a imagem é grande demais (o limite é " + std::to_string(maxSide) + " pixels de cada lado e " +
           std::to_string(maxMegabytes) + " MB).";
}

// --- The command language ---------------------------------------------------

// «F» with nothing after it: the user's name comes first, with no blank.
std::string missingParameter(std::string_view userName);

// SALVAR or ABRIR with no name after it; `command` is the one typed.
std::string missingPictureName(std::string_view command);

// Hints: short, friendly, shown beside the drawing and gone at the next key.
// They say what the line did and how to get what was meant. `line` is the
// line as typed (or its beginning), `ranAs` the command as it ran with what
// it read ("COR 0", "PULAR 10,0"), `example` a whole line the child could
// type ("PULAR 10,20"), `ran` what hintRan made of a line.
std::string hintUnknownCommand(std::string_view word);
std::string hintDidYouMean(std::string_view word, std::string_view suggestion);
std::string hintDidYouMean(std::string_view word, std::string_view suggestion1, std::string_view suggestion2);
// "Você quis dizer FRENTE?", "... CIRCULOE ou CIRCULOD?": one or two.
std::string hintWhichOf(const std::vector<std::string>& choices);
// «FRENTE 1OO andou 1», «COR 1O foi lido como COR 1».
std::string hintRan(std::string_view line, std::string_view operation, std::string_view ranAs,
                    std::string_view value);
std::string hintReadAs(std::string_view line, std::string_view ranAs);
// «LIMPA foi lido como L, que limpa a tela.»
std::string hintReadAsDoing(std::string_view word, std::string_view rowName, std::string_view does);
// What a command without a number does, by its engine operation ("Limpar"
// gives "limpa a tela"); a few words that follow "que".
std::string_view whatItDoes(std::string_view operation);
std::string hintTheCommandIs(std::string_view name, bool withoutAccent, std::string_view alsoName);
std::string hintTheCommandIsExample(std::string_view name, bool withoutAccent, std::string_view example);
std::string hintNoAccentNeeded(std::string_view word, std::string_view name);
std::string hintNotACommand(std::string_view word, std::string_view does, std::string_view name,
                            std::string_view shortName);
std::string hintCapitals(std::string_view example);
std::string hintOneCommandPerLine(const std::vector<std::string>& lines);
std::string hintSeparateWithComma(std::string_view example);
std::string hintReadAsSeparateWithComma(std::string_view line, std::string_view ranAs, std::string_view example);
std::string hintDecimalPoint(std::string_view ran, std::string_view example);
std::string hintLetterOForZero(std::string_view ran);
std::string hintBlanksInsideNumber(std::string_view ran);
std::string hintMissingNumber(std::string_view line, std::string_view ranAs, std::string_view example);
std::string hintMissingNumbers(std::string_view line, std::string_view ranAs, std::string_view example);
std::string hintNoLeadingBlank(std::string_view example);
std::string hintNumberRightAfter(std::string_view ran, std::string_view example);
// «COR 20 não fez nada: » and why, one of the four below.
std::string hintDidNothing(std::string_view line, std::string_view why);
inline constexpr std::string_view kHintColourRange = "as cores vão de 0 a 15.";
// «FD 100»: in other Logos FD walks forward.
// «FD 3», which erased the drawing: `walk` is the line that walks instead.
std::string hintFdPaintedBackground(std::string_view line, std::string_view colour, std::string_view walk);
inline constexpr std::string_view kHintFdIsFundo = "FD muda a cor do fundo, de 0 a 15. Para andar, use F: F 100";
inline constexpr std::string_view kHintPenWidth = "a grossura vai de 1 para cima: GROSSURA 3";
inline constexpr std::string_view kHintNumberTooLarge = "esse número é grande demais para o comando.";
std::string hintPictureSaved(std::string_view fileName);

// The number shown in a hint's example for each command, by the engine
// operation it runs ("Frente" gives "100"); empty for an unknown one.
std::string_view exampleParameter(std::string_view operation);

// --- Lists and procedures: REPITA, APRENDA, SE, PARE ---------------------
// Hints, like the ones above: the line with the mistake ran nothing. Names
// and words are the child's, UTF-8.

inline constexpr std::string_view kContinuing = "continuando… feche com ]";
inline constexpr std::string_view kHintUnclosedList = "Falta um ] para fechar a lista.";
inline constexpr std::string_view kHintExtraClose = "Há um ] a mais, sem o [ que ele fecha.";
inline constexpr std::string_view kHintListWithoutCommand =
    "Uma lista vem depois de um comando, como REPITA 4 [F 100 D 90]";
inline constexpr std::string_view kHintRepitaUsage = "REPITA precisa de um número e de uma lista: REPITA 4 [F 100 D 90]";
inline constexpr std::string_view kHintSeUsage = "SE precisa de uma comparação e de uma lista: SE :N > 1 [PARE]";
inline constexpr std::string_view kHintAprendaUsage =
    "APRENDA precisa de um nome e de uma lista: APRENDA QUADRADO [REPITA 4 [F 100 D 90]]";
inline constexpr std::string_view kHintAprendaAlone =
    "APRENDA vem sozinho, no começo da linha: APRENDA QUADRADO [REPITA 4 [F 100 D 90]]";
inline constexpr std::string_view kHintPareAlone =
    "PARE termina um comando ensinado com APRENDA; sozinho, não faz nada: APRENDA A :N [SE :N < 1 [PARE] F :N A :N-1]";
inline constexpr std::string_view kHintDivisionByZero = "Não dá para dividir por zero.";
inline constexpr std::string_view kHintNotANumber = "Essa conta não dá um número.";
inline constexpr std::string_view kHintTooNested = "Listas ou parênteses demais, um dentro do outro.";
inline std::string hintAlreadyACommand(std::string_view name) {
    return std::string(name) + " já é um comando. Escolha outro nome, como MEUQUADRADO";
}
inline std::string hintBadProcedureName(std::string_view name) {
    return "O nome " + std::string(name) + " não serve: use letras e números, começando por uma letra, como MEUQUADRADO";
}
inline std::string hintLearnt(std::string_view name) { return "Agora eu sei fazer " + std::string(name) + "."; }
// «POLIGONO 6»: how many numbers the procedure takes, and a whole line.
inline std::string hintProcedureInputs(std::string_view name, std::size_t count, std::string_view example) {
    if (count == 0) return std::string(name) + " não precisa de números: " + std::string(example);
    return std::string(name) + " precisa de " + std::to_string(count) + (count == 1 ? " número: " : " números: ") +
           std::string(example);
}
// «REPITA 4 [F D 90]»: a command of the table with no word after it.
inline std::string hintCommandNeedsNumber(std::string_view example) {
    return "Depois do comando vem o número: " + std::string(example);
}
inline std::string hintCommandNeedsName(std::string_view example) {
    return "Depois do comando vem o nome do desenho: " + std::string(example);
}
inline std::string hintExtraNumber(std::string_view word) {
    return "Sobrou o número " + std::string(word) + ": cada comando leva um número só, como F 100";
}
inline std::string hintNotAnInput(std::string_view word, std::string_view procedure) {
    if (procedure.empty()) return std::string(word) + " só existe dentro de um APRENDA, como APRENDA LADO :N [F :N]";
    return std::string(word) + " não é uma entrada de " + std::string(procedure) + ".";
}
inline std::string hintBadExpression(std::string_view word) {
    return "Não entendi a conta " + std::string(word) + ". Escreva sem espaços, como 360/:LADOS";
}
inline std::string hintTooDeep(std::string_view name) {
    return name.empty() ? std::string("Os procedimentos chamaram uns aos outros vezes demais: parei.")
                        : std::string(name) + " chamou a si mesmo vezes demais: parei. Para terminar, use SE e PARE.";
}

// --- The web edition -----------------------------------------------------------

// The about box's line on where SALVAR and ABRIR keep the drawings.
inline constexpr std::string_view kDrawingsAreInThisBrowser =
    "Os desenhos ficam guardados neste navegador, neste computador.";
// The program stopped on an error it cannot go on from; the page says so.
inline constexpr std::string_view kProgramStopped =
    "O Pintaluz parou por causa de um erro. Recarregue a página para começar de novo; os desenhos salvos "
    "continuam guardados.";
// The menu of what the page adds to the window: the drawing to and from the computer.
inline constexpr std::string_view kDrawingMenu = "Desenho";
inline constexpr std::string_view kDownloadPng = "Baixar o desenho (PNG)";
inline constexpr std::string_view kDownloadBmp = "Baixar o desenho (BMP)";
inline constexpr std::string_view kOpenFromComputer = "Abrir uma imagem BMP do computador...";
// The button that does what Esc does, for a touch keyboard that has none.
inline constexpr std::string_view kStopFigure = "Parar";
inline constexpr std::string_view kHelpTitle = "Sintaxe dos comandos";
inline constexpr std::string_view kClose = "Fechar";
// A picture from the computer that cannot be opened; the reason as for ABRIR.
inline std::string cannotOpenUploadedPicture(std::string_view fileName, std::string_view why) {
    return "Não foi possível abrir a imagem \"" + std::string(fileName) + "\": " + std::string(why);
}
// It was opened and kept in the folder under a name the command box can type.
inline std::string uploadedPictureKept(std::string_view name) {
    return "A imagem está na tela e foi guardada na pasta dos desenhos. Para abri-la de novo, digite ABRIR\\" +
           std::string(name);
}
// The browser refused to keep a drawing (SALVAR, or a picture brought in):
// said as a failed save on the desktop, with the drawing's name.
inline constexpr std::string_view kBrowserRefusedToKeep = "o navegador não deixou guardar o arquivo.";
// The box of the drawings kept in the browser, and deleting one.
inline constexpr std::string_view kSavedDrawingsMenu = "Desenhos salvos...";
inline constexpr std::string_view kSavedDrawingsTitle = "Desenhos salvos";
inline constexpr std::string_view kNoSavedDrawings = "Ainda não há nenhum desenho salvo neste navegador.";
inline constexpr std::string_view kDeleteDrawing = "Apagar";
inline std::string deleteDrawingQuestion(std::string_view name) {
    return "Apagar o desenho " + std::string(name) + "? Depois ABRIR não o encontra mais.";
}
// A drawing's size, for the list: whole kilobytes, or megabytes to a tenth.
inline std::string drawingSize(std::uint64_t bytes) {
    constexpr std::uint64_t kKb = 1024, kMb = 1024 * 1024;
    if (bytes < kMb) return std::to_string((bytes + kKb - 1) / kKb) + " KB";
    const std::uint64_t tenths = (bytes * 10 + kMb / 2) / kMb;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MB";
}

// --- Reading scripts: pintaluz-lote and the window's --executar -------------
// Each program puts its own name in front.

inline std::string invalidUtf8Skipped(std::uint64_t line, int bytes) {
    return "aviso: linha " + std::to_string(line) + ": " + std::to_string(bytes) +
           " byte(s) UTF-8 inválido(s) ignorado(s)";
}
inline std::string unmappedSkipped(std::uint64_t line, int count) {
    return "aviso: linha " + std::to_string(line) + ": " + std::to_string(count) +
           " caractere(s) que o Windows-1252 não tem ignorado(s)";
}
inline std::string nulSkipped(std::uint64_t line, int count) {
    return "aviso: linha " + std::to_string(line) + ": " + std::to_string(count) +
           " caractere(s) NUL ignorado(s)";
}
inline std::string lineCut(std::uint64_t line, std::size_t maxCharacters) {
    return "aviso: linha " + std::to_string(line) + ": a linha passa de " + std::to_string(maxCharacters) +
           " caracteres; o resto dela foi ignorado";
}
// The empty box, until the first key.
inline constexpr std::string_view kBoxPlaceholder = "Digite um comando, como FRENTE 100, e aperte Enter";
// «Passo a passo»: the button beside the box while a line waits for its next step.
inline constexpr std::string_view kNextStep = "Próximo passo";
inline constexpr std::string_view kWaitingForStep = "Aperte Espaço (ou «Próximo passo») para o próximo passo";
// «Aula».
inline constexpr std::string_view kExamplesTitle = "Exemplos";
inline constexpr std::string_view kLessonLinesTitle = "Linhas desta aula";
inline constexpr std::string_view kLessonFileFilter = "Aulas (*.txt)";
inline constexpr std::string_view kSaveLessonTitle = "Salvar aula";
inline constexpr std::string_view kOpenLessonTitle = "Abrir aula";
inline std::string lessonNotSaved(std::string_view reason) { return "A aula não foi salva: " + std::string(reason); }
// Under a printed drawing: the child's name and the date (dd/mm/aaaa).
inline std::string printFooter(std::string_view name, int day, int month, int year) {
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    const std::string date = two(day) + "/" + two(month) + "/" + std::to_string(year);
    return name.empty() ? "Pintaluz, " + date : std::string(name) + ", " + date;
}
// The same, for a line typed or pasted into the box.
inline std::string boxLineCut(std::size_t maxCharacters) {
    return "A linha passa de " + std::to_string(maxCharacters) + " caracteres; o resto dela foi ignorado";
}
// A script is a file or a FIFO (read as its writer writes), or standard input.
inline std::string scriptNotFileOrFifo(std::string_view path) {
    return std::string(path) + " não é um arquivo comum nem uma fila (FIFO)";
}
// The name a message gives standard input, where a file's name would be.
inline constexpr std::string_view kStandardInput = "a entrada padrão";
inline constexpr std::string_view kStandardInputClosed = "a entrada padrão está fechada";
// `why` is one of the reasons a file cannot be read (kFileDoesNotExist...).
inline std::string cannotReadScript(std::string_view path, std::string_view why) {
    return "não foi possível ler " + std::string(path) + ": " + std::string(why);
}
inline std::string scriptReadFailedAfter(std::string_view path, std::uint64_t line) {
    return "houve um erro ao ler " + std::string(path) + " depois da linha " + std::to_string(line) +
           "; o resto não foi lido";
}
// pintaluz-lote --dicas: the hint the window would show for a line.
inline std::string hintOnLine(std::uint64_t line, std::string_view hint) {
    return "dica: linha " + std::to_string(line) + ": " + std::string(hint);
}
inline std::string scriptIsFolder(std::string_view path) {
    return std::string(path) + " é uma pasta, não um arquivo de comandos";
}

// --- pintaluz-lote's command line -------------------------------------------

// The window pintaluz-lote imagines when none is given, as WIDTHxHEIGHT.
inline std::string designWindowSize() {
    return std::to_string(design::kCanvasWidth) + "x" + std::to_string(design::kCanvasHeight);
}

inline constexpr std::string_view kBatchUsage =
    "uso: pintaluz-lote [--nome NOME] [--janela LxA] [--pasta PASTA] [--saida ARQUIVO] [--estado] "
    "[--limite N] [--dicas] [ARQUIVO | -]";
inline std::string batchHelp(std::size_t maxLineCharacters) {
    return std::string(kBatchUsage) +
           "\n\n"
           "Roda as linhas de comando do ARQUIVO (ou da entrada padrão, com - ou sem ARQUIVO)\n"
           "como se fossem digitadas na caixa do Pintaluz, sem abrir janela.\n"
           "\n"
           "Opções:\n"
           "  --nome NOME      o nome do aluno, que aparece na mensagem de F sem número\n"
           "  --janela LxA     o tamanho externo da janela que se imagina (padrão " +
           designWindowSize() +
           ")\n"
           "  --pasta PASTA    a pasta de SALVAR e ABRIR (padrão: a pasta atual)\n"
           "  --saida ARQUIVO  grava a tela no fim em ARQUIVO, que termina em .bmp ou .png\n"
           "  --estado         escreve na saída padrão o estado, em JSON, depois de cada linha\n"
           "  --limite N       para depois de N primitivas (linhas, movimentos e giros)\n"
           "  --dicas          mostra na saída de erro as dicas que a janela daria, com o\n"
           "                   número da linha\n"
           "  --help           mostra esta ajuda e sai\n"
           "  --version        mostra a versão e sai\n"
           "\n"
           "Uma linha termina em LF, CR ou CR LF. De uma linha com mais de " +
           std::to_string(maxLineCharacters) +
           " caracteres\n"
           "só o começo roda; o resto é ignorado com um aviso. As mensagens que a janela\n"
           "mostraria vão para a saída de erro.\n"
           "\n"
           "Código de saída:\n"
           "  0  todas as linhas rodaram\n"
           "  1  algum SALVAR ou ABRIR falhou (as outras linhas rodaram), ou a tela não pôde\n"
           "     ser gravada em --saida\n"
           "  2  uso errado, ou o arquivo de comandos não pôde ser lido\n"
           "  3  o limite de --limite foi atingido (o estado e a tela até ali são gravados)\n"
           "  4  a saída padrão não pôde ser escrita (disco cheio, ou quem a lia a fechou):\n"
           "     o estado se perdeu"
           "Se mais de um caso acontece, vale o maior número.\n";
}
inline constexpr std::string_view kOnlyOneScript = "só pode haver um arquivo de entrada";
inline constexpr std::string_view kEmptyFolderName =
    "o nome da pasta de --pasta está vazio (para a pasta atual, use --pasta .)";
inline std::string folderIsNotAFolder(std::string_view path) {
    return "--pasta " + std::string(path) + ": esse nome é de um arquivo, não de uma pasta";
}
inline constexpr std::string_view kOutputLost =
    "não foi possível escrever na saída padrão (o disco está cheio, ou quem a lia a fechou); o estado se perdeu";
inline std::string badWindowSize(std::string_view value) {
    return "tamanho de janela inválido: " + std::string(value) + " (use LxA, por exemplo " + designWindowSize() + ")";
}
inline std::string badLimit(std::string_view value) {
    return "limite inválido: " + std::string(value) + " (use um número inteiro, 0 ou mais)";
}
inline std::string badOutputName(std::string_view path) {
    return "o arquivo de --saida precisa terminar em .bmp ou .png: " + std::string(path);
}
inline std::string limitReached(std::uint64_t limit, std::uint64_t line) {
    return "limite de " + std::to_string(limit) + " primitiva(s) atingido na linha " + std::to_string(line) +
           "; o resto não rodou";
}

}  // namespace pintaluz::texts
