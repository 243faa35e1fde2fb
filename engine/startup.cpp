#include "engine/commands.h"

namespace pintaluz {

void startUp(Engine& e) {
    for (std::size_t i = 0; i < e.turtle().size(); ++i) {
        e.turtle()[i] = LineShape{};
        e.turtle()[i].visible = i != 0;
    }
    CorDaPaleta(0, e.state.penColor);
    CorDaPaleta(15, e.state.backgroundColor);
    CalcularCentro(e);
    Inicio(e);
}

}  // namespace pintaluz
