"""The command line of pintaluz.exe, the portable zip, then the MSI as a
school's IT would deploy it, under Wine: a quiet install puts the programs
under Program Files with a Start-menu entry; the installed program starts,
draws what pintaluz-lote.exe draws and saves into the user's
Pictures\\Pintaluz; a quiet uninstall removes the program and its entry and
leaves the child's drawing where it was."""

import glob
import os
import subprocess
import zipfile

import wine  # first: it finds the e2e harness
import harness  # noqa: E402

LINES = ["COR 4", "G 2", "CIRCULOD 60", "F 80", "SALVAR\\DESENHO"]


def msiexec(ctx, *args):
    # Output to a file: the installer's own helpers outlive it and would hold a pipe open.
    log_path = os.path.join(ctx.workdir, "msiexec.log")
    with open(log_path, "ab") as out:
        p = ctx.procs.start([wine.wine_program(), "msiexec"] + list(args), env=wine.wine_env(ctx.prefix, ctx.display),
                            stdout=out, stderr=subprocess.STDOUT)
        try:
            code = p.wait(timeout=180)
        except subprocess.TimeoutExpired:
            raise harness.Failure("msiexec %s sem resposta em 180s" % " ".join(args))
    if code != 0:
        with open(log_path, "rb") as f:
            raise harness.Failure("msiexec %s saiu com %d: %s" % (" ".join(args), code,
                                                                 f.read().decode(errors="replace")[-2000:]))


def start_menu_entries(ctx):
    return glob.glob(os.path.join(ctx.prefix, "drive_c", "**", "Start Menu", "**", "Pintaluz.lnk"), recursive=True)


def test(ctx):
    msis = glob.glob(os.path.join(ctx.bin, "pintaluz-*.msi"))
    if len(msis) != 1:
        raise harness.Failure("esperava um pintaluz-*.msi em %s, há %d" % (ctx.bin, len(msis)))
    msi = wine.win_path(msis[0])
    installed = os.path.join(ctx.prefix, "drive_c", "Program Files", "Pintaluz")
    users = [u for u in glob.glob(os.path.join(ctx.prefix, "drive_c", "users", "*")) if os.path.basename(u) != "Public"]
    if len(users) != 1:
        raise harness.Failure("esperava um usuário no prefixo do Wine: %s" % users)
    drawings = os.path.join(users[0], "Pictures", "Pintaluz")

    # The command line answers before any window, as the Qt window's does.
    portable = os.path.join(ctx.bin, "pintaluz.exe")
    for args, code, said in ((["--version"], 0, "pintaluz "), (["--pasta", wine.win_path("/nao/existe")], 2,
                              "a pasta não existe"), (["--cor", "4"], 2, "opção desconhecida: --cor"),
                             (["--nome"], 2, "falta o valor de --nome")):
        got, out = wine.run_wine([portable] + args, wine.wine_env(ctx.prefix, ctx.display))
        if got != code or said not in out:
            raise harness.Failure("pintaluz.exe %s: código %d, esperado %d com «%s»:\n%s"
                                  % (" ".join(args), got, code, said, out))

    # The portable zip: unpacked anywhere, the program keeps the drawings
    # beside itself.
    zips = glob.glob(os.path.join(ctx.bin, "pintaluz-*-portatil.zip"))
    if len(zips) != 1:
        raise harness.Failure("esperava um pintaluz-*-portatil.zip em %s, há %d" % (ctx.bin, len(zips)))
    unpacked = os.path.join(ctx.workdir, "pendrive")
    with zipfile.ZipFile(zips[0]) as z:
        z.extractall(unpacked)
    folder = os.path.join(unpacked, "Pintaluz")
    for name in ("pintaluz.exe", "pintaluz-lote.exe", "Logo.txt", "LEIAME.txt"):
        if not os.path.isfile(os.path.join(folder, name)):
            raise harness.Failure("o zip portátil não tem Pintaluz/%s" % name)
    code, said = wine.run_wine([os.path.join(folder, "pintaluz.exe"), "--help"], wine.wine_env(ctx.prefix, ctx.display))
    if code != 0 or "Os desenhos ficam em " + wine.win_path(folder) not in said:
        raise harness.Failure("pintaluz --help da pasta portátil (código %d):\n%s" % (code, said))

    msiexec(ctx, "/i", msi, "/qn")
    for name in ("pintaluz.exe", "pintaluz-lote.exe", "Logo.txt", "LEIAME.txt"):
        if not os.path.isfile(os.path.join(installed, name)):
            raise harness.Failure("a instalação não pôs %s em Program Files\\Pintaluz" % name)
    if not start_menu_entries(ctx):
        raise harness.Failure("a instalação não pôs o atalho Pintaluz no menu Iniciar")
    exe = "C:\\Program Files\\Pintaluz\\pintaluz.exe"

    # Installed, the drawings go in the user's Pictures, and --help says so.
    code, said = wine.run_wine([exe, "--help"], wine.wine_env(ctx.prefix, ctx.display))
    if code != 0 or "Pictures\\Pintaluz" not in said:
        raise harness.Failure("pintaluz --help do programa instalado (código %d):\n%s" % (code, said))

    script = os.path.join(ctx.workdir, "roteiro.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("".join(l + "\n" for l in LINES + ["INVISIVEL"]))
    win = wine.Window(ctx.display, ctx.procs, exe, ctx.prefix, ctx.workdir,
                      ["--nome", "Ana", "--sem-saudacao", "--executar", wine.win_path(script)], pasta=False)
    win.find()
    saved = os.path.join(drawings, "DESENHO.bmp")
    harness.wait_for("DESENHO.bmp em Imagens\\Pintaluz", lambda: win.check_alive() or os.path.isfile(saved),
                     harness.PATIENCE)
    expected, _ = ctx.lote.render(LINES[:-1], janela=win.janela(), nome="Ana")
    ctx.display.focus(win.wid)
    ctx.display.key("space")  # the hint of SALVAR goes at the next key
    win.locate_canvas()
    win.expect_canvas(expected, name="instalado")
    ctx.display.close(win.wid)
    if win.wait_exit() != 0:
        raise harness.Failure("o programa instalado saiu com %s" % win.proc.returncode)

    msiexec(ctx, "/x", msi, "/qn")
    if os.path.exists(os.path.join(installed, "pintaluz.exe")):
        raise harness.Failure("a desinstalação deixou o pintaluz.exe")
    if start_menu_entries(ctx):
        raise harness.Failure("a desinstalação deixou o atalho no menu Iniciar")
    if not os.path.isfile(saved):
        raise harness.Failure("a desinstalação apagou o desenho salvo em Imagens\\Pintaluz")


if __name__ == "__main__":
    raise SystemExit(wine.main(test, timeout=300))
