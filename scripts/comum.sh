# Shared by iniciar.sh and testar.sh: installing Debian packages, configuring
# and building. Sourced, not run.

RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Two jobs by default: the build machines are shared and have two cores.
TAREFAS="${PINTALUZ_TAREFAS:-$(( $(nproc) < 2 ? $(nproc) : 2 ))}"

# What building and running the program needs (libpng for pintaluz-lote's
# PNG output, with or without Qt).
PACOTES_PROGRAMA=(
  cmake make g++
  qt6-base-dev qt6-translations-l10n libpng-dev
  fonts-dejavu-core
)
# The Windows build (mingw-w64, run under Wine) and the WebAssembly build
# (emscripten, run under node, which it brings).
PACOTES_CRUZADOS=(g++-mingw-w64-x86-64 wine wine64 emscripten)
# The Windows window and its packages: the installer through wixl, the icon
# put together by a Python script, Logo.txt written under Wine.
PACOTES_WINDOWS=(cmake make g++-mingw-w64-x86-64 wine wine64 wixl python3)
# What the web edition needs to build and be served: Debian's emscripten
# (with its node) and python3 for the local server.
PACOTES_WEB=(
  cmake make emscripten nodejs python3
)
# What the whole test suite needs besides: GoogleTest and Google Benchmark,
# an X server with a key tool, a screenshot tool and a light window manager
# (openbox) for the window tests, poppler-utils to see a printed drawing,
# valgrind, setpriv (util-linux) to drop root rights, python3 for the window
# tests' harness, the pt_BR locale that some tests run under, MPFR, the
# reference the trigonometry is checked against, the desktop's checks of the
# menu entry and the AppStream file, what makes and checks the Debian
# package (dpkg-shlibdeps, and file, which CPack needs for it), the cross
# builds, clang with its libFuzzer and sanitizer runtimes for fuzz/run, and
# poppler's tools, which read back what the page prints to PDF.
PACOTES_TESTES=(
  "${PACOTES_PROGRAMA[@]}"
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-apps openbox poppler-utils
  valgrind util-linux python3 locales
  libmpfr-dev
  desktop-file-utils appstream lintian dpkg-dev file
  "${PACOTES_CRUZADOS[@]}" "${PACOTES_WINDOWS[@]}" "${PACOTES_WEB[@]}" chromium
  clang-14 libclang-rt-14-dev
  poppler-utils
)

# Bold only on a terminal: CI logs show escape codes as they are.
if [ -t 1 ]; then NEGRITO=$'\033[1m' NORMAL=$'\033[0m'; else NEGRITO='' NORMAL=''; fi
titulo() { printf '\n%s==> %s%s\n' "$NEGRITO" "$*" "$NORMAL"; }
erro() { printf 'ERRO: %s\n' "$*" >&2; exit 1; }

como_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    erro "é preciso ser root (ou ter o sudo) para instalar pacotes: $*"
  fi
}

# Installs only what is missing, so a second run asks for nothing.
instalar_pacotes() {
  local falta=() p
  for p in "$@"; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != "installed" ]; then
      falta+=("$p")
    fi
  done
  if [ ${#falta[@]} -eq 0 ]; then
    echo "Pacotes já instalados."
    return
  fi
  titulo "Instalando: ${falta[*]}"
  command -v apt-get >/dev/null 2>&1 || erro "não há apt-get: instale à mão ${falta[*]}"
  como_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  como_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${falta[@]}"
}

gerar_locale_pt_br() {
  if locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
    return
  fi
  titulo "Gerando o locale pt_BR.UTF-8"
  como_root sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | como_root tee -a /etc/locale.gen >/dev/null
  como_root locale-gen
}

# compilar PASTA [opções do cmake...]
compilar() {
  local pasta="$1"
  shift
  titulo "Configurando em $pasta"
  cmake -S "$RAIZ" -B "$pasta" "$@"
  titulo "Compilando ($TAREFAS tarefas)"
  cmake --build "$pasta" -j "$TAREFAS"
}

# Debian's emscripten runs its JavaScript tools on Debian's node modules; a
# node that is not Debian's own does not look for them there.
usar_emscripten() {
  local d
  for d in /usr/share/nodejs /usr/lib/nodejs; do
    if [ -d "$d" ] && [[ ":${NODE_PATH:-}:" != *":$d:"* ]]; then
      NODE_PATH="${NODE_PATH:+$NODE_PATH:}$d"
    fi
  done
  export NODE_PATH
}

# compilar_cruzado windows|web PASTA ALVO... [-- opções do cmake...]
# Only the targets named, Release, without Qt: for Windows with mingw-w64,
# for WebAssembly with emscripten (toolchains in cmake/toolchains/). The
# folder is reused: a second run compiles only what changed.
compilar_cruzado() {
  local sistema="$1" pasta="$2" toolchain
  shift 2
  local alvos=() opcoes=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do alvos+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  opcoes=("$@")
  case "$sistema" in
    windows) toolchain="$RAIZ/cmake/toolchains/mingw-w64.cmake" ;;
    web) toolchain="$RAIZ/cmake/toolchains/emscripten.cmake"; usar_emscripten ;;
    *) erro "compilar_cruzado: sistema desconhecido: $sistema" ;;
  esac
  titulo "Configurando para $sistema em $pasta"
  cmake -S "$RAIZ" -B "$pasta" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DPINTALUZ_QT=OFF -DBUILD_TESTING=OFF -DPINTALUZ_BENCHMARKS=OFF ${opcoes[@]+"${opcoes[@]}"}
  titulo "Compilando ${alvos[*]} para $sistema ($TAREFAS tarefas)"
  cmake --build "$pasta" -j "$TAREFAS" --target "${alvos[@]}"
}
