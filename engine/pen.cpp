#include <array>

#include "engine/commands.h"
#include "engine/internal.h"

namespace pintaluz {
namespace {

constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
    {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
    {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
}};

}  // namespace

bool CorDaPaleta(std::int16_t n, Rgb& out) {
    if (n < 0 || n > 15) return false;
    out = kPalette[std::size_t(n)];
    return true;
}

void Cor(Engine& e, std::int16_t n) {
    Rgb c;
    if (!CorDaPaleta(n, c)) return;  // no colour of that number: nothing changes
    e.state.penColor = c;
    AjustarContraste(e, n);
}

void Fundo(Engine& e, std::int16_t n) {
    Rgb c;
    if (!CorDaPaleta(n, c)) return;
    e.host.canvas().setBackground(c);
    e.state.backgroundColor = c;
    AjustarContraste(e, n);
}

void AjustarContraste(Engine& e, std::int16_t n) {
    LineStyle style = LineStyle::Solid;
    Rgb color = e.state.penColor;
    if (e.state.penColor == e.state.backgroundColor) {
        style = LineStyle::Dotted;
        color = Rgb{};
        if (n <= 14) CorDaPaleta(std::int16_t(n + 1), color);
    }
    for (int i = 1; i <= 4; ++i) {
        detail::ArrowAccess::style(e)[std::size_t(i)].color = color;
        detail::ArrowAccess::style(e)[std::size_t(i)].style = style;
    }
}

void Grossura(Engine& e, std::int16_t n) {
    if (n < 1) return;  // the canvas takes no width below 1: keep the old one
    e.host.canvas().setPenWidth(n);
}

void CorAtual(Engine& e) { e.host.canvas().setMode(DrawMode::Copy); }
void MoverSem(Engine& e) { e.host.canvas().setMode(DrawMode::Nop); }
void InverterCor(Engine& e) { e.host.canvas().setMode(DrawMode::Invert); }

void Limpar(Engine& e) {
    Canvas& c = e.host.canvas();
    c.clear();
    c.removePicture();
    CalcularCentro(e);
    Inicio(e);
}

// Unlike Limpar, leaves the turtle's position and heading as they are.
void LimparSem(Engine& e) {
    Canvas& c = e.host.canvas();
    c.removePicture();
    c.clear();
}

}  // namespace pintaluz
