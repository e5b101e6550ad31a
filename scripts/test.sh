#!/usr/bin/env bash
# Sets up, builds and runs every test headless: the source format, clang-tidy
# and clazy gate, the release build with warnings as errors, the Python
# module and its Dask pipeline, the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz target
# for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

# The three trees are CMakePresets.json's presets: release (build/), asan
# (build-asan/) and fuzz (build-fuzz/).
echo "== configure"
cmake --preset release > /dev/null

echo "== source format and static checks"
clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.hpp' 2>/dev/null || find core gui cli tests tools bench fuzz -name '*.[ch]pp')
# clang-tidy reads the release tree's compile commands (.clang-tidy holds the
# checks and the headers they look into: core's, cli's and gui's).
if ! run-clang-tidy -p build -j2 -quiet -extra-arg=-Wno-unknown-warning-option \
    "$PWD/(core|cli|gui)/.*\.cpp$" > build/clang-tidy.log 2>&1; then
  grep -E -A4 "(error|warning):" build/clang-tidy.log || tail -n 40 build/clang-tidy.log
  exit 1
fi
# clazy, at its default level, on the windows: any finding fails the gate
# (a kept one carries a clazy suppression comment saying why).
git ls-files 'gui/*.cpp' 2>/dev/null > build/clazy-files.txt || find gui -name '*.cpp' > build/clazy-files.txt
xargs -P2 -n4 clazy-standalone -p build -extra-arg=-Wno-unknown-warning-option \
    -header-filter="$PWD/gui/" < build/clazy-files.txt > build/clazy.log 2>&1 || true
if grep -E -A3 "(warning|error):" build/clazy.log; then
  echo "clazy found the above in gui/"
  exit 1
fi

./scripts/start-cups.sh
echo "== release build"
cmake --build --preset release
ctest --preset release
./scripts/test-windows.sh

# The Python module and the fleet pipeline against ondavia-cli, with Debian's
# interpreter (the one that sees python3-dask); servers on 127.0.0.1 only.
echo "== Python module and fleet pipeline"
if ! ONDAVIA_BUILD=build timeout 1200 /usr/bin/python3 -m unittest discover -s tests/python -v \
    > build/python-tests.log 2>&1; then
  tail -n 60 build/python-tests.log
  echo "== Python tests FAILED (build/python-tests.log)"
  exit 1
fi
grep -E "^(Ran|OK)" build/python-tests.log

echo "== sanitizer build"
cmake --preset asan > /dev/null
cmake --build --preset asan
# The embedded browser engine is not built for the sanitizers: its tests
# (label webengine) run in the release pass only; the preset leaves them out.
ctest --preset asan

echo "== fuzzing ${FUZZ_SECONDS:=60} s"
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz
mkdir -p build-fuzz/corpus
build-fuzz/bin/ondavia_fuzz_load -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
  -max_len=8192 -print_final_stats=1 build-fuzz/corpus fuzz/corpus 2>&1 | tail -n 12

echo "== all tests passed"
