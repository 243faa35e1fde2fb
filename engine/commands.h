#pragma once
// One operation per command, each a plain function over the engine's state.

#include <cstdint>
#include <string_view>

#include "engine/turtle_state.h"

namespace pintaluz {

// Turtle and arrow.
void CalcularCentro(Engine& e);
float DirecaoParaRadianos(float g);
float RadianosParaGraus(float r);
void Pular(Engine& e, float x, float y);
void GirarFace(Engine& e, float g);
void Inicio(Engine& e);
void Invisivel(Engine& e);
void Visivel(Engine& e);
void Radiano(Engine& e, float g);  // computes, shows nothing
void Grau(Engine& e, float r);     // computes, shows nothing

// Movement.
void Frente(Engine& e, float n);
void Voltar(Engine& e, float n);
void Esquerda(Engine& e, float g);
void Direita(Engine& e, float g);
void Mover(Engine& e, double x, float y);

// Pen, colours and canvas.
bool CorDaPaleta(std::int16_t n, Rgb& out);  // false outside 0..15
void Cor(Engine& e, std::int16_t n);
void Fundo(Engine& e, std::int16_t n);
void AjustarContraste(Engine& e, std::int16_t n);
void Grossura(Engine& e, std::int16_t n);
void CorAtual(Engine& e);
void MoverSem(Engine& e);
void InverterCor(Engine& e);
void Limpar(Engine& e);
void LimparSem(Engine& e);

// Figures: each starts its figure in `e.figure`; the caller runs it, in one
// go (finishFigure) or in slices (Figure::step).
void ArcoE(Engine& e, float r, float g);
void ArcoD(Engine& e, float r, float g);
void CirculoE(Engine& e, float r);
void CirculoD(Engine& e, float r);
void QuadradoD(Engine& e, float n);
void QuadradoE(Engine& e, float n);
void TrianguloD(Engine& e, float n);
void TrianguloE(Engine& e, float n);
void RetanguloD(Engine& e, float n);
void RetanguloE(Engine& e, float n);
void Espiral(Engine& e, float g);
void Espira(Engine& e, float g);
void Arvore(Engine& e, std::int16_t n);
void finishFigure(Engine& e);

// Picture files. The name text t is Windows-1252, exactly as the row cut it
// from the line; the file is <folder>/<name>.bmp, with the name as
// pictureName gives it. An empty name saves or opens nothing and says how
// to write one; a file that cannot be written or read leaves everything as
// it was and says why (a message box).
enum class PictureOutcome { Done, NoName, Failed };
PictureOutcome Salvar(Engine& e, std::string_view t);
PictureOutcome Abrir(Engine& e, std::string_view t);
// The name in a name text: t without its leading blanks and then one leading
// "\" or "/". « CASA», «\CASA» and « \CASA» all give «CASA»; «\FOTOS\CASA»
// gives «FOTOS\CASA», a file in a sub-folder.
std::string_view pictureName(std::string_view t);
// A name never leaves the folder: one with a ".." component, a drive letter
// or one separator more in front saves and opens nothing, and says so.
// A name text the row's window would cut short (non-blank characters beyond
// it) would name another drawing: it is refused with a message saying how
// long a name can be. `whole` is the line from the row's text start to its end.
PictureOutcome refuseLongPictureName(Engine& e, std::string_view whole, std::size_t window);

}  // namespace pintaluz

namespace pintaluz {

// Creates the arrow's line shapes as the window is built (pivot hidden, the
// others visible, solid, in the window-text colour), then the first steps of
// start-up: pen black, remembered background white, origin, home.
void startUp(Engine& e);

}  // namespace pintaluz
