// pintaluz-referencia FIGURE N [WIDTH [TIMES]]: the bare floor as a whole
// process, to set beside `pintaluz-lote` on the same figure. FIGURE is arvore
// (N = depth), espiral (N = turn) or circulo (N = radius, 1000 circles);
// WIDTH is the pen's, 1 unless given; TIMES draws the figure that many times
// in a row, from where the last one left the turtle (a script of TIMES
// equal lines; 1 unless given).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/reference.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "uso: pintaluz-referencia arvore|espiral|circulo N [GROSSURA [VEZES]]\n");
        return 2;
    }
    const double n = std::atof(argv[2]);
    const int width = argc >= 4 ? std::atoi(argv[3]) : 1;
    const long times = argc == 5 ? std::atol(argv[4]) : 1;
    if (width < 1 || width > 32767) {
        std::fprintf(stderr, "pintaluz-referencia: grossura fora de 1 a 32767: %s\n", argv[3]);
        return 2;
    }
    if (times < 1) {
        std::fprintf(stderr, "pintaluz-referencia: vezes menor que 1: %s\n", argv[4]);
        return 2;
    }
    pintaluz::reference::Turtle t(width);
    for (long i = 0; i < times; ++i) {
        if (std::strcmp(argv[1], "arvore") == 0) {
            t.tree(int(n));
        } else if (std::strcmp(argv[1], "espiral") == 0) {
            t.spiral(200, float(n));
        } else if (std::strcmp(argv[1], "circulo") == 0) {
            for (int j = 0; j < 1000; ++j) t.circle(float(n));
        } else {
            std::fprintf(stderr, "pintaluz-referencia: figura desconhecida: %s\n", argv[1]);
            return 2;
        }
    }
    std::printf("%llu movimentos, soma %08x\n", static_cast<unsigned long long>(t.moves()), t.checksum());
    return 0;
}
