#!/usr/bin/env python3
"""SALVAR of the Windows build, under Wine, at names that are links: one out
of the folder (absolute, or through ..) is refused and its target left whole;
one within the folder is written through, the link kept; a plain name saves.
Under Wine the links are the system's own, which Windows calls by no
attribute: the rule must hold by where a name leads, not by how it is marked.

    windows_links.py --windows pintaluz-lote.exe --wine-prefix DIR --out DIR
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from test_same_bits import fail, wine_runner  # noqa: E402

PICTURE_BYTES = 752406


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--windows", required=True, type=Path)
    ap.add_argument("--wine-prefix", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    a = ap.parse_args()
    out = a.out.resolve()
    shutil.rmtree(out, ignore_errors=True)
    turma, casa = out / "turma", out / "casa"
    turma.mkdir(parents=True)
    casa.mkdir()
    (casa / "tese.txt").write_bytes(b"a tese")
    (turma / "DENTRO.bmp").write_bytes(b"old")
    os.symlink(casa / "tese.txt", turma / "LONGE.bmp")
    os.symlink("../casa/tese.txt", turma / "ACIMA.bmp")
    os.symlink("DENTRO.bmp", turma / "PERTO.bmp")

    runner, cleanup, env = wine_runner(a.windows.resolve(), a.wine_prefix.resolve())
    folder = "Z:" + str(turma).replace("/", "\\")
    try:
        p = subprocess.run(runner.argv + ["--pasta", folder], input=b"SALVAR LONGE\nSALVAR ACIMA\nSALVAR PERTO\nSALVAR NOVO\n",
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    finally:
        subprocess.run(cleanup, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
    err = p.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
    refused = ("Não foi possível salvar o desenho em \"{}\\{}\": esse nome é um atalho (link) para fora desta pasta; "
               "nada foi gravado, para não substituir o arquivo para onde ele leva.\n")
    problems = []
    if p.returncode != 1:
        problems.append(f"saída {p.returncode}, e não 1")
    want = refused.format(folder, "LONGE.bmp") + refused.format(folder, "ACIMA.bmp")
    if err != want:
        problems.append(f"saída de erro:\n{err}\nesperada:\n{want}")
    if (casa / "tese.txt").read_bytes() != b"a tese":
        problems.append("tese.txt mudou")
    for name in ("LONGE.bmp", "ACIMA.bmp", "PERTO.bmp"):
        if not (turma / name).is_symlink():
            problems.append(f"{name} não é mais um atalho")
    for name in ("DENTRO.bmp", "NOVO.bmp"):
        size = (turma / name).stat().st_size if (turma / name).exists() else None
        if size != PICTURE_BYTES:
            problems.append(f"{name}: {size} bytes, e não o desenho")
    if sorted(x.name for x in turma.iterdir()) != ["ACIMA.bmp", "DENTRO.bmp", "LONGE.bmp", "NOVO.bmp", "PERTO.bmp"]:
        problems.append(f"na pasta: {sorted(x.name for x in turma.iterdir())}")
    if problems:
        fail("; ".join(problems))
    print("atalhos: os dois para fora recusados, o de dentro seguido, o nome novo gravado")


if __name__ == "__main__":
    main()
