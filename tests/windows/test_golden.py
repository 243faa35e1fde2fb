"""The golden scripts typed by pintaluz.exe's --executar under Wine: the
canvas read from the screen (scale 1) equals pintaluz-lote.exe's picture of
the same lines for the same outer window size, and so does the drawing the
window saves at the end. A window closed in the middle of a figure asks
whether to save, and «Sair sem salvar» ends it at once."""

import glob
import os

import wine  # first: it finds the e2e harness
import harness  # noqa: E402

# After the script: the drawing saved, whose picture is compared with the
# file's, then the arrow hidden (SALVAR shows it; the batch picture does not
# hold it).
TAIL = ["SALVAR\\FIM", "INVISIVEL"]


def canvas_offset(ctx):
    """Where the canvas lies in the window, from a window that draws nothing."""
    win = ctx.window("--nome", "Ana", "--sem-saudacao")
    win.find()
    x, y, _, _ = win.outer()
    cx, cy = win.locate_canvas()
    janela = win.janela()
    ctx.display.close(win.wid)
    if win.wait_exit() != 0:
        raise harness.Failure("o pintaluz.exe fechado pela moldura saiu com %s" % win.proc.returncode)
    return cx - x, cy - y, janela


def test(ctx):
    scripts = sorted(glob.glob(os.path.join(ctx.golden, "*.txt")))
    if not scripts:
        raise harness.Failure("nenhum roteiro em " + ctx.golden)
    dx, dy, janela = canvas_offset(ctx)
    for script in scripts:
        name = os.path.splitext(os.path.basename(script))[0]
        with open(script, encoding="utf-8") as f:
            lines = [l.rstrip("\r\n") for l in f]
        folder = os.path.join(ctx.workdir, name)
        os.makedirs(folder)
        typed = os.path.join(folder, "roteiro.txt")
        with open(typed, "w", encoding="utf-8") as f:
            f.write("".join(l + "\n" for l in lines + TAIL))
        win = ctx.window("--nome", "Ana", "--sem-saudacao", "--executar", wine.win_path(typed), "--pasta",
                         wine.win_path(folder), pasta=False)
        win.find()
        if win.janela() != janela:
            raise harness.Failure("%s: a janela abriu com %s, não %s" % (name, win.janela(), janela))
        x, y, _, _ = win.outer()
        win.canvas_at = (x + dx, y + dy)
        saved = os.path.join(folder, "FIM.bmp")
        harness.wait_for("%s: FIM.bmp salvo" % name, lambda: win.check_alive() or os.path.isfile(saved),
                         harness.PATIENCE)
        expected, _ = ctx.lote.render(lines, janela=janela, nome="Ana")
        # A key takes the hint of SALVAR off the drawing, as a child's would.
        ctx.display.focus(win.wid)
        ctx.display.key("space")
        win.expect_canvas(expected, name=name)
        got = harness.read_bmp(saved)
        if harness.diff(got, expected):
            raise harness.Failure("%s: FIM.bmp difere da imagem do pintaluz-lote.exe" % name)
        ctx.display.close(win.wid)
        if win.wait_exit() != 0:
            raise harness.Failure("%s: o pintaluz.exe saiu com %s" % (name, win.proc.returncode))
        harness.log(name, "igual")

    # Closed in the middle of a long figure.
    endless = os.path.join(ctx.workdir, "arvore.txt")
    with open(endless, "w") as f:
        f.write("ARVORE 26\n")
    win = ctx.window("--nome", "Ana", "--sem-saudacao", "--executar", wine.win_path(endless))
    win.find()
    win.locate_canvas()
    harness.wait_for("a árvore começada", lambda: win.canvas().count((0, 0, 0)) > 500, harness.PATIENCE)
    ctx.display.close(win.wid)
    # The figure has changed the drawing: the window asks, and leaves without saving.
    question = win.dialog("a pergunta de salvar antes de sair")
    ctx.display.focus(question)
    ctx.display.key("Tab", "Return")
    if win.wait_exit(15) != 0:
        raise harness.Failure("fechada durante a figura, a janela saiu com %s" % win.proc.returncode)
    if [f for f in os.listdir(ctx.workdir) if f.upper().startswith("DESENHO")]:
        raise harness.Failure("«Sair sem salvar» salvou o desenho")


if __name__ == "__main__":
    raise SystemExit(wine.main(test, timeout=480))
