// pintaluz-referencia FIGURE N: the bare floor as a whole process, to set
// beside `pintaluz-lote` on the same figure. FIGURE is arvore (N = depth),
// espiral (N = turn) or circulo (N = radius, 1000 circles).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/reference.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: pintaluz-referencia arvore|espiral|circulo N\n");
        return 2;
    }
    const double n = std::atof(argv[2]);
    pintaluz::reference::Turtle t;
    if (std::strcmp(argv[1], "arvore") == 0) {
        t.tree(int(n));
    } else if (std::strcmp(argv[1], "espiral") == 0) {
        t.spiral(200, float(n));
    } else if (std::strcmp(argv[1], "circulo") == 0) {
        for (int i = 0; i < 1000; ++i) t.circle(float(n));
    } else {
        std::fprintf(stderr, "pintaluz-referencia: figura desconhecida: %s\n", argv[1]);
        return 2;
    }
    std::printf("%llu movimentos, soma %08x\n", static_cast<unsigned long long>(t.moves()), t.checksum());
    return 0;
}
