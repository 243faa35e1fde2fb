#!/usr/bin/env bash
# Instala o que falta, compila e roda todos os testes, os da janela incluídos
# (em um Xvfb próprio, por isso não é preciso monitor).
#
#   ./scripts/testar.sh                 compilação normal em build-testes (PASTA),
#                                       todos os testes, e de novo o núcleo sem Qt
#                                       (em PASTA-sem-qt);
#                                       os dois comparados bit a bit com o mesmo
#                                       núcleo para Windows (PASTA-windows, no
#                                       Wine) e para WebAssembly (PASTA-web, no node);
#                                       a janela do Windows e o seu instalador, no Wine
#   ./scripts/testar.sh --sanitizadores com AddressSanitizer e UBSan, em outra pasta
#   ./scripts/testar.sh --web           só a compilação normal e os testes da edição
#                                       web, no Chromium (também rodam no primeiro)
#
# Outros argumentos vão para o ctest: ./scripts/testar.sh -R e2e
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/comum.sh"

SANITIZADORES=0
SO_WEB=0
if [ "${1:-}" = "--sanitizadores" ]; then
  SANITIZADORES=1
  shift
elif [ "${1:-}" = "--web" ]; then
  SO_WEB=1
  shift
fi

instalar_pacotes "${PACOTES_TESTES[@]}"
gerar_locale_pt_br

if [ "$SANITIZADORES" -eq 0 ]; then
  # Not build/, which is iniciar.sh's: each keeps its own options, and running
  # one after the other rebuilds nothing.
  PASTA="${PINTALUZ_PASTA_COMPILACAO:-$RAIZ/build-testes}"
  # pintaluz-lote for Windows (run under Wine) and for WebAssembly (run under
  # node): the cruzado.* tests of both Linux builds below compare it with
  # theirs, bit for bit.
  CRUZADOS=()
  JANELA_WINDOWS=()
  if [ "$SO_WEB" -eq 0 ]; then
    # With the Windows window and its MSI, which the normal build tests
    # under Wine (tests/windows).
    compilar_cruzado windows "$PASTA-windows" pintaluz-lote pintaluz pintaluz_msi pintaluz_zip pintaluz-casos
    JANELA_WINDOWS=(-DPINTALUZ_WINDOWS_BIN="$PASTA-windows/bin")
    compilar_cruzado web "$PASTA-web" pintaluz-lote core_tests_web -- -DBUILD_TESTING=ON
    CRUZADOS=(-DPINTALUZ_LOTE_WINDOWS="$PASTA-windows/bin/pintaluz-lote.exe"
              -DPINTALUZ_LOTE_WEB="$PASTA-web/bin/pintaluz-lote.js"
              -DPINTALUZ_CORE_TESTS_WEB="$PASTA-web/bin/core_tests_web.js")
  fi
  compilar "$PASTA" -DBUILD_TESTING=ON -DPINTALUZ_BENCHMARKS=ON -DPINTALUZ_REQUIRE_E2E=ON ${CRUZADOS[@]+"${CRUZADOS[@]}"} \
    ${JANELA_WINDOWS[@]+"${JANELA_WINDOWS[@]}"}
  FILTRO=()
else
  PASTA="${PINTALUZ_PASTA_COMPILACAO:-$RAIZ/build-sanitizadores}"
  compilar "$PASTA" -DBUILD_TESTING=ON -DPINTALUZ_BENCHMARKS=OFF -DPINTALUZ_SANITIZE=ON
  # The window tests are already run on the plain build, and add only
  # timing noise here; valgrind cannot run a program built with ASan.
  FILTRO=(-LE 'e2e|valgrind')
  # Stop at the first report. Leaks: Qt and fontconfig keep caches for the
  # life of the process on purpose, so only leaks in our own code count.
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$RAIZ/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
fi

# The web edition: the site built once (Release), then driven in Debian's
# Chromium and compared with this build's pintaluz-lote.
testar_web() {
  local web="$PASTA-web"
  # The same options as the build of pintaluz-lote above, in the same folder.
  compilar_cruzado web "$web" pintaluz_site -- -DBUILD_TESTING=ON
  titulo "Instalando o playwright-core (npm) para os testes da edição web"
  # Debian's nodejs comes without npm; a node installed some other way may
  # bring its own, which Debian's npm package would conflict with.
  command -v npm >/dev/null 2>&1 || instalar_pacotes npm
  (cd "$RAIZ/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
  titulo "Rodando os testes da edição web no Chromium"
  node "$RAIZ/tests/web/testar_web.mjs" --site "$web/site" --lote "$PASTA/bin/pintaluz-lote" \
    --golden "$RAIZ/tests/data/golden" --readme "$RAIZ/README.md" --chromium "$(command -v chromium)"
  # Where the keys go after a box or a menu closes, once more in a real
  # window, whose focus and pointer go through the display server.
  titulo "Fechando caixas e menus no Chromium com janela (Xvfb)"
  xvfb-run -a node "$RAIZ/tests/web/testar_web.mjs" --site "$web/site" --lote "$PASTA/bin/pintaluz-lote" \
    --golden "$RAIZ/tests/data/golden" --readme "$RAIZ/README.md" --chromium "$(command -v chromium)" \
    --com-janela -R 'devolve as teclas'
}
if [ "$SO_WEB" -eq 1 ]; then
  testar_web
  exit 0
fi

titulo "Rodando os testes em $PASTA"
ctest --test-dir "$PASTA" --output-on-failure -j "$TAREFAS" ${FILTRO[@]+"${FILTRO[@]}"} "$@"

if [ "$SANITIZADORES" -eq 0 ]; then
  # The core once more with no Qt at all, as the Windows and web editions
  # build it: engine, interpreter, pintaluz-lote and their tests.
  SEM_QT="$PASTA-sem-qt"
  compilar "$SEM_QT" -DBUILD_TESTING=ON -DPINTALUZ_QT=OFF -DPINTALUZ_BENCHMARKS=OFF ${CRUZADOS[@]+"${CRUZADOS[@]}"}
  titulo "Rodando os testes sem Qt em $SEM_QT"
  ctest --test-dir "$SEM_QT" --output-on-failure -j "$TAREFAS" "$@"
  # Only on a whole run: a filter for ctest names no web test.
  if [ "$#" -eq 0 ]; then testar_web; fi
fi
