#include "platform/examples.h"

#include <array>

#include "examples_text.h"

namespace pintaluz {
namespace {

using namespace lessons;

const std::array<Example, 12> kExamples = {{
    {"casa", "Uma casa", kExample_casa},
    {"estrela", "Uma estrela", kExample_estrela},
    {"flor_de_quadrados", "Uma flor de quadrados", kExample_flor_de_quadrados},
    {"cata_vento", "Um cata-vento", kExample_cata_vento},
    {"escada", "Uma escada", kExample_escada},
    {"circulos_coloridos", "Círculos coloridos", kExample_circulos_coloridos},
    {"espiral", "Uma espiral", kExample_espiral},
    {"arvores", "Árvores de vários tamanhos", kExample_arvores},
    {"quadrado_repita", "Um quadrado com REPITA", kExample_quadrado_repita},
    {"flor_repita", "Uma flor com REPITA", kExample_flor_repita},
    {"poligono_aprenda", "Polígonos com APRENDA", kExample_poligono_aprenda},
    {"espiral_que_para", "Uma espiral que para (SE e PARE)", kExample_espiral_que_para},
}};

}  // namespace

std::span<const Example> examples() { return kExamples; }

}  // namespace pintaluz
