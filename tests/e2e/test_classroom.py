"""A class with the real window: a pasted lesson, the keyboard given back by
a click on the drawing and by every box that closes, the reference under F1,
hints over the drawing, undo and redo of a figure and of LIMPAR, lines typed
ahead while a tree is drawn, and a window that cannot shrink.
Run with and without a window manager (--openbox): without one nobody but
the program itself hands the keyboard back."""

import os
import sys
import time

import harness

NAME = "Ana"
LESSON = "cor 4\ncirculoe 40\nfrente 80\n"  # lower case, as a teacher's handout has it


class Class:
    def __init__(self, ctx):
        self.ctx, self.d = ctx, ctx.display
        self.win = ctx.window("--nome", NAME, "--sem-saudacao")
        self.win.find()
        # The program takes the keyboard itself once the start-up is over.
        harness.wait_for("a janela com o teclado", lambda: self.focused() == self.win.wid, harness.PATIENCE)
        self.win.locate_canvas()
        self.lines = []

    def focused(self):
        try:
            return int(self.d.xdotool("getwindowfocus", "-f").strip())
        except (harness.Failure, ValueError):
            return None

    def shows(self, lines, what):
        """The canvas equals what pintaluz-lote draws for these lines."""
        picture, state = self.ctx.lote.render(lines, janela=self.win.frame_size(), nome=NAME)
        return self.win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name=what)

    def type_line(self, line):
        self.win.send_line(line)
        self.lines.append(line.upper())

    def pointer_away(self):
        # Keys must follow the focus, not the pointer.
        self.d.xdotool("mousemove", self.d.width - 4, self.d.height - 4)

    def at_canvas(self, x, y):
        cx, cy = self.win.canvas_at
        return cx + x, cy + y


def paste(c):
    owner = c.d.own_selections(LESSON)
    try:
        c.d.key("ctrl+v")
        c.lines += LESSON.upper().splitlines()
        c.shows(c.lines, "colado")
    finally:
        owner.stop()
    # The middle button pastes the selection where it is pressed.
    owner = c.d.own_selections("direita 90\nfrente 40\n")
    try:
        x, y = c.at_canvas(200, harness.VISIBLE_H + 10)
        c.d.xdotool("mousemove", x, y)
        c.d.xdotool("click", 2)
        c.lines += ["DIREITA 90", "FRENTE 40"]
        c.shows(c.lines, "colado-botao-do-meio")
    finally:
        owner.stop()
        c.pointer_away()


def help_object_then_a_click(c):
    # "Ajuda" > "Sintaxe dos comandos": the keyboard goes to the help object...
    c.d.key("alt+a", "s")
    time.sleep(0.3)
    c.d.type("x")
    time.sleep(0.3)
    if harness.ink_columns(c.win.box()) > 2:
        raise harness.Failure("com o objeto de ajuda disponível, a tecla chegou à caixa de comando")
    # ...and a click on the drawing gives it back to the command box.
    x, y = c.at_canvas(100, 100)
    c.d.xdotool("mousemove", x, y)
    c.d.xdotool("click", 1)
    c.pointer_away()
    c.type_line("frente 30")
    c.shows(c.lines, "depois-do-clique")


def a_box_closes(c):
    # «F» alone: the only message of the command language. Closed with its
    # own key, it leaves the keyboard with the command box.
    c.d.type("f")
    c.d.key("Return")
    box = c.win.dialog("a mensagem de «F»")
    c.d.focus(box)
    c.d.key("Return")
    harness.wait_for("a mensagem fechada", lambda: box not in c.d.windows(""), harness.PATIENCE)
    c.type_line("esquerda 90")
    c.type_line("frente 20")
    c.shows(c.lines, "depois-da-mensagem")


def reference(c):
    c.d.key("F1")
    ref = harness.wait_for("a referência", lambda: c.d.windows("^Refer.*ncia dos comandos$"), harness.PATIENCE)[0]
    harness.wait_for("a referência com o teclado", lambda: c.focused() == ref, harness.PATIENCE)
    c.d.type("circulo")  # into its search field, not the command box
    c.d.key("Escape")
    harness.wait_for("a referência fechada", lambda: ref not in c.d.windows(""), harness.PATIENCE)
    c.type_line("frente 10")
    c.shows(c.lines, "depois-da-referencia")


def hints(c):
    picture, state = c.ctx.lote.render(c.lines, janela=c.win.frame_size(), nome=NAME)
    masks = [harness.arrow_mask(state), harness.HELP_CORNER]
    # A slip of the fingers does nothing, and a hint says so over the drawing...
    c.win.send_line("frnte 100")
    expected = picture.crop(0, 0, harness.CANVAS_W, harness.VISIBLE_H)
    harness.wait_for("a dica sobre o desenho", lambda: harness.diff(c.win.canvas(), expected, masks), harness.PATIENCE)
    # ...until the next key.
    c.d.key("shift")
    c.win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="dica-apagada")
    # A saved drawing is the drawing alone, with its confirmation shown beside it.
    c.win.send_line("salvar aula")
    path = os.path.join(c.win.workdir, "AULA.bmp")
    harness.wait_for("AULA.bmp", lambda: os.path.exists(path), harness.PATIENCE)
    bad = harness.diff(harness.read_bmp(path), picture)
    if bad:
        raise harness.Failure("AULA.bmp difere do desenho em %d pixels: a dica entrou na figura?" % len(bad))
    c.d.key("shift")


def undo_redo(c):
    drawn = list(c.lines)
    c.type_line("limpar")
    c.shows(c.lines, "limpo")
    cleared = list(c.lines)
    c.d.key("ctrl+z")
    c.shows(drawn, "desfeito-limpar")
    # Back past the lines after the circle, then the circle itself.
    circle = drawn.index("CIRCULOE 40")
    for _ in range(len(drawn) - circle):
        c.d.key("ctrl+z")
    c.shows(drawn[:circle], "desfeito-circulo")
    c.d.key("ctrl+shift+z")
    c.shows(drawn[:circle + 1], "refeito-circulo")
    for _ in range(len(drawn) - circle):
        c.d.key("ctrl+y")
    c.shows(cleared, "refeito-limpar")


def typed_ahead(c):
    """A child types on while «ARVORE 22» is drawn: every key, Enter included,
    is typed in order once the tree has ended."""
    ahead = ["f 50", "d 90", "f 30"]
    lines = c.lines + ["ARVORE 22"] + [l.upper() for l in ahead]
    final, state = c.ctx.lote.render(lines, janela=c.win.frame_size(), nome=NAME)
    c.d.type("arvore 22")
    c.d.key("Return")
    for line in ahead:
        c.d.type(line, delay=5)
        c.d.key("Return")
    masks = [harness.arrow_mask(state), harness.HELP_CORNER]
    if not harness.diff(c.win.canvas(), final.crop(0, 0, harness.CANVAS_W, harness.VISIBLE_H), masks):
        raise harness.Failure("a ARVORE 22 terminou antes das teclas digitadas durante ela")
    c.lines = lines
    c.shows(c.lines, "digitado-durante-a-arvore")
    harness.wait_for("a caixa vazia depois das linhas", lambda: harness.ink_columns(c.win.box()) <= 2,
                     harness.PATIENCE)


def cannot_shrink(c):
    wid = c.win.wid
    _x, _y, w, h = c.win.outer()
    c.d.xdotool("windowsize", wid, 300, 200)
    time.sleep(0.5)
    harness.wait_for("a janela de volta ao tamanho de projeto",
                     lambda: c.win.outer()[2] >= w and c.win.outer()[3] >= h, harness.PATIENCE)
    c.win.check_alive()


def test(ctx):
    c = Class(ctx)
    paste(c)
    help_object_then_a_click(c)
    a_box_closes(c)
    reference(c)
    hints(c)
    undo_redo(c)
    typed_ahead(c)
    cannot_shrink(c)


if __name__ == "__main__":
    sys.exit(harness.main(test))
