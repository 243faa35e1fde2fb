"""A child's session in pintaluz.exe under Wine, typed with xdotool: the name
prompt and the greeting, the README's first lesson typed in lower case, a
name with accents, a long figure stopped with Esc, undo and redo, paste,
SALVAR then ABRIR, the help object, the reference and its search (F1), the
about box, the slower speeds, Up, «Salvar aula», «Próximo aluno»,
«Exemplos…», «Linhas desta aula», «Tela cheia», and "&Sair", which offers
to save the drawing first. Each drawing is compared, pixel by pixel, with
pintaluz-lote.exe's."""

import os
import re
import time

import wine  # first: it finds the e2e harness
import harness  # noqa: E402

NAME = "ana lu"  # lower case and a blank: the prompt keeps the name exactly as typed
NOTE_PAPER = (255, 250, 205)
NOT_FOUND = (255, 210, 210)  # the search box of the reference when nothing matches


def first_lesson(readme):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"## Uma primeira aula.*?```\n(.*?)```", text, re.S)
    if not block:
        raise harness.Failure("o README não tem a primeira aula")
    return [l for l in block.group(1).splitlines() if l.strip()]


def expect(ctx, win, lines, name):
    """The canvas equals pintaluz-lote.exe's for the lines, the arrow aside."""
    picture, state = ctx.lote.render(lines, janela=win.janela(), nome=NAME)
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name=name)


def menu(ctx, win, *keys):
    ctx.display.focus(win.wid)
    ctx.display.key(*keys)


def test(ctx):
    lesson = first_lesson(ctx.readme)
    win = ctx.window()
    win.find()

    # The name prompt and the greeting, both captioned "Logo", over the window.
    win.answer_name(NAME)
    win.locate_canvas()

    # The first lesson, typed in lower case: every key is upper-cased on the way.
    lines = []
    for line in lesson:
        win.send_line(line.lower())
        lines.append(line)
    expect(ctx, win, lines, "primeira_aula")
    saved, by_lote = os.path.join(ctx.workdir, "CASA.bmp"), os.path.join(ctx.lote.workdir, "CASA.bmp")
    if not os.path.isfile(saved):
        raise harness.Failure("SALVAR CASA não gravou CASA.bmp na pasta")
    with open(saved, "rb") as a, open(by_lote, "rb") as b:
        if a.read() != b.read():
            raise harness.Failure("CASA.bmp difere, byte a byte, do que o pintaluz-lote.exe grava")

    # Accents typed as a child types them become the file's name, upper-cased.
    win.send_line("salvar ação")
    harness.wait_for("AÇÃO.bmp", lambda: os.path.isfile(os.path.join(ctx.workdir, "AÇÃO.bmp")), 10)
    lines.append("SALVAR AÇÃO")

    # A long figure shows the note over the drawing and stops at Esc; the next
    # lines run at once.
    ctx.display.type("arvore 24")
    ctx.display.key("Return")
    harness.wait_for("a nota «Desenhando…»", lambda: win.canvas().count(NOTE_PAPER) > 200, harness.PATIENCE)
    ctx.display.key("Escape")
    harness.wait_for("a nota fora da tela depois de Esc", lambda: win.canvas().count(NOTE_PAPER) == 0,
                     harness.PATIENCE)
    for line in ("limpar", "inicio"):
        win.send_line(line)
    lines = ["LIMPAR", "INICIO"]  # what is on the canvas from here: the colours and the pen stay
    before_clear = lesson[:-1]  # SALVAR changes nothing on the canvas
    expect(ctx, win, before_clear + lines, "depois_do_esc")

    # Undo and redo with the box empty: the last line goes and comes back.
    win.send_line("f 80")
    ctx.display.key("ctrl+z")
    expect(ctx, win, before_clear + lines, "desfeito")
    ctx.display.key("ctrl+y")
    lines.append("F 80")
    expect(ctx, win, before_clear + lines, "refeito")

    # Pasted text: each line break an Enter, the rest left in the box.
    owner = ctx.display.own_selections("pular 40,-30\nf 25\nd 9")
    try:
        # Wine's clipboard takes a new owner of the X selection when it hears
        # of it, not at the moment the program asks.
        time.sleep(1)
        ctx.display.key("ctrl+v")
        lines += ["PULAR 40,-30", "F 25"]
        expect(ctx, win, before_clear + lines, "colado")
    finally:
        owner.stop()
    ctx.display.key("BackSpace", "BackSpace", "BackSpace")
    harness.wait_for("a caixa vazia", lambda: harness.ink_columns(win.box()) <= 2, 10)

    # ABRIR lays the saved drawing under the canvas.
    win.send_line("abrir casa")
    lines.append("ABRIR CASA")
    expect(ctx, win, lesson + lines, "aberto")

    # The help object: inert until "&Sintaxe dos comandos"; then the first
    # pointer pass says to double-click, once; the double click and F1 open
    # the command reference, whose search finds words without their accents.
    x, y = win.canvas_at
    ctx.display.xdotool("mousemove", x + 588, y + 16)
    time.sleep(0.5)
    if ctx.display.windows("^Logo$"):
        raise harness.Failure("o objeto de ajuda respondeu antes de Sintaxe dos comandos")
    menu(ctx, win, "alt+a", "s")
    ctx.display.xdotool("mousemove", x + 590, y + 18)
    ctx.display.xdotool("mousemove", x + 586, y + 14)
    win.dismiss(win.dialog("a dica do duplo clique"))
    ctx.display.xdotool("mousemove", x + 588, y + 16)
    ctx.display.xdotool("click", "--repeat", "2", "--delay", "80", "1")
    title = "^Referência dos comandos$"
    reference = harness.wait_for("a referência aberta pelo duplo clique", lambda: ctx.display.windows(title), 30)[0]
    if ctx.display.windows("^Logo$"):
        raise harness.Failure("a dica apareceu uma segunda vez")

    def not_found_pixels():
        rx, ry, rw, _ = ctx.display.geometry(reference)
        return ctx.display.screenshot().crop(rx, ry, rw, 80).count(NOT_FOUND)

    ctx.display.type("circulo")
    time.sleep(0.3)
    if not_found_pixels():
        raise harness.Failure("a referência não achou «circulo» (há «círculo» no texto)")
    ctx.display.type("zzq")
    harness.wait_for("«Não encontrado» na referência", lambda: not_found_pixels() > 100, 10)
    ctx.display.key("Escape")
    harness.wait_for("a referência fechada com Esc", lambda: not ctx.display.windows(title), 10)
    menu(ctx, win, "F1")
    harness.wait_for("a referência aberta pelo F1", lambda: ctx.display.windows(title), 30)
    ctx.display.key("Escape")
    harness.wait_for("a referência fechada com Esc", lambda: not ctx.display.windows(title), 10)

    # The about box: the flower under the pointer over the second line, gone
    # over the box's own surface.
    menu(ctx, win, "alt+a", "i")
    about = harness.wait_for("a caixa Informações", lambda: ctx.display.windows("^Informações sobre o projeto$"), 15)[0]
    ax, ay, aw, ah = ctx.display.geometry(about)
    shot = ctx.display.screenshot()
    shot.crop(ax, ay, aw, ah).save_png(os.path.join(ctx.workdir, "sobre.png"))
    # The client area: centred in the frame, the frame's bottom edge as thin as its sides.
    side = (aw - 333) // 2
    cx, cy = ax + side, ay + ah - side - 178

    def picture_box():
        return ctx.display.screenshot().crop(cx + 112, cy + 32, 41, 57)

    # The box opens with no picture: what the picture box shows now is the
    # box's face and the second line's text over it.
    empty = picture_box()

    def flower_pixels():
        return len(harness.diff(picture_box(), empty))

    ctx.display.xdotool("mousemove", cx + 60, cy + 60)
    harness.wait_for("a flor", lambda: flower_pixels() > 200, 10)
    ctx.display.xdotool("mousemove", cx + 20, cy + 85)
    harness.wait_for("a flor apagada", lambda: flower_pixels() == 0, 10)
    # Enter is its OK button.
    ctx.display.focus(about)
    ctx.display.key("Return")
    harness.wait_for("a caixa Informações fechada", lambda: about not in ctx.display.windows(""), 10)

    # «Aula > Velocidade»: slower, the figure is walked primitive by
    # primitive, and ends as it would have at full speed; step by step, each
    # primitive waits for Space.
    menu(ctx, win, "alt+u", "d")
    win.send_line("quadradod 60")
    lines.append("QUADRADOD 60")
    expect(ctx, win, lesson + lines, "devagar")
    menu(ctx, win, "alt+u", "p")
    ctx.display.type("triangulod 50")
    ctx.display.key("Return")
    for _ in range(40):
        if harness.ink_columns(win.box()) <= 2:
            break
        ctx.display.key("space")
        time.sleep(0.3)
    lines.append("TRIANGULOD 50")
    expect(ctx, win, lesson + lines, "passo_a_passo")
    menu(ctx, win, "alt+u", "r")

    # Up brings back the line typed before, in place of what was being typed.
    ctx.display.type("f")
    ctx.display.key("Up")
    ctx.display.key("Return")
    lines.append("TRIANGULOD 50")
    expect(ctx, win, lesson + lines, "recordada")

    # «Aula > Salvar aula»: the lines typed, as a script --executar reads.
    menu(ctx, win, "alt+u", "s")
    box = harness.wait_for("a caixa Salvar aula", lambda: ctx.display.windows("^Salvar aula$"), 15)[0]
    ctx.display.focus(box)
    ctx.display.type("aula")
    ctx.display.key("Return")
    saved_lesson = os.path.join(ctx.workdir, "aula.txt")
    harness.wait_for("aula.txt", lambda: os.path.isfile(saved_lesson), 15)
    with open(saved_lesson, encoding="utf-8") as f:
        kept = [l for l in f.read().splitlines() if l.strip()]
    if kept[:len(lesson)] != lesson or kept[-1] != "TRIANGULOD 50":
        raise harness.Failure("aula.txt não tem as linhas digitadas: %s" % kept)

    # «Próximo aluno»: the drawing not saved is offered first; then a clean
    # canvas, and the name asked again.
    menu(ctx, win, "alt+u", "a")
    question = win.dialog("a pergunta de salvar antes do próximo aluno")
    ctx.display.focus(question)
    ctx.display.key("Tab", "Return")  # Sair sem salvar
    harness.wait_for("a pergunta fechada", lambda: question not in ctx.display.windows(""), 10)
    win.answer_name("bia", " do próximo aluno")
    expect(ctx, win, [], "proximo_aluno")
    # «Aula > Exemplos…»: the second title chosen types that lesson in, the
    # half-typed line cleared first.
    ctx.display.type("f 5")
    menu(ctx, win, "alt+u", "e")
    chooser = harness.wait_for("a lista de exemplos", lambda: ctx.display.windows("^Exemplos"), 15)[0]
    ctx.display.focus(chooser)
    ctx.display.key("Down", "Return")
    harness.wait_for("a lista fechada", lambda: chooser not in ctx.display.windows(""), 10)
    folder = os.path.join(os.path.dirname(ctx.readme), "resources", "exemplos")
    with open(os.path.join(folder, "estrela.txt"), encoding="utf-8") as f:
        lines = [l for l in f.read().splitlines() if l.strip()]
    expect(ctx, win, lines, "exemplo")

    # «Linhas desta aula» (Ctrl+L): beside the window, the lines typed so
    # far; Enter on one, or a click, puts it back in the box.
    menu(ctx, win, "ctrl+l")
    listing = harness.wait_for("as linhas da aula", lambda: ctx.display.windows("^Linhas desta aula$"), 15)[0]
    lx, ly, lw, lh = ctx.display.geometry(listing)
    side = (lw - 360) // 2
    top = ly + lh - side - 420  # the client area's top

    def listed():
        return ctx.display.screenshot().crop(lx + side, top, 360, 420)

    # It shows without taking the keyboard from the box; a click on its
    # caption gives it the keys.
    ctx.display.xdotool("mousemove", lx + lw // 2, ly + (top - ly) // 2)
    ctx.display.xdotool("click", "1")
    ctx.display.key("Home", *["Down"] * 5, "Return")  # the sixth line, F 150
    menu(ctx, win, "Return")
    lines.append(lines[5])
    expect(ctx, win, lines, "linha_da_aula")
    shown = listed()
    win.send_line("pular 10,10")
    lines.append("PULAR 10,10")
    harness.wait_for("a linha nova na lista", lambda: len(harness.diff(listed(), shown)) > 20, 10)
    ctx.display.xdotool("mousemove", lx + side + 40, top + 12)
    ctx.display.xdotool("click", "1")  # the first line, LIMPAR
    menu(ctx, win, "Return")
    lines.append(lines[0])
    expect(ctx, win, lines, "linha_clicada")
    menu(ctx, win, "ctrl+l")
    harness.wait_for("as linhas da aula fechadas", lambda: listing not in ctx.display.windows(""), 10)
    win.send_line("f 30")
    lines.append("F 30")
    expect(ctx, win, lines, "proximo_aluno_f30")

    # «Tela cheia» (F11): borderless over the screen, the canvas at its
    # corner, at the largest whole scale that fits (1 on this screen), the
    # drawing where it was; F11 brings the window back.
    windowed, size = win.outer(), win.janela()
    menu(ctx, win, "F11")
    harness.wait_for("a tela cheia", lambda: tuple(win.outer()) == (0, 0, 1024, 768), 10)
    if win.locate_canvas() != (0, 0):
        raise harness.Failure("na tela cheia a tela não começa no canto: %s" % (win.canvas_at,))
    picture, state = ctx.lote.render(lines, janela=size, nome=NAME)
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="tela_cheia")
    menu(ctx, win, "F11")
    harness.wait_for("a janela de volta", lambda: tuple(win.outer()) == tuple(windowed), 10)
    win.locate_canvas()
    expect(ctx, win, lines, "fora_da_tela_cheia")

    # "&Sair" with a drawing not saved asks first; Enter saves it, under the
    # free name offered or the one typed, and the program ends.
    menu(ctx, win, "alt+s")
    question = win.dialog("a pergunta de salvar antes de sair")
    ctx.display.focus(question)
    ctx.display.key("Return")
    harness.wait_for("a pergunta fechada", lambda: question not in ctx.display.windows(""), 10)
    name = win.dialog("o nome do desenho", exclude=(question,))
    ctx.display.focus(name)
    ctx.display.type("ultimo")
    ctx.display.key("Return")
    code = win.wait_exit(30)
    if code != 0:
        raise harness.Failure("Sair terminou o programa com o código %s" % code)
    if not os.path.isfile(os.path.join(ctx.workdir, "ultimo.bmp")):
        raise harness.Failure("Salvar antes de sair não gravou ultimo.bmp")


if __name__ == "__main__":
    raise SystemExit(wine.main(test, timeout=400))
