#pragma once
// How the program was started: the command line of pintaluz, and where the
// program's own files and the user's drawings are.

#include <QString>
#include <QStringList>
#include <optional>

namespace pintaluz {

// Where this copy of the program lives.
struct ProgramPlace {
    QString dataFolder;      // Logo.txt and the about box's picture
    QString drawingsFolder;  // SALVAR and ABRIR, unless --pasta says otherwise
    bool installed = false;  // then the drawings folder is the user's own, made on first use
};

// Installed, the program's files are in `dataFromBin` (relative, so a copied
// prefix works too) seen from the executable's folder, and the drawings go in
// "Pintaluz" in the user's pictures folder: nobody may write beside an
// installed program. In the build tree both are the executable's folder.
ProgramPlace locateProgram(const QString& exeFolder, const QString& dataFromBin, const QString& picturesFolder);
// The same for this process, from the install layout the build was made for.
// Needs the application object.
ProgramPlace locateThisProgram();

struct StartOptions {
    QString appFolder;                  // --pasta: the picture files of SALVAR and ABRIR
    QString dataFolder;                 // Logo.txt and the about box's picture
    bool folderGiven = false;           // appFolder came from --pasta
    std::optional<QString> name;        // --nome: answers the name prompt without showing it
    bool greet = true;                  // --sem-saudacao: no greeting (scripted use)
    std::optional<QString> scriptPath;  // --executar: lines to type once the start-up is over
    bool quitWhenDone = false;          // --sair: end the program after those lines
    bool help = false;                  // --help: print the help and end
    bool version = false;               // --version: print the version and end
};

// `args` without the program's own name. --help and --version end the
// parsing where they stand. On bad usage returns nothing and sets `error` to
// a one-line message in Portuguese.
std::optional<StartOptions> parseStartArgs(const QStringList& args, const ProgramPlace& place, QString& error);

// What --help prints, with the folders of this run.
QString windowHelp(const StartOptions& options);

// Makes the drawings folder if it is not there; false if it cannot be made.
bool makeDrawingsFolder(const QString& folder);

}  // namespace pintaluz
