#pragma once
// The text of Logo.txt, the help document: lessons and examples for a child
// first, then every command, then how the program reads a line, for the
// teacher. Written from the command table itself, so it always lists what
// the interpreter accepts. The window shows the same text.

#include <string>
#include <string_view>
#include <vector>

namespace pintaluz {

// The whole document, UTF-8, lines of at most 72 characters. Throws
// std::logic_error when the table holds an operation that has no
// description here, or a description names an operation the table no
// longer has: the reference must never drift.
std::string commandReference();

// The lines of the lessons and examples of REPITA, APRENDA and SE, each
// group typed in order into a fresh session.
std::vector<std::vector<std::string>> languageExamples();

// The heading line under which the reference lists one command form, for
// example "FRENTE n" or "LIMPAR": the name, then its parameters.
std::string commandForm(std::string_view name);

}  // namespace pintaluz
