"""pintaluz --executar ... --sair: the window types a file's lines and ends by
itself; the picture it saves equals pintaluz-lote's for the same file."""

import os
import subprocess
import sys
import time

import harness

# Saved on Windows (CR LF), with a character outside Windows-1252 that the
# keys drop, and lower case typed.
SCRIPT = (
    "cor 4\r\n"
    "g 3\r\n"
    "circuloe 50\r\n"
    "fr\u2192ente 30\r\n"
    "cor 1\r\n"
    "ic\r\n"
    "quadradod 80\r\n"
    "salvar\\DESENHO\r\n"
)


def wait_exit(proc, seconds):
    try:
        return proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise harness.Failure("o pintaluz não terminou em %d s" % seconds)


def test(ctx):
    # The outer size decides the origin; the scripted run ends too soon to measure it.
    probe = ctx.window("--nome", "x", "--sem-saudacao")
    probe.find()
    janela = probe.outer()[2:]
    ctx.display.close(probe.wid)
    wait_exit(probe.proc, 10)

    script = os.path.join(ctx.workdir, "desenho.txt")
    with open(script, "w", encoding="utf-8", newline="") as f:
        f.write(SCRIPT)
    saved = os.path.join(ctx.workdir, "DESENHO.bmp")
    win = ctx.window("--nome", "Ana", "--sem-saudacao", "--executar", script, "--sair")
    code = wait_exit(win.proc, 60)
    if code != 0:
        raise harness.Failure("o pintaluz saiu com o código %d:\n%s" % (code, win.output()))
    if not os.path.exists(saved):
        raise harness.Failure("o pintaluz não salvou %s:\n%s" % (saved, win.output()))
    actual = harness.read_bmp(saved)

    lines = SCRIPT.replace("\r\n", "\n").splitlines()[:-1]
    expected, _ = ctx.lote.render(lines, janela=janela, nome="Ana")
    if (actual.w, actual.h) != (expected.w, expected.h):
        raise harness.Failure("DESENHO.bmp tem %dx%d, o lote %dx%d" % (actual.w, actual.h, expected.w, expected.h))
    bad = harness.diff(actual, expected)
    if bad:
        harness.diff_picture(actual, expected, bad).save_png(os.path.join(ctx.workdir, "desenho-diferenca.png"))
        raise harness.Failure("DESENHO.bmp difere do lote em %d pixels (o primeiro em %s)" % (len(bad), bad[0]))

    # A script that fails while read: a message box, and the window goes on.
    win = ctx.window("--nome", "Ana", "--sem-saudacao", "--executar", "/proc/self/mem")
    wid = win.find()
    box = win.dialog("a mensagem do erro de leitura")
    win.dismiss(box)
    ctx.display.focus(wid)
    win.locate_canvas()
    win.send_line("F 10")
    said = "não foi possível ler /proc/self/mem: houve um erro ao ler o arquivo."
    if said not in win.output():
        raise harness.Failure("a saída não diz %r:\n%s" % (said, win.output()))
    # Closing would ask about the drawing; this window's part is done.
    win.proc.kill()
    win.proc.wait()

    # Bad usage: a clear message and exit code 2, never a window left waiting.
    missing = os.path.join(ctx.workdir, "nao-existe.txt")
    for args in (["--executar", missing], ["--nome"], ["--janela-grande"]):
        p = ctx.window(*args)
        code = wait_exit(p.proc, 15)
        out = p.output()
        if code != 2 or "pintaluz:" not in out:
            raise harness.Failure("pintaluz %s: código %s, saída %r (esperado 2 e uma mensagem)" % (args, code, out))


if __name__ == "__main__":
    sys.exit(harness.main(test))
