"""Lines typed key by key into the real window draw exactly what
pintaluz-lote draws for the same lines, and the box is empty after each."""

import os
import sys

import harness

# (typed as a child would, what the line exercises)
LINES = [
    ("frente 100", "lower case typed becomes upper case key by key"),
    ("e 90", "short name"),
    ("F50", "no blank after the name"),
    ("PULAR -10 , -20", "pair with blanks around the comma"),
    ("  FRENTE 50", "leading blanks: nothing runs"),
    ("APAGAR", "no name matches: nothing runs"),
    ("FRENTEX 5", "reads «X 5»: FRENTE 0"),
    ("d 135", "turn right"),
    ("F 33.7", "decimal point whatever the locale"),
    ("FRENTE 1,5", "a comma ends the number"),
    ("VOLTAR 50", "the long name of V"),
    ("VOLTA 5", "matches V, reads «OLTA »: V 0"),
    ("V 10", "back"),
    ("GF 200", "absolute heading"),
    ("F   250", "F reads five characters: 25"),
    ("PULAR 100,-80", "jump without drawing"),
    ("FRENTE 60", "draws from the new place"),
]


def test(ctx):
    win = ctx.window("--nome", "Ana", "--sem-saudacao")
    wid = win.find()
    ctx.display.focus(wid)
    win.locate_canvas()
    janela = win.outer()[2:]

    half = len(LINES) // 2
    typed = []
    for line, _why in LINES[:half]:
        win.send_line(line)
        typed.append(line)
    picture, state = ctx.lote.render(typed, janela=janela, nome="Ana")
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="metade")

    for line, _why in LINES[half:]:
        win.send_line(line)
        typed.append(line)

    # «F» alone: the message box, and after it nothing has moved and the box is empty.
    ctx.display.type("F")
    harness.wait_for("o F na caixa", lambda: harness.ink_columns(win.box()) >= 3, harness.PATIENCE)
    ctx.display.key("Return")
    win.dismiss(win.dialog("a mensagem de parâmetro em falta"))
    harness.wait_for("a caixa vazia depois da mensagem", lambda: harness.ink_columns(win.box()) <= 2, harness.PATIENCE)
    typed.append("F")

    # Hiding the arrow leaves the drawing alone: now every pixel must match.
    win.send_line("INV")
    typed.append("INV")
    picture, state = ctx.lote.render(typed, janela=janela, nome="Ana")
    if state["message"] is not None:
        raise harness.Failure("o lote mostrou uma mensagem em «INV»: %r" % state["message"])
    win.expect_canvas(picture, name="fim")

    # An accented key is upper-cased within Windows-1252 and reaches the file
    # system as UTF-8; the file holds the whole canvas, under the box too.
    win.send_line("salvar\\caça")
    saved = os.path.join(ctx.workdir, "CAÇA.bmp")
    harness.wait_for("o arquivo " + saved, lambda: os.path.exists(saved), 10)
    bad = harness.diff(harness.read_bmp(saved), picture)
    if bad:
        raise harness.Failure("CAÇA.bmp difere do lote em %d pixels (o primeiro em %s)" % (len(bad), bad[0]))


if __name__ == "__main__":
    sys.exit(harness.main(test))
