#!/usr/bin/env bash
# Zindar Dict developer entry point. On a fresh Debian 12 machine each command installs
# what is missing (through sudo when not root), configures, builds incrementally, then:
#   ./dev.sh run    start the program on its data folder (build/bin/data, or $ZNDDICT_DATA)
#   ./dev.sh test   run every test through CTest (extra arguments go to ctest); builds with
#                   warnings as errors (ZND_WERROR=OFF ./dev.sh test builds without)
#   ./dev.sh build  only build
# ZND_WERROR=ON|OFF sets the build's warnings-as-errors option for any command; unset, the
# build keeps what it was configured with (off at first, so a newer compiler stops nobody).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
ROOT=$PWD
BUILD=${ZND_BUILD_DIR:-$ROOT/build}

# clang, libFuzzer and llvm-symbolizer are for the fuzz targets (fuzz/run.sh, which CI runs),
# clazy for the Qt checks (scripts/clazy.sh, which CI runs too).
PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-declarative-dev qt6-webchannel-dev qt6-webengine-dev qt6-webengine-dev-tools
    libqt6sql6-sqlite libsqlite3-dev libqt6svg6 libgl-dev qt6-translations-l10n
    zlib1g-dev liblzo2-dev qtkeychain-qt6-dev
    qt6-speech-dev qt6-speech-speechd-plugin speech-dispatcher-espeak-ng
    postgresql libqt6sql6-psql openssl
    xvfb xauth libxtst-dev libxdamage-dev
    fonts-noto-core fonts-hosny-amiri fonts-noto-cjk fonts-hanazono
    clang libclang-rt-14-dev llvm clazy
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

build() {
    install_packages
    local werror=${ZND_WERROR:-}
    if [ ! -f "$BUILD/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${werror:+-DZND_WERROR=$werror}
    elif [ -n "$werror" ] && ! grep -qx "ZND_WERROR:BOOL=$werror" "$BUILD/CMakeCache.txt"; then
        cmake "$BUILD" -DZND_WERROR="$werror" >/dev/null
    fi
    cmake --build "$BUILD" --parallel
}

# Chromium refuses to run as root with its sandbox on; ordinary users keep it.
root_no_sandbox() {
    if [ "$(id -u)" -eq 0 ]; then
        echo "Running as root: QtWebEngine's sandbox is turned off for this run."
        export QTWEBENGINE_DISABLE_SANDBOX=1
    fi
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
build)
    build
    ;;
run)
    build
    export ZNDDICT_DATA=${ZNDDICT_DATA:-$BUILD/bin/data}
    mkdir -p "$ZNDDICT_DATA"
    # First start: the free dictionaries, the Quran and the home page (see README).
    # Without them (no network, say) the program still starts, empty, and the next run tries again.
    if ! compgen -G "$ZNDDICT_DATA/*.zndd" >/dev/null; then
        SOURCES=${ZND_SOURCES:-${XDG_CACHE_HOME:-$HOME/.cache}/zindar-dict/sources}
        if ! { "$ROOT/scripts/fetch-sources.sh" "$SOURCES" &&
               "$BUILD/bin/zndtool" build-default "$ZNDDICT_DATA" "$SOURCES"; }; then
            echo "The default dictionaries could not be installed (see above); starting without them." >&2
        fi
    fi
    root_no_sandbox
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display found: starting under a virtual X server (xvfb-run)."
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bin/ZNDDict" "$@"
    fi
    exec "$BUILD/bin/ZNDDict" "$@"
    ;;
test)
    ZND_WERROR=${ZND_WERROR:-ON} build
    # The end-to-end test (label e2e) builds the default installation from the fetched sources.
    if ! "$ROOT/scripts/fetch-sources.sh"; then
        [ -z "${CI:-}" ] || exit 1
        echo "The sources could not be fetched: the end-to-end test will be skipped." >&2
    fi
    ctest --test-dir "$BUILD" --output-on-failure --parallel "$(nproc)" "$@"
    ;;
*)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
