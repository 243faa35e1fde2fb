"""A huge turn does not freeze the window: after a long figure (whose pace
the window has learnt), «ESPIRAL 9999999999», a child holding down 9, and Esc:
the figure is over, ended or stopped, within 0.3 s of the Esc key; drawn to
the end, it is pintaluz-lote's picture."""

import sys
import time

import harness

LIMIT = 0.3  # seconds from the key event, generous: the turns cost microseconds


def events(win):
    """The window's PINTALUZ_MEDIR lines: (what, seconds on the monotonic clock)."""
    out = []
    for line in win.output().splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "pintaluz-medir":
            out.append((parts[1], int(parts[2]) / 1e9))
    return out


def ended(win, after):
    """The first figure end (fim, parada) after a time, or None."""
    for what, t in events(win):
        if what in ("fim", "parada") and t > after:
            return what, t
    return None


def test(ctx):
    ctx.display.env["PINTALUZ_MEDIR"] = "1"
    win = ctx.window("--nome", "Ana", "--sem-saudacao")
    win.find()
    ctx.display.focus(win.wid)
    win.locate_canvas()
    janela = win.outer()[2:]

    start = time.monotonic()
    win.send_line("arvore 16")
    harness.wait_for("o fim da árvore", lambda: ended(win, start), 30)

    line = "espiral 9999999999"
    ctx.display.type(line)
    harness.wait_for("o texto na caixa", lambda: harness.ink_columns(win.box()) >= 3, 5)
    before = time.monotonic()
    ctx.display.key("Return")
    harness.wait_for("a linha começar", lambda: any(w == "enter" and t > before for w, t in events(win)), 5)
    key = time.monotonic()  # Esc is sent after this moment
    ctx.display.key("Escape")
    what, at = harness.wait_for("a espiral acabar ou parar", lambda: ended(win, before), 30)
    took = at - key
    harness.log("espiral: %s %.3f s depois do Esc" % (what, took))
    if took > LIMIT:
        raise harness.Failure("a espiral acabou %.2f s depois do Esc (limite %.1f s)" % (took, LIMIT))

    # The window answers: the next line runs.
    win.send_line("f 10")
    if what == "fim":
        picture, state = ctx.lote.render(["arvore 16", line, "f 10"], janela=janela, nome="Ana")
        win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="espiral")


if __name__ == "__main__":
    sys.exit(harness.main(test))
