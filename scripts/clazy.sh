#!/usr/bin/env bash
# The Qt checks of clazy over every source file of the project (not the generated ones):
#   scripts/clazy.sh [BUILD]      BUILD: a configured build folder (default build), built
#                                 once so that the generated headers (ui_*.h, moc) exist
# Checks: connections (old-style connect, connect to what is not a signal, a lambda
# without a context object, a lambda that captures locals by reference), copyable
# polymorphic classes and QObject subclasses without Q_OBJECT. Any finding fails the run.
# A finding that is right as it stands takes a "// clazy:exclude=CHECK" comment, with why.
# Environment: ZND_CLAZY_JOBS (default: the number of CPUs).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=$PWD
BUILD=${1:-$ROOT/build}
JOBS=${ZND_CLAZY_JOBS:-$(nproc)}
CHECKS=old-style-connect,connect-non-signal,lambda-in-connect,connect-3arg-lambda,copyable-polymorphic,missing-qobject-macro

if ! command -v clazy-standalone >/dev/null; then
    echo "clazy: clazy-standalone is not installed (Debian package clazy; ./dev.sh installs it)" >&2
    exit 2
fi
if [ ! -f "$BUILD/compile_commands.json" ]; then
    echo "clazy: no $BUILD/compile_commands.json: configure and build first (./dev.sh build)" >&2
    exit 2
fi

# The project's own translation units, without the build folder's generated ones.
mapfile -t files < <(python3 - "$BUILD/compile_commands.json" "$ROOT" <<'EOF'
import json, os, sys
build = os.path.realpath(os.path.dirname(sys.argv[1]))
root = os.path.realpath(sys.argv[2])
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + "/") and not path.startswith(build + "/") and path not in seen:
        seen.add(path)
        print(path)
EOF
)

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${files[@]}" |
    xargs -P "$JOBS" -n 4 clazy-standalone -p "$BUILD" -checks="$CHECKS" -ignore-dirs="$BUILD" >"$log" 2>&1 || status=$?
# A header's finding shows once per file that includes it: each is said once.
findings=$(grep -E '(warning|error):' "$log" | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
    echo "clazy: $(echo "$findings" | wc -l) findings in ${#files[@]} files" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    tail -40 "$log"
    echo "clazy: clazy-standalone failed (exit $status)" >&2
    exit 1
fi
echo "clazy: no findings in ${#files[@]} files"
