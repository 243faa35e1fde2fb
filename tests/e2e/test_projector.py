"""«Tela cheia» (F11) on a projector's screen: the canvas scaled by the
largest whole factor that fits, every one of its pixels in sight (its foot
too, which the box covers in the window), the box under it, the origin
where it was; the lines typed there draw as before, and Esc comes back."""

import sys

import harness

SURROUND = (48, 48, 48)


def find_projected(display, shot):
    """The projected canvas: the first row, in the screen's middle column,
    in the canvas colour below the menu bar, and the run of it round there."""
    mid = display.width // 2
    for y in range(display.height):
        if shot.pixel(mid, y) == harness.CANVAS_COLOUR:
            x0 = mid
            while x0 > 0 and shot.pixel(x0 - 1, y) != SURROUND:
                x0 -= 1
            x1 = mid
            while x1 + 1 < display.width and shot.pixel(x1 + 1, y) != SURROUND:
                x1 += 1
            return x0, y, x1 - x0 + 1
    raise harness.Failure("não encontrei a tela projetada")


def sampled(shot, x0, y0, k):
    """The projected canvas back at one pixel a block, from each block's middle."""
    rows = []
    for y in range(harness.CANVAS_H):
        sy = y0 + y * k + k // 2
        rows.append(b"".join(bytes(shot.pixel(x0 + x * k + k // 2, sy)) for x in range(harness.CANVAS_W)))
    return harness.Image(harness.CANVAS_W, harness.CANVAS_H, b"".join(rows))


def expect_same(name, actual, expected, masks, workdir):
    bad = harness.diff(actual, expected, [m for m in masks if m] + [harness.HELP_CORNER])
    if bad:
        for tag, img in (("janela", actual), ("esperado", expected)):
            img.save_png("%s/%s-%s.png" % (workdir, name, tag))
        raise harness.Failure("%s: %d pixels diferentes, o primeiro em %s" % (name, len(bad), bad[0]))


def one_screen(ctx, size, want_scale, wm):
    display = harness.Display(ctx.procs, ctx.workdir, size="%dx%dx24" % size, wm=wm)
    win = harness.Window(display, ctx.procs, ctx.bin, ctx.workdir, ["--nome", "Ana", "--sem-saudacao"])
    win.find()
    harness.wait_for("a janela com o teclado",
                     lambda: display.xdotool("getwindowfocus", "-f").strip() == str(win.wid), harness.PATIENCE)
    win.locate_canvas()
    frame = win.frame_size()
    # Down to the canvas's foot, under where the box stands in the window.
    lines = ["COR 4", "DIREITA 180", "FRENTE 200", "DIREITA 90", "FRENTE 300"]
    for line in lines:
        win.send_line(line)

    display.key("F11")
    def projected():
        x, y, w, h = win.outer()
        return (w, h) == (display.width, display.height)
    harness.wait_for("a janela na tela inteira", projected, harness.PATIENCE)
    # One more line, typed into the projected box.
    more = lines + ["DIREITA 90", "FRENTE 150"]
    display.type("DIREITA 90")
    display.key("Return")
    display.type("FRENTE 150")
    display.key("Return")
    picture, state = ctx.lote.render(more, janela=frame, nome="Ana")
    mask = harness.arrow_mask(state)

    def shows_it():
        shot = display.screenshot()
        x0, y0, width = find_projected(display, shot)
        if width % harness.CANVAS_W or width // harness.CANVAS_W != want_scale:
            return None
        k = want_scale
        if y0 + harness.CANVAS_H * k > display.height:
            raise harness.Failure("a tela projetada passa da borda de baixo")
        actual = sampled(shot, x0, y0, k)
        if harness.diff(actual, picture, [mask, harness.HELP_CORNER]):
            return None
        return shot, x0, y0
    try:
        shot, x0, y0 = harness.wait_for("a tela projetada %d vezes, igual à do lote" % want_scale, shows_it,
                                        harness.PATIENCE)
    except harness.Failure:
        shot = display.screenshot()
        x0, y0, width = find_projected(display, shot)
        harness.log("tela projetada em %d,%d com %d pixels de largura" % (x0, y0, width))
        k = max(1, width // harness.CANVAS_W)
        expect_same("projetada", sampled(shot, x0, y0, k), picture, [mask], ctx.workdir)
        raise
    # The box, white, right under the canvas and inside the screen.
    foot = y0 + harness.CANVAS_H * want_scale
    if foot + 8 > display.height or shot.pixel(x0 + 20, foot + 4) != (255, 255, 255):
        raise harness.Failure("a caixa de comandos não está logo abaixo da tela projetada (%s em %d)" %
                              (shot.pixel(x0 + 20, foot + 4), foot + 4))
    harness.log("%dx%d: tela %d vezes em %d,%d" % (size[0], size[1], want_scale, x0, y0))

    display.key("Escape")
    harness.wait_for("a janela de volta ao tamanho dela", lambda: not projected(), harness.PATIENCE)
    win.locate_canvas()
    win.expect_canvas(picture, masks=[mask], name="de-volta-%d" % size[0])


def test(ctx):
    one_screen(ctx, (1920, 1080), 2, wm=False)
    one_screen(ctx, (1280, 720), 1, wm=True)


if __name__ == "__main__":
    sys.exit(harness.main(test))
