"""A window scaled past its screen would hide the command box: the program
lowers the scale by whole steps until it fits, and keeps it where it fits."""

import sys

import harness


def start(ctx, size, scale):
    display = harness.Display(ctx.procs, ctx.workdir, size="%dx%dx24" % size)
    win = harness.Window(display, ctx.procs, ctx.bin, ctx.workdir, ["--nome", "Ana", "--sem-saudacao"],
                         extra_env={"QT_SCALE_FACTOR": str(scale)})
    win.find()
    return display, win


def test(ctx):
    # 1280 x 800 at twice the size: 1228 x 854 would not fit.
    display, win = start(ctx, (1280, 800), 2)
    x, y, w, h = win.outer()
    harness.log("janela %dx%d+%d+%d numa tela 1280x800 com QT_SCALE_FACTOR=2" % (w, h, x, y))
    if (w, h) != (614, 427):
        raise harness.Failure("a janela tem %dx%d pixels, esperado 614x427: a escala 1" % (w, h))
    if x < 0 or y < 0 or x + w > 1280 or y + h > 800:
        raise harness.Failure("a janela não cabe na tela")
    # The box is in sight and takes the lines.
    harness.wait_for("a janela com o teclado",
                     lambda: display.xdotool("getwindowfocus", "-f").strip() == str(win.wid), harness.PATIENCE)
    win.locate_canvas()
    win.send_line("frente 60")
    picture, state = ctx.lote.render(["FRENTE 60"], janela=win.frame_size(), nome="Ana")
    win.expect_canvas(picture, masks=[harness.arrow_mask(state)], name="escala-1")

    # Where twice the size fits, it stays.
    _display, big = start(ctx, (2560, 1600), 2)
    _x, _y, w, h = big.outer()
    if (w, h) != (1228, 854):
        raise harness.Failure("numa tela 2560x1600 a janela tem %dx%d, esperado 1228x854" % (w, h))


if __name__ == "__main__":
    sys.exit(harness.main(test))
