#pragma once
// The text of Logo.txt, the help document: a command reference written from
// the command table itself, so it always lists what the interpreter accepts.

#include <string>
#include <string_view>

namespace pintaluz {

// The whole document, UTF-8. Throws std::logic_error when the table holds an
// operation that has no description here, or a description names an
// operation the table no longer has: the reference must never drift.
std::string ReferenciaDosComandos();

// The heading line under which the reference lists one command form, for
// example "FRENTE n" or "LIMPAR": the name, then its parameters.
std::string FormaDoComando(std::string_view name);

}  // namespace pintaluz
