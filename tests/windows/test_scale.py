"""A dense screen (192 dots per inch, Windows at 200 %) under Wine: the
window takes a whole scale of 2, every canvas pixel a block of 2 × 2 screen
pixels that equals pintaluz-lote.exe's pixel for the same lines; on a screen
too small for that, the window falls back to the scale at which it fits."""

import os

import wine  # first: it finds the e2e harness
import harness  # noqa: E402

SCRIPT = "linhas_largas.txt"  # wide pens: each line's width must double whole


def set_dpi(ctx, dpi):
    key = "HKCU\\Control Panel\\Desktop"
    argv = [wine.wine_program(), "reg"] + (["add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"]
                                            if dpi else ["delete", key, "/v", "LogPixels", "/f"])
    code, _ = wine.run_wine(argv[1:], wine.wine_env(ctx.prefix, ctx.display))
    if dpi and code != 0:
        raise harness.Failure("wine reg add LogPixels saiu com %d" % code)
    ctx.restart_wine()


def test(ctx):
    with open(os.path.join(ctx.golden, SCRIPT), encoding="utf-8") as f:
        lines = [l.rstrip("\r\n") for l in f]
    typed = os.path.join(ctx.workdir, "roteiro.txt")
    with open(typed, "w", encoding="utf-8") as f:
        f.write("".join(l + "\n" for l in lines + ["SALVAR\\FIM", "INVISIVEL"]))
    set_dpi(ctx, 192)
    try:
        win = ctx.window("--nome", "Ana", "--sem-saudacao", "--executar", wine.win_path(typed))
        win.find()
        saved = os.path.join(ctx.workdir, "FIM.bmp")
        harness.wait_for("FIM.bmp salvo", lambda: win.check_alive() or os.path.isfile(saved), harness.PATIENCE)
        ctx.display.focus(win.wid)
        ctx.display.key("space")  # the hint of SALVAR goes at the next key
        x, y, w, h = win.outer()
        if w < 2 * harness.CANVAS_W:
            raise harness.Failure("a 192 pontos por polegada a janela abriu com %dx%d, não na escala 2" % (w, h))
        cx, cy = win.locate_canvas()
        expected, _ = ctx.lote.render(lines, janela=(w // 2, h // 2), nome="Ana")
        expected = expected.crop(0, 0, harness.CANVAS_W, harness.VISIBLE_H)

        def halved():
            """The canvas at one screen pixel a canvas pixel, or why it cannot be."""
            big = ctx.display.screenshot().crop(cx, cy, 2 * harness.CANVAS_W, 2 * harness.VISIBLE_H)
            out = bytearray()
            for yy in range(0, big.h, 2):
                for xx in range(0, big.w, 2):
                    p = big.pixel(xx, yy)
                    if not (big.pixel(xx + 1, yy) == big.pixel(xx, yy + 1) == big.pixel(xx + 1, yy + 1) == p):
                        if not (xx // 2 >= harness.HELP_CORNER[0] and yy // 2 < harness.HELP_CORNER[3]):
                            return None, "o pixel %d,%d da tela não é um bloco 2 × 2" % (xx // 2, yy // 2)
                    out += bytes(p)
            return harness.Image(harness.CANVAS_W, harness.VISIBLE_H, out), None

        def same():
            img, why = halved()
            return img is not None and not harness.diff(img, expected, [harness.HELP_CORNER])

        try:
            harness.wait_for("a tela na escala 2 igual à do pintaluz-lote.exe", same, harness.PATIENCE)
        except harness.Failure:
            img, why = halved()
            if img is None:
                raise harness.Failure(why)
            bad = harness.diff(img, expected, [harness.HELP_CORNER])
            for tag, pic in (("janela", img), ("esperado", expected), ("diferenca", harness.diff_picture(img, expected, bad))):
                pic.save_png(os.path.join(ctx.workdir, "escala2-%s.png" % tag))
            raise harness.Failure("na escala 2, %d pixels diferem do pintaluz-lote.exe (imagens em %s)"
                                  % (len(bad), ctx.workdir))
        ctx.display.close(win.wid)
        if win.wait_exit() != 0:
            raise harness.Failure("o pintaluz.exe saiu com %s" % win.proc.returncode)

        # The same screen density on a screen too small for twice the design,
        # in a Wine session of its own: Wine's desktop keeps the screen of the
        # session's first program.
        ctx.restart_wine()
        small = harness.Display(ctx.procs, ctx.workdir, size="1024x768x24")
        win = wine.Window(small, ctx.procs, os.path.join(ctx.bin, "pintaluz.exe"), ctx.prefix, ctx.workdir,
                          ["--nome", "Ana", "--sem-saudacao"])
        win.find()
        _, _, w, h = win.outer()
        if w >= 2 * harness.CANVAS_W or w < harness.CANVAS_W or w > 1024 or h > 768:
            raise harness.Failure("numa tela de 1024 × 768 a 192 pontos por polegada a janela tem %dx%d" % (w, h))
        small.close(win.wid)
        win.wait_exit()
    finally:
        set_dpi(ctx, None)


if __name__ == "__main__":
    raise SystemExit(wine.main(test, timeout=300, screen="1600x1200x24"))
