#!/usr/bin/env bash
# Compila o pintaluz-lote para Windows (mingw-w64) e para WebAssembly
# (emscripten) e o compara, bit a bit, com o do Linux sem Qt: o mesmo --estado
# e as mesmas imagens, nos roteiros dos testes e em roteiros aleatórios. O do
# Windows roda no Wine, o do WebAssembly no node, com os testes do código do
# núcleo que só existe no WebAssembly (a seta em vetores, o arredondamento do raster). É o que o ./scripts/testar.sh
# também faz (os testes cruzado.*), sem o resto.
#
#   ./scripts/cruzado.sh            em build-testes-sem-qt, build-testes-windows e build-testes-web
#
# Outros argumentos vão para o ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/comum.sh"

PASTA="${PINTALUZ_PASTA_COMPILACAO:-$RAIZ/build-testes}"
instalar_pacotes cmake make g++ libgtest-dev googletest python3 "${PACOTES_CRUZADOS[@]}"
compilar_cruzado windows "$PASTA-windows" pintaluz-lote
compilar_cruzado web "$PASTA-web" pintaluz-lote core_tests_web -- -DBUILD_TESTING=ON
titulo "Configurando em $PASTA-sem-qt"
cmake -S "$RAIZ" -B "$PASTA-sem-qt" -DBUILD_TESTING=ON -DPINTALUZ_QT=OFF -DPINTALUZ_BENCHMARKS=OFF \
  -DPINTALUZ_LOTE_WINDOWS="$PASTA-windows/bin/pintaluz-lote.exe" \
  -DPINTALUZ_LOTE_WEB="$PASTA-web/bin/pintaluz-lote.js" \
  -DPINTALUZ_CORE_TESTS_WEB="$PASTA-web/bin/core_tests_web.js"
titulo "Compilando pintaluz-lote ($TAREFAS tarefas)"
cmake --build "$PASTA-sem-qt" -j "$TAREFAS" --target pintaluz-lote
titulo "Comparando"
ctest --test-dir "$PASTA-sem-qt" --output-on-failure -L cruzado "$@"
