"""Colour, background, wide pen and invert mode in the real window: the canvas
equals what pintaluz-lote draws for the same lines."""

import sys

import harness

WIDE_LINES = [
    "fundo 14",  # the whole canvas changes colour under the drawing
    "cor 4",
    "g 5",
    "pular -200,100",
    "d 90",
    "f 160",
    "d 120",
    "f 120",
    "cor 12",
    "g 9",
    "e 75",
    "f 90",
]

INVERT_LINES = [
    "ic",  # from here the pen inverts what lies under it
    "pular -220,40",
    "gf 90",
    "f 300",  # crosses the wide lines: each pixel inverted exactly once
    "g 3",
    "pular -100,-120",
    "gf 30",
    "f 140",
    "v 140",  # the same line again restores the canvas under it
    "g 1",
    "gf 135",
    "f 100",
    "ca",
    "ms",  # moving without a trace
    "f 40",
    "ca",
    "cor 1",
    "g 2",
    "d 90",
    "f 80",
    "inv",
]


def test(ctx):
    win = ctx.window("--nome", "", "--sem-saudacao")
    wid = win.find()
    ctx.display.focus(wid)
    win.locate_canvas()
    janela = win.outer()[2:]

    for line in WIDE_LINES:
        win.send_line(line)
    picture, state = ctx.lote.render(WIDE_LINES, janela=janela)
    colours = set(picture.pixel(x, y) for x in range(0, 614, 2) for y in range(0, 384, 2))
    if len(colours) < 3:
        raise harness.Failure("o lote desenhou só %s: o teste não prova nada" % sorted(colours))
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="grossas")

    for line in INVERT_LINES:
        win.send_line(line)
    picture, _ = ctx.lote.render(WIDE_LINES + INVERT_LINES, janela=janela)
    win.expect_canvas(picture, name="inverter")


if __name__ == "__main__":
    sys.exit(harness.main(test))
