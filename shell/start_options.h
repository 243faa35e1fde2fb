#pragma once
// How the program was started: the command line of pintaluz.

#include <QString>
#include <QStringList>
#include <optional>

namespace pintaluz {

struct StartOptions {
    QString appFolder;              // picture files and the about box's picture
    std::optional<QString> nome;    // answers the name prompt without showing it
    bool saudacao = true;           // false: no greeting (scripted use)
    std::optional<QString> executar;  // lines to type once the start-up is over
    bool sair = false;              // end the program after those lines
};

inline const QString kUsage = QStringLiteral(
    "uso: pintaluz [--nome NOME] [--sem-saudacao] [--pasta PASTA] [--executar ARQUIVO] [--sair]");

// `args` without the program's own name. On bad usage returns nothing and
// sets `error` to a one-line message in Portuguese.
std::optional<StartOptions> ParseStartArgs(const QStringList& args, const QString& exeFolder, QString& error);

}  // namespace pintaluz
