"""A child's whole session in the real window: the name prompt, the greeting,
drawing, a menu, the about box, and "&Sair" with the drawing unsaved."""

import os
import sys
import time

import harness

NAME = "Ana Lu"  # a blank inside: the prompt takes the name exactly as typed

# A flower: two lines typed, the rest recalled with Up as a child would.
TYPED = ["cor 5", "g 2", "pular -120,-60", "circuloe 35", "d 60"]
RECALLED = 5  # times «Up Up Enter» repeats the line before last
DRAWING_END = ["cor 2", "pular 150,-75", "gf 0", "arvore 6", "cor 4", "pular 0,0", "gf 0"]


def popups(ctx):
    """Visible windows of any name: a menu opening adds one."""
    return set(ctx.display.windows(""))


def test(ctx):
    win = ctx.window()

    # The name prompt, captioned "Logo", over the window, then the greeting,
    # a second box captioned "Logo"; Enter closes it. Which widget then takes
    # the keys is the program's doing: the command box.
    win.find()
    win.answer_name(NAME)
    if ctx.display.windows("^Logo$"):
        raise harness.Failure("ainda há uma caixa «Logo» aberta depois da saudação")
    shot = ctx.display.screenshot()
    win.locate_canvas(shot)
    janela = win.outer()[2:]
    canvas = win.canvas(shot)
    if canvas.count(harness.CANVAS_COLOUR) < 0.95 * canvas.w * canvas.h:
        raise harness.Failure("a tela não está na cor de origem 192,255,255")
    start, state = ctx.lote.render([], janela=janela, nome=NAME)
    mask = harness.arrow_mask(state)
    win.expect_canvas(start, masks=[mask], name="arranque")
    arrow = win.canvas().crop(mask[0], mask[1], mask[2] - mask[0], mask[3] - mask[1])
    if harness.ink_columns(arrow) < 5:
        raise harness.Failure("a seta não aparece na origem")

    lines = []
    for line in TYPED:
        win.send_line(line)
        lines.append(line)
    for _ in range(RECALLED):
        for line in lines[-2:]:
            ctx.display.key("Up", "Up")
            harness.wait_for("a linha recordada", lambda: harness.ink_columns(win.box()) >= 3, 5)
            ctx.display.key("Return")
            harness.wait_for("a caixa vazia", lambda: harness.ink_columns(win.box()) <= 2, 5)
            lines.append(line)
    for line in DRAWING_END:
        win.send_line(line)
        lines.append(line)
    picture, state = ctx.lote.render(lines, janela=janela, nome=NAME)
    drawn = win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="desenho", timeout=20)
    if drawn.count(harness.CANVAS_COLOUR) > 0.99 * drawn.w * drawn.h:
        raise harness.Failure("a tela não mostra desenho nenhum")
    if ctx.captura:
        x, y, w, h = win.outer()
        ctx.display.screenshot().crop(x, y, w, h).save_png(ctx.captura)
        harness.log("captura salva em", ctx.captura)

    # A menu opens with its access key and closes with Escape, changing nothing.
    before = popups(ctx)
    ctx.display.key("alt+c")
    harness.wait_for("o menu Comandos - I aberto", lambda: popups(ctx) - before, 5)
    ctx.display.key("Escape", "Escape")
    harness.wait_for("o menu fechado", lambda: not (popups(ctx) - before), 5)

    # The about box: "&Ajuda" > "&Informações sobre os autores", closed by its frame.
    ctx.display.key("alt+a")
    harness.wait_for("o menu Ajuda aberto", lambda: popups(ctx) - before, 5)
    ctx.display.key("i")
    about = harness.wait_for("a caixa sobre o projeto",
                             lambda: ctx.display.windows("^Informa.* sobre o projeto$"), 10)[0]
    ax, ay, aw, ah = ctx.display.geometry(about)
    # The design's 333x94, and below it the drawings' folder, the version, the
    # licence and OK.
    if abs(aw - 333) > 1 or abs(ah - 178) > 1:
        raise harness.Failure("a caixa sobre o projeto tem %dx%d, esperado 333x178" % (aw, ah))
    if abs(ax - (1024 - aw) // 2) > 1 or abs(ay - (768 - ah) // 2) > 1:
        raise harness.Failure("a caixa sobre o projeto está em %d,%d, não centrada na tela" % (ax, ay))
    # Modal: what is typed while it is open must not reach the command box.
    # With no window manager there is no frame to close it by: Enter is OK.
    # (No blank: Space would press OK too.)
    ctx.display.type("f100")
    ctx.display.key("Return")
    harness.wait_for("a caixa sobre o projeto fechada por OK", lambda: about not in ctx.display.windows(""), 10)
    ctx.display.focus(win.wid)
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="depois-sobre")
    if harness.ink_columns(win.box()) > 2:
        raise harness.Failure("o que foi digitado com a caixa sobre o projeto aberta chegou à caixa de comando")

    # "&Sair" with the drawing unsaved asks first. Esc is Cancelar: the window
    # stays, drawing and all.
    ctx.display.key("alt+s")
    question = win.dialog("a pergunta «Salvar o desenho antes de sair?»")
    win.dismiss(question, keys=("Escape",))
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="depois-cancelar")
    if not win.alive():
        raise harness.Failure("«Cancelar» na pergunta de sair fechou o pintaluz")
    # Again, and Enter is Salvar: the name offered is DESENHO1, and the program
    # ends with success once the drawing is saved.
    ctx.display.key("alt+s")
    question = win.dialog("a pergunta «Salvar o desenho antes de sair?»")
    ctx.display.focus(question)
    ctx.display.key("Return")
    harness.wait_for("a pergunta fechada", lambda: question not in ctx.display.windows(""), 10)
    name = win.dialog("o nome do desenho", exclude=(question,))
    ctx.display.focus(name)
    ctx.display.key("Return")
    deadline = time.monotonic() + 5
    while win.alive() and time.monotonic() < deadline:
        time.sleep(0.05)
    if win.alive():
        raise harness.Failure("o pintaluz não terminou 5 s depois de «&Sair»")
    if win.proc.returncode != 0:
        raise harness.Failure("o pintaluz saiu com o código %d:\n%s" % (win.proc.returncode, win.output()))
    saved = os.path.join(win.workdir, "DESENHO1.bmp")
    if not os.path.exists(saved):
        raise harness.Failure("«Salvar» ao sair não gravou %s" % saved)
    with open(saved, "rb") as f:
        if f.read(2) != b"BM":
            raise harness.Failure("%s não é um BMP" % saved)

    # Closing the window by its frame, with nothing drawn, ends it at once.
    win = ctx.window("--nome", "x", "--sem-saudacao")
    wid = win.find()
    ctx.display.close(wid)
    deadline = time.monotonic() + 5
    while win.alive() and time.monotonic() < deadline:
        time.sleep(0.05)
    if win.alive() or win.proc.returncode != 0:
        raise harness.Failure("fechar a janela não terminou o programa com sucesso (%s)" % win.proc.returncode)


if __name__ == "__main__":
    sys.exit(harness.main(test))
