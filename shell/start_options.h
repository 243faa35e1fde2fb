#pragma once
// How the program was started: the command line of pintaluz.

#include <QString>
#include <QStringList>
#include <optional>

namespace pintaluz {

struct StartOptions {
    QString appFolder;                  // picture files and the about box's picture
    std::optional<QString> name;        // --nome: answers the name prompt without showing it
    bool greet = true;                  // --sem-saudacao: no greeting (scripted use)
    std::optional<QString> scriptPath;  // --executar: lines to type once the start-up is over
    bool quitWhenDone = false;          // --sair: end the program after those lines
};

// `args` without the program's own name. On bad usage returns nothing and
// sets `error` to a one-line message in Portuguese.
std::optional<StartOptions> parseStartArgs(const QStringList& args, const QString& exeFolder, QString& error);

}  // namespace pintaluz
