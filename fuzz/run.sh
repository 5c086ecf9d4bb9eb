#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of their own, and runs each for SECONDS (in parallel, at most JOBS at a time).
#   fuzz/run.sh SECONDS [TARGET...]     targets: the fuzz_*.cpp names without "fuzz_" (all by default)
# Environment: ZND_FUZZ_BUILD_DIR (default build-fuzz), ZND_FUZZ_JOBS (default: the number of CPUs).
# Each target grows its corpus in BUILD/corpus/TARGET, seeded from fuzz/corpus/TARGET; an
# input that crashes is kept as BUILD/artifacts/TARGET/crash-* and makes the script fail.
# To replay one:  BUILD/fuzz/fuzz_TARGET BUILD/artifacts/TARGET/crash-...
# Per target: fuzz/options/TARGET holds its libFuzzer flags, one a line ("#" comments),
# at least a -max_len above its format's longest field, so that the long-line and
# size-limit paths are reached; fuzz/dicts/TARGET.dict the tokens of its format (libFuzzer's
# dictionary syntax). A new target adds both; without them it runs with -max_len=65536.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=$PWD
BUILD=${ZND_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
JOBS=${ZND_FUZZ_JOBS:-$(nproc)}

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
    echo "usage: $0 SECONDS [TARGET...]" >&2
    exit 2
fi
SECONDS_EACH=$1
shift
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
    for f in "$ROOT"/fuzz/fuzz_*.cpp; do
        t=$(basename "$f" .cpp)
        TARGETS+=("${t#fuzz_}")
    done
fi

# ZND_WERROR=ON (as CI sets it): clang's warnings are errors too.
WERROR=${ZND_WERROR:-}
if [ ! -f "$BUILD/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZND_FUZZ=ON -DZND_BUILD_TESTS=OFF -DZND_BUILD_BENCH=OFF ${WERROR:+-DZND_WERROR=$WERROR}
elif [ -n "$WERROR" ] && ! grep -qx "ZND_WERROR:BOOL=$WERROR" "$BUILD/CMakeCache.txt"; then
    cmake "$BUILD" -DZND_WERROR="$WERROR" >/dev/null
fi
cmake --build "$BUILD" --parallel --target "${TARGETS[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The flags of fuzz/options/TARGET and its dictionary.
target_flags() {
    local t=$1 line
    if [ -f "$ROOT/fuzz/options/$t" ]; then
        while IFS= read -r line; do
            line=${line%%#*}
            for word in $line; do
                printf '%s\n' "$word"
            done
        done <"$ROOT/fuzz/options/$t"
    else
        echo "fuzz $t: no fuzz/options/$t, running with -max_len=65536" >&2
        echo "-max_len=65536"
    fi
    if [ -f "$ROOT/fuzz/dicts/$t.dict" ]; then
        echo "-dict=$ROOT/fuzz/dicts/$t.dict"
    fi
}

run_one() {
    local t=$1
    local flags
    mapfile -t flags < <(target_flags "$t")
    mkdir -p "$BUILD/corpus/$t" "$BUILD/artifacts/$t"
    # New inputs go into the first folder; the checked-in seeds stay as they are.
    if "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
        "${flags[@]}" -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$t/" \
        "$BUILD/corpus/$t" "$ROOT/fuzz/corpus/$t" >"$BUILD/artifacts/$t/log" 2>&1; then
        echo "fuzz $t: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/artifacts/$t/log" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz $t: FAILED, see $BUILD/artifacts/$t/log"
        grep -E -A30 '^==[0-9]+==ERROR|runtime error:|ERROR: libFuzzer' "$BUILD/artifacts/$t/log" | head -60
        return 1
    fi
}

failed=0
pids=()
names=()
for t in "${TARGETS[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
        sleep 1
    done
    run_one "$t" &
    pids+=($!)
    names+=("$t")
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=1
done
exit $failed
