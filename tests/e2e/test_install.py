"""The programs installed into a prefix, as a teacher installs them, and the
prefix then copied elsewhere: each program finds its own files from where it
is, the drawings go to the user's pictures folder, the command lines answer
with no display, and the desktop's tools accept the menu entry and the
AppStream file.

The build folder, cmake and the project's version come from the environment
(PINTALUZ_BUILD, PINTALUZ_CMAKE, PINTALUZ_VERSION)."""

import os
import shutil
import struct
import subprocess
import xml.etree.ElementTree as ET

import harness
from harness import Failure, log, run, wait_for

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SCRIPT = "COR 4\nGROSSURA 3\nCIRCULOE 40\nPULAR -100,-50\nCOR 2\nARVORE 5\n"


def check(condition, message):
    if not condition:
        raise Failure(message)


def text(blob):
    return blob.decode("utf-8", errors="replace")


def install(workdir):
    """cmake --install into one folder, then the whole prefix moved to another:
    nothing may remember where it was installed."""
    first = os.path.join(workdir, "instalado")
    r = run([os.environ["PINTALUZ_CMAKE"], "--install", os.environ["PINTALUZ_BUILD"], "--prefix", first], timeout=60)
    check(r.returncode == 0, "cmake --install falhou:\n" + text(r.stdout + r.stderr))
    moved = os.path.join(workdir, "copiado", "pintaluz")
    os.makedirs(os.path.dirname(moved))
    shutil.move(first, moved)
    return moved


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", "%s não é PNG" % path)
    return struct.unpack(">II", head[16:24])


def check_files(prefix):
    for rel in ("bin/pintaluz", "bin/pintaluz-lote"):
        check(os.access(os.path.join(prefix, rel), os.X_OK), "falta o programa " + rel)
    for rel in ("share/pintaluz/Logo.txt", "share/pintaluz/logotavo.jpg", "share/man/man1/pintaluz.1.gz",
                "share/man/man1/pintaluz-lote.1.gz", "share/doc/pintaluz/copyright"):
        check(os.path.getsize(os.path.join(prefix, rel)) > 0, "falta ou está vazio: " + rel)
    for n in ICON_SIZES:
        path = os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/pintaluz.png" % (n, n))
        check(png_size(path) == (n, n), "%s não tem %dx%d pixels" % (path, n, n))
    svg = ET.parse(os.path.join(prefix, "share/icons/hicolor/scalable/apps/pintaluz.svg")).getroot()
    check(svg.tag == "{http://www.w3.org/2000/svg}svg", "o ícone SVG não é SVG: " + svg.tag)


def user_home(workdir, name, pictures_in_the_way=False):
    """A home whose pictures folder is "Imagens", as on a Portuguese desktop;
    with a file named so, the drawings' folder cannot be made."""
    home = os.path.join(workdir, name)
    os.makedirs(os.path.join(home, ".config"))
    with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
        f.write('XDG_PICTURES_DIR="$HOME/Imagens"\n')
    if pictures_in_the_way:
        open(os.path.join(home, "Imagens"), "w").close()
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700)
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "XDG_")) and k != "DISPLAY"}
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8")
    return home, env


def check_command_lines(prefix, workdir):
    """Both programs, with no display and no platform chosen: only the
    command line is read."""
    home, env = user_home(workdir, "casa-opcoes")
    version = os.environ["PINTALUZ_VERSION"]
    for name in ("pintaluz", "pintaluz-lote"):
        program = os.path.join(prefix, "bin", name)
        usage = "uso: %s [--nome NOME] " % name
        r = run([program, "--help"], env=env)
        out = text(r.stdout)
        check(r.returncode == 0, "%s --help saiu com %d: %s" % (name, r.returncode, text(r.stderr)))
        check(out.startswith(usage) and "--version" in out, "%s --help:\n%s" % (name, out))
        if name == "pintaluz":
            for part in ("Os desenhos ficam em %s/Imagens/Pintaluz\n" % home, "%s/share/pintaluz/Logo.txt" % prefix):
                check(part in out, "pintaluz --help não diz «%s»:\n%s" % (part.strip(), out))
        r = run([program, "--version"], env=env)
        check(r.returncode == 0 and text(r.stdout) == "%s %s\n" % (name, version),
              "%s --version: %d «%s»" % (name, r.returncode, text(r.stdout)))
        r = run([program, "--depressa"], env=env)
        said = text(r.stderr)
        check(r.returncode == 2, "%s --depressa: código %d, esperado 2" % (name, r.returncode))
        check(said.startswith("%s: opção desconhecida: --depressa\n%s" % (name, usage)) and said.count("\n") == 2,
              "%s --depressa:\n%s" % (name, said))
    check(not os.path.exists(os.path.join(home, "Imagens")), "--help criou a pasta dos desenhos")


def check_lote(prefix, workdir):
    """The installed pintaluz-lote draws what the one in the build tree draws."""
    script = os.path.join(workdir, "flor.txt")
    with open(script, "w") as f:
        f.write(SCRIPT)
    _home, env = user_home(workdir, "casa-lote")
    built = os.path.join(os.environ["PINTALUZ_BUILD"], "bin", "pintaluz-lote")
    for ext in ("bmp", "png"):
        outputs = []
        for tag, program in (("instalado", os.path.join(prefix, "bin", "pintaluz-lote")), ("compilado", built)):
            out = os.path.join(workdir, "flor-%s.%s" % (tag, ext))
            r = run([program, "--saida", out, script], env=env, cwd=workdir)
            check(r.returncode == 0, "pintaluz-lote (%s) --saida .%s: %d %s" % (tag, ext, r.returncode,
                                                                               text(r.stderr)))
            with open(out, "rb") as f:
                outputs.append(f.read())
        check(outputs[0] == outputs[1], "o pintaluz-lote instalado desenhou outro %s" % ext.upper())
        if ext == "bmp":
            picture = harness.read_bmp(os.path.join(workdir, "flor-instalado.bmp"))
            check((picture.w, picture.h) == (harness.CANVAS_W, harness.CANVAS_H),
                  "BMP de %dx%d" % (picture.w, picture.h))
            check(picture.count(harness.CANVAS_COLOUR) < picture.w * picture.h - 1000, "o BMP não tem desenho")
        else:
            check(png_size(os.path.join(workdir, "flor-instalado.png")) == (harness.CANVAS_W, harness.CANVAS_H),
                  "PNG com outro tamanho")


def run_window(prefix, env, *args):
    env = dict(env, QT_QPA_PLATFORM="offscreen")
    return run([os.path.join(prefix, "bin", "pintaluz"), "--nome", "Ana", "--sem-saudacao"] + list(args) + ["--sair"],
               env=env, timeout=30)


def check_drawings_folder(prefix, workdir):
    script = os.path.join(workdir, "casa.txt")
    with open(script, "w") as f:
        f.write("FRENTE 50\nSALVAR\\CASA\n")

    # First use: the folder is made, and SALVAR writes into it.
    home, env = user_home(workdir, "casa-ana")
    r = run_window(prefix, env, "--executar", script)
    check(r.returncode == 0, "pintaluz instalado saiu com %d:\n%s" % (r.returncode, text(r.stdout + r.stderr)))
    saved = os.path.join(home, "Imagens", "Pintaluz", "CASA.bmp")
    check(os.path.isfile(saved), "SALVAR\\CASA não gravou %s" % saved)
    picture = harness.read_bmp(saved)
    check(picture.count(harness.CANVAS_COLOUR) < picture.w * picture.h, "CASA.bmp sem a linha")

    # --pasta: that folder, and none made in the pictures folder.
    home, env = user_home(workdir, "casa-bia")
    turma = os.path.join(workdir, "turma")
    os.makedirs(turma)
    r = run_window(prefix, env, "--pasta", turma, "--executar", script)
    check(r.returncode == 0, "pintaluz --pasta saiu com %d:\n%s" % (r.returncode, text(r.stdout + r.stderr)))
    check(os.path.isfile(os.path.join(turma, "CASA.bmp")), "com --pasta, CASA.bmp não está na pasta dada")
    check(not os.path.exists(os.path.join(home, "Imagens")), "com --pasta, a pasta de imagens foi criada")

    # A file where the folder should be: said, and the program still runs.
    home, env = user_home(workdir, "casa-caio", pictures_in_the_way=True)
    r = run_window(prefix, env)
    said = text(r.stdout + r.stderr)
    check(r.returncode == 0, "sem a pasta dos desenhos, pintaluz saiu com %d:\n%s" % (r.returncode, said))
    check("Não foi possível criar a pasta dos desenhos, %s/Imagens/Pintaluz." % home in said,
          "sem a pasta dos desenhos, nada foi dito:\n" + said)


def check_desktop_files(prefix):
    desktop = os.path.join(prefix, "share", "applications", "pintaluz.desktop")
    r = run(["desktop-file-validate", desktop])
    check(r.returncode == 0 and b"error" not in r.stdout + r.stderr,
          "desktop-file-validate:\n" + text(r.stdout + r.stderr))
    with open(desktop, encoding="utf-8") as f:
        entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    check(entry.get("Categories") == "Education;Graphics;" and entry.get("Icon") == "pintaluz" and
          entry.get("Exec") == "pintaluz", "entrada do menu: %s" % entry)
    metainfo_dir = os.path.join(prefix, "share", "metainfo")
    found = os.listdir(metainfo_dir)
    check(len(found) == 1 and found[0].endswith(".metainfo.xml"), "arquivos AppStream: %s" % found)
    metainfo = os.path.join(metainfo_dir, found[0])
    r = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo], timeout=60)
    check(r.returncode == 0, "appstreamcli validate:\n" + text(r.stdout + r.stderr))
    component = ET.parse(metainfo).getroot()
    check(component.findtext("launchable") == "pintaluz.desktop", "o AppStream não aponta a entrada do menu")
    check(component.find("screenshots/screenshot/image").text.endswith("captura.png"), "o AppStream sem a captura")
    check(component.find("releases/release").get("version") == os.environ["PINTALUZ_VERSION"],
          "o AppStream com outra versão")


class InstalledWindow(harness.Window):
    """The installed pintaluz, with no --pasta: it finds its folders itself."""

    def __init__(self, display, procs, prefix, workdir, env):
        self.display, self.workdir = display, workdir
        self.log_path = os.path.join(workdir, "pintaluz-instalado.log")
        self.proc = procs.start([os.path.join(prefix, "bin", "pintaluz"), "--nome", "Ana", "--sem-saudacao"],
                                env=env, stdout=open(self.log_path, "wb"), stderr=subprocess.STDOUT)
        self.wid = None
        self.canvas_at = None


def cyan_pixels(img):
    # The about picture is a piece of the canvas, around the flower.
    return sum(1 for i in range(0, len(img.data), 3)
               if img.data[i] < 225 and img.data[i + 1] > 225 and img.data[i + 2] > 225)


def choose_from_help_menu(ctx, key):
    before = set(ctx.display.windows(""))
    ctx.display.key("alt+a")
    wait_for("o menu Ajuda aberto", lambda: set(ctx.display.windows("")) - before, 5)
    ctx.display.key(key)


def check_window_finds_its_files(ctx, prefix):
    """Under X: the help object opens the reference in the program's own
    window, with no desktop program, and the about box shows the installed
    picture."""
    _home, env = user_home(ctx.workdir, "casa-janela")
    # Were the desktop asked to open a document, this would take note of it.
    fake_bin = os.path.join(ctx.workdir, "bin-falso")
    opened = os.path.join(ctx.workdir, "xdg-open.txt")
    os.makedirs(fake_bin)
    with open(os.path.join(fake_bin, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % opened)
    os.chmod(os.path.join(fake_bin, "xdg-open"), 0o755)
    env = dict(harness.test_env(ctx.display.env), HOME=env["HOME"], XDG_RUNTIME_DIR=env["XDG_RUNTIME_DIR"],
               PATH=fake_bin + os.pathsep + os.environ.get("PATH", ""))
    win = InstalledWindow(ctx.display, ctx.procs, prefix, ctx.workdir, env)
    wid = win.find()
    ctx.display.focus(wid)
    cx, cy = win.locate_canvas()

    # "Ajuda" > "Sintaxe dos comandos", the hint, then a double click.
    choose_from_help_menu(ctx, "s")
    help_at = (cx + 568 + 20, cy + 16)
    ctx.display.xdotool("mousemove", *help_at)
    win.dismiss(win.dialog("a dica do objeto de ajuda"))
    ctx.display.xdotool("mousemove", *help_at)
    ctx.display.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    reference = wait_for("a janela da referência", lambda: ctx.display.windows("^Refer.*ncia dos comandos$"), 10)[0]
    check(not os.path.exists(opened), "o objeto de ajuda chamou o xdg-open")
    ctx.display.close(reference)
    wait_for("a referência fechada", lambda: reference not in ctx.display.windows(""), 10)
    ctx.display.focus(wid)

    # "Ajuda" > "Informações sobre os autores": the picture over the second line.
    choose_from_help_menu(ctx, "i")
    about = wait_for("a caixa sobre o projeto", lambda: ctx.display.windows("^Informa.* sobre o projeto$"), 10)[0]
    ax, ay, _aw, _ah = ctx.display.geometry(about)
    ctx.display.xdotool("mousemove", ax + 300, ay + 40)
    ctx.display.xdotool("mousemove", ax + 20, ay + 60)
    picture_box = lambda: ctx.display.screenshot().crop(ax + 112, ay + 32, 41, 57)
    wait_for("a figura na caixa sobre o projeto", lambda: cyan_pixels(picture_box()) > 300, 10)
    ctx.display.xdotool("mousemove", ax + 300, ay + 40)
    wait_for("a figura apagada", lambda: cyan_pixels(picture_box()) == 0, 10)
    ctx.display.close(about)
    wait_for("a caixa sobre o projeto fechada", lambda: about not in ctx.display.windows(""), 10)
    ctx.display.close(wid)
    wait_for("o pintaluz fechado", lambda: not win.alive(), 10)
    check(win.proc.returncode == 0, "o pintaluz saiu com %d:\n%s" % (win.proc.returncode, win.output()))


def test(ctx):
    prefix = install(ctx.workdir)
    log("instalado e copiado para", prefix)
    check_files(prefix)
    check_command_lines(prefix, ctx.workdir)
    check_lote(prefix, ctx.workdir)
    check_drawings_folder(prefix, ctx.workdir)
    check_desktop_files(prefix)
    check_window_finds_its_files(ctx, prefix)
    # Passed: the copy is not worth keeping beside the logs.
    shutil.rmtree(os.path.dirname(prefix))


if __name__ == "__main__":
    raise SystemExit(harness.main(test))
