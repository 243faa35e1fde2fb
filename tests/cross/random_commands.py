#!/usr/bin/env python3
"""Random command lines, the same ones for a seed on every machine.

    random_commands.py SEED LINES > script.txt

Lines as a child would type them: every command and its short form, numbers
of every shape the reader takes (decimals, signs, exponents, &H and &O,
blanks inside, trailing letters), angles that wrap many times, figures of
modest size, the pen's modes and widths, pictures saved and opened again,
lower case, typing mistakes and empty lines. The generator is its own
(splitmix64), so that no change of Python's random module changes a script.
"""

import sys


class SplitMix64:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def between(self, lo, hi):  # inclusive
        return lo + self.below(hi - lo + 1)

    def pick(self, items):
        return items[self.below(len(items))]

    def chance(self, percent):
        return self.below(100) < percent


def number(r, lo, hi, decimals=True):
    """A number between lo and hi, written in one of the reader's forms."""
    whole = r.between(lo, hi)
    form = r.below(20)
    if form < 8 or not decimals:
        text = str(whole)
    elif form < 13:
        digits = r.between(1, 6)
        frac = str(r.below(10 ** digits)).rjust(digits, "0")
        text = ("-" if whole < 0 else "") + f"{abs(whole)}.{frac}"
    elif form == 13:
        text = f"{whole}E0" if r.chance(50) else f"{whole / 10:g}E1"
    elif form == 14:
        text = f"{whole * 100}D-2"
    elif form == 15 and 0 <= whole <= 0x7FFF:
        text = f"&H{whole:X}" if r.chance(70) else f"&O{whole:o}"
    elif form == 16:
        text = f"{whole}CM"  # letters after the number are ignored
    elif form == 17 and abs(whole) >= 10:
        s = str(whole)
        cut = r.between(1, len(s) - 1)
        text = s[:cut] + " " + s[cut:]  # a blank inside the number
    elif form == 18:
        text = ("+" if whole >= 0 else "") + str(whole)
    else:
        text = f"{whole}.5"
    return text


def command(r, saved):
    k = r.below(100)
    if k < 16:
        name = r.pick(["FRENTE", "F", "F", "V"])
        return f"{name} {number(r, -150, 220)}"
    if k < 30:
        name = r.pick(["DIREITA", "D", "ESQUERDA", "E"])
        if r.chance(15):  # turns that wrap many times
            return f"{name} {number(r, -100000, 100000)}"
        return f"{name} {number(r, -400, 400)}"
    if k < 34:
        return f"{r.pick(['GF', 'GIRARFACE'])} {number(r, -720, 720)}"
    if k < 40:
        return f"{r.pick(['COR', 'COR'])} {number(r, 0, 15, decimals=False)}"
    if k < 42:
        return f"{r.pick(['FD', 'FUNDO'])} {number(r, 0, 15, decimals=False)}"
    if k < 47:
        return f"{r.pick(['G', 'GROSSURA'])} {number(r, 1, 9, decimals=False)}"
    if k < 51:
        return r.pick(["CA", "CORATUAL", "MS", "MOVERSEM", "IC", "INVERTERCOR", "CA", "IC"])
    if k < 55:
        return f"PULAR {number(r, -320, 320)},{number(r, -220, 220)}"
    if k < 60:
        return f"MOVER {number(r, -300, 300)},{number(r, -200, 200)}"
    if k < 75:
        fig = r.pick(["CIRCULOE", "CE", "CIRCULOD", "CD", "QUADRADOE", "QE", "QUADRADOD", "QD",
                      "TRIANGULOE", "TE", "TRIANGULOD", "TD", "RETANGULOE", "RE", "RETANGULOD", "RD"])
        return f"{fig} {number(r, -90, 130)}"
    if k < 79:
        return f"{r.pick(['ARCOE', 'ARCOD'])} {number(r, 5, 120)},{number(r, 5, 400)}"
    if k < 82:
        return f"{r.pick(['ESPIRAL', 'ESP', 'ESPIRA'])} {number(r, -200, 200)}"
    if k < 84:
        return f"ARVORE {r.between(1, 7)}"
    if k < 87:
        return r.pick(["VISIVEL", "VIS", "INVISIVEL", "INV", "INICIO", "I", "LIMPARSEM", "LS"])
    if k < 88:
        return r.pick(["LIMPAR", "L"])
    if k < 89:
        return f"{r.pick(['RAD', 'GRAU'])} {number(r, -360, 360)}"
    if k < 92:
        name = r.pick(["DESENHO", "CASA", "FLOR", "AÇÃO", "ÁRVORE"]) + str(r.below(3))
        saved.append(name)
        return f"SALVAR\\{name}"
    if k < 94 and saved:
        return f"ABRIR\\{r.pick(saved)}"
    if k < 96:
        # A lone F asks for its number; other lines that mean nothing do nothing.
        return r.pick(["F", "", "FRENTE", "XYZ 10", "PARA 5", "DIREITA", "COR", "F 10 20", "QQ"])
    # Typed in lower case: the box makes it upper case.
    return command(r, saved).lower()


def main():
    if len(sys.argv) != 3:
        sys.exit("uso: random_commands.py SEMENTE LINHAS")
    r = SplitMix64(int(sys.argv[1]))
    saved = []
    lines = [command(r, saved) for _ in range(int(sys.argv[2]))]
    sys.stdout.buffer.write(("\n".join(lines) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
