#include "platform/examples.h"

#include <array>

#include "examples_text.h"

namespace pintaluz {
namespace {

using namespace lessons;

const std::array<Example, 8> kExamples = {{
    {"casa", "Uma casa", kExample_casa},
    {"estrela", "Uma estrela", kExample_estrela},
    {"flor_de_quadrados", "Uma flor de quadrados", kExample_flor_de_quadrados},
    {"cata_vento", "Um cata-vento", kExample_cata_vento},
    {"escada", "Uma escada", kExample_escada},
    {"circulos_coloridos", "Círculos coloridos", kExample_circulos_coloridos},
    {"espiral", "Uma espiral", kExample_espiral},
    {"arvores", "Árvores de vários tamanhos", kExample_arvores},
}};

}  // namespace

std::span<const Example> examples() { return kExamples; }

}  // namespace pintaluz
