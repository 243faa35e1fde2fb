"""The window under abuse: a few thousand random keys and Enters (a cat on
the keyboard), the window resized again and again, then closed in the middle
of «ARVORE 24», and another one ended by SIGTERM in the middle of it. It
never crashes or stops answering, and each time it exits at once."""

import random
import signal
import sys

import harness

# Keys a child (or a cat) reaches: letters either case, digits, blanks and
# the punctuation of numbers; Enter, Esc and Backspace among them.
KEYS = list("ABCDEFGHIJLMNOPQRSTUVXZabcdefgilmoprstuvxz0123456789      ,.-+&E") + ["Return"] * 6 + \
    ["Escape", "BackSpace"]


def xdotool_name(k):
    if len(k) > 1:
        return k
    return {" ": "space", ",": "comma", ".": "period", "-": "minus", "+": "plus", "&": "ampersand"}.get(k, k)


def answers(ctx, win):
    """No box left open, and a line typed now runs: the box shows it and is
    emptied by Enter."""
    for _ in range(20):
        boxes = ctx.display.windows("^Logo$")
        if not boxes:
            break
        win.dismiss(boxes[0])
    ctx.display.focus(win.wid)
    ctx.display.key("Escape", "ctrl+a", "BackSpace")
    win.send_line("l")
    win.send_line("f 10")


def start_tree(ctx, win):
    """«ARVORE 24» typed and running: its first lines are on the canvas."""
    ctx.display.focus(win.wid)
    before = win.canvas().count(harness.CANVAS_COLOUR)
    ctx.display.type("arvore 24")
    ctx.display.key("Return")
    harness.wait_for("a ARVORE 24 começar", lambda: win.canvas().count(harness.CANVAS_COLOUR) < before - 300, 30)
    win.check_alive()


def exits(win, how, timeout=15):
    try:
        code = win.proc.wait(timeout=timeout)
    except Exception:
        raise harness.Failure("o pintaluz não terminou %d s depois de %s" % (timeout, how))
    return code


def test(ctx):
    rnd = random.Random(20261223)
    win = ctx.window("--nome", "Gato", "--sem-saudacao")
    win.find()
    ctx.display.focus(win.wid)
    win.locate_canvas()

    # 3 000 keys, in runs of 150, each run one xdotool call.
    for _ in range(20):
        keys = [xdotool_name(rnd.choice(KEYS)) for _ in range(150)]
        ctx.display.xdotool("key", "--delay", 2, *keys, timeout=60)
        win.check_alive()
        # A figure may be running and a message box may have taken the focus.
        for wid in ctx.display.windows("^Logo$"):
            ctx.display.focus(wid)
            ctx.display.key("Return")
        ctx.display.focus(win.wid)
    answers(ctx, win)
    harness.log("3000 teclas: a janela responde")

    # Sizes from tiny to larger than the screen, back and forth.
    sizes = [(100, 80), (2000, 1500), (614, 408), (1, 1), (5000, 4000), (300, 900), (1024, 768)]
    for i in range(40):
        w, h = sizes[i % len(sizes)] if i % 3 else (rnd.randint(50, 3000), rnd.randint(50, 2500))
        ctx.display.xdotool("windowsize", win.wid, w, h)
        if i % 5 == 0:
            win.send_line("ce 30")
        win.check_alive()
    ctx.display.xdotool("windowsize", "--sync", win.wid, 800, 600)
    answers(ctx, win)
    harness.log("40 tamanhos: a janela responde")

    # Closed in the middle of a figure of millions of lines: the drawing has
    # changed, so the window asks first; Enter saves it under the name offered.
    win.send_line("l")
    start_tree(ctx, win)
    ctx.display.close(win.wid)
    question = win.dialog("a pergunta «Salvar o desenho antes de sair?»")
    win.dismiss(question)  # Salvar
    win.dismiss(win.dialog("o nome do desenho", exclude=(question,)))
    code = exits(win, "fechar a janela no meio da ARVORE 24")
    if code != 0:
        raise harness.Failure("fechada no meio da ARVORE 24, a janela saiu com %s; saída:\n%s" % (code, win.output()))
    harness.log("fechada no meio da ARVORE 24: saiu com 0")

    # SIGTERM in the middle of a figure: the system's way of ending a program;
    # the window closes as its close box does, with status 0.
    win = ctx.window("--nome", "Gato", "--sem-saudacao")
    win.find()
    ctx.display.focus(win.wid)
    win.locate_canvas()
    start_tree(ctx, win)
    win.proc.send_signal(signal.SIGTERM)
    code = exits(win, "SIGTERM no meio da ARVORE 24")
    if code != 0:
        raise harness.Failure("com SIGTERM no meio da ARVORE 24, a janela terminou com %s; saída:\n%s"
                              % (code, win.output()))
    harness.log("SIGTERM no meio da ARVORE 24: saiu com 0")


if __name__ == "__main__":
    sys.exit(harness.main(test))
