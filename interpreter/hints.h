#pragma once
// Gentle hints: most mistakes run something other than what was meant, or
// run with 0, and say nothing. After a line has run, a short hint in
// Portuguese says what ran and how to get what was probably meant («LIMPA»:
// "LIMPA foi lido como L, que limpa a tela. O comando é LIMPAR (ou L)."), or
// confirms a saved picture; "Não conheço" only for a line that ran nothing.
// A hint never changes what the line did; the shells show it beside the
// drawing (never in it) and pintaluz-lote --dicas prints it. Every kind of
// line and its hint: tests/data/dicas.txt.
//
//     LineReport r = runLine(e, line);   // or KeyPress(e, box, code, &r)
//     if (auto hint = hintFor(r)) show(*hint);

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/dispatcher.h"

namespace pintaluz {

// The hint for a line and what it did, UTF-8; nothing when the line was
// fine or already said why (the missing-parameter message, a picture that
// could not be saved or opened, a missing picture name).
std::optional<std::string> hintFor(const LineReport& report);

// The command names closest to a word that is not one (at most two, the
// nearest first, in the table's order among equals); none when nothing is
// near enough to be a slip of the fingers. Open for the tests.
std::vector<std::string_view> closestNames(std::string_view word);

}  // namespace pintaluz
