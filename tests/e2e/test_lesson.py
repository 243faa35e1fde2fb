"""«Aula» in the real window, through its menu's keys: «Devagar» shows
FRENTE drawn as the turtle walks and ends as pintaluz-lote draws it;
«Passo a passo» waits for Space between the steps; «Exemplos…» types its
lesson into the box."""

import os
import sys
import time

import harness

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "exemplos")


def menu(display, key):
    """An entry of «Aula» by its access keys."""
    display.key("alt+u")
    time.sleep(0.3)
    display.key(key)
    time.sleep(0.3)


def test(ctx):
    display = ctx.display
    win = ctx.window("--nome", "Ana", "--sem-saudacao")
    win.find()
    harness.wait_for("a janela com o teclado",
                     lambda: display.xdotool("getwindowfocus", "-f").strip() == str(win.wid), harness.PATIENCE)
    win.locate_canvas()
    frame = win.frame_size()
    lines = ["COR 4", "GROSSURA 5"]
    for line in lines:
        win.send_line(line)

    # «Devagar»: a second for FRENTE 100, seen on the way.
    menu(display, "d")
    lines.append("FRENTE 100")
    picture, state = ctx.lote.render(lines, janela=frame, nome="Ana")
    ink = picture.pixel(307, 150)
    want = picture.crop(0, 0, harness.CANVAS_W, harness.VISIBLE_H).count(ink)
    display.type("FRENTE 100")
    display.key("Return")
    t0 = time.monotonic()
    seen = []
    while time.monotonic() - t0 < 20:
        shown = win.canvas().count(ink)
        seen.append(shown)
        if shown >= want:
            break
    harness.log("«Devagar»: pixels da linha vistos", seen[:12], "de", want)
    if not any(0.15 * want < n < 0.85 * want for n in seen):
        raise harness.Failure("a linha não apareceu aos poucos: %s de %d" % (seen, want))
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="devagar")

    # «Passo a passo»: nothing goes on until Space.
    menu(display, "p")
    lines.append("QUADRADOD 60")
    picture, state = ctx.lote.render(lines, janela=frame, nome="Ana")
    display.type("QUADRADOD 60")
    display.key("Return")
    time.sleep(2.5)
    if not harness.diff(win.canvas(), picture.crop(0, 0, harness.CANVAS_W, harness.VISIBLE_H),
                        [harness.arrow_mask(state), harness.HELP_CORNER]):
        raise harness.Failure("o quadrado foi desenhado sem esperar pela tecla Espaço")
    for _ in range(12):
        display.key("space")
        time.sleep(0.4)
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="passo-a-passo")

    # Back to «Rápida»; «Exemplos…», its first lesson typed line by line.
    menu(display, "r")
    menu(display, "e")
    chooser = harness.wait_for("a lista de exemplos", lambda: (display.windows("^Exemplos$") or [None])[0], 15)
    display.focus(chooser)
    display.key("Return")
    display.focus(win.wid)
    with open(os.path.join(EXAMPLES, "casa.txt"), encoding="utf-8") as f:
        lesson = [l.rstrip("\n") for l in f if l.strip()]
    picture, state = ctx.lote.render(lines + lesson, janela=frame, nome="Ana")
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="exemplo")


if __name__ == "__main__":
    sys.exit(harness.main(test))
