#!/usr/bin/env bash
# The Windows build under Wine: cross-builds everything with its installer
# (scripts/build-windows.sh), runs the core tests, compares ondavia-cli.exe
# with the Linux ondavia-cli byte for byte (output, errors and exit code) for
# list, info, rows, table and every check on the samples and on a generated
# full day, runs the window tests that need no web engine and no printer
# queue, then installs the viewer silently, starts it on a sample under
# Xvfb, compares its pictures and its chart report with the Linux ones,
# closes it and uninstalls it (scripts/test-windows-viewer.sh). The Linux
# tree is build/ (the release tree) unless LINUX_BUILD names another.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
LINUX=${LINUX_BUILD:-$ROOT/build}
OUT=$ROOT/build-win

echo "== windows build"
./scripts/build-windows.sh
cmake --build "$LINUX" --target ondavia-cli ondavia-dayfile samples > /dev/null

export WINEPREFIX=$OUT/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

echo "== core tests under wine"
(cd "$OUT" && timeout 900 wine bin/ondavia_core_tests.exe --gtest_brief=1)

echo "== ondavia-cli.exe against ondavia-cli"
WORK=$OUT/compare
rm -rf "$WORK" && mkdir -p "$WORK/in" "$WORK/linux" "$WORK/windows"
cp "$LINUX"/samples/*.TXT "$WORK/in/"
"$LINUX/bin/ondavia-dayfile" "$WORK/in"
cd "$WORK"
# Every run gets the same arguments, with paths relative to the work folder,
# so that names echoed in messages match too.
# A folder named in Hangul, as Korean offices name theirs.
mkdir -p in/운행기록
cp in/*-S-*.TXT in/운행기록/
runs=("list in" "list in/운행기록" "check in/운행기록 --all")
for f in in/*.TXT; do
  runs+=("info $f" "rows $f" "table $f")
  for n in 1 2 3 4 5 6 7 8 9 10; do runs+=("check $f --search $n"); done
done
i=0
for run in "${runs[@]}"; do
  i=$((i + 1))
  # shellcheck disable=SC2086
  { "$LINUX/bin/ondavia-cli" $run > "linux/$i.out" 2> "linux/$i.err"; echo $? > "linux/$i.rc"; } || true
  # A run that Wine itself drops (its server connection reset) is tried
  # again, up to twice; the program's own output is never retried away.
  for _ in 1 2 3; do
    # shellcheck disable=SC2086
    { wine "$OUT/bin/ondavia-cli.exe" $run > "windows/$i.out" 2> "windows/$i.err"; echo $? > "windows/$i.rc"; } || true
    grep -q '^wine client error' "windows/$i.err" || break
  done
  echo "$run" > "linux/$i.run"
done
if ! diff -r -q -x '*.run' linux windows > diff.txt; then
  while read -r _ a _ _ _; do
    n=$(basename "$a"); echo "differs: $(cat "linux/${n%.*}.run") ($n)"
  done < diff.txt
  exit 1
fi
echo "${#runs[@]} runs identical"

echo "== info on a full day: linux and wine"
day=in/20261210-FULLDAY1-S-01-ABCDEFG.TXT
time_of() {  # seconds for the best of three runs
  local best=""
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s.%N); "$@" > /dev/null; t1=$(date +%s.%N)
    best=$(echo "$t0 $t1 ${best:-999}" | awk '{d=$2-$1; print (d<$3)?d:$3}')
  done
  echo "$best"
}
echo "linux: $(time_of "$LINUX/bin/ondavia-cli" info "$day") s   wine: $(time_of wine "$OUT/bin/ondavia-cli.exe" info "$day") s"

cd "$ROOT"
echo "== window tests under wine"
# Offscreen, as on Linux; the map tests that start a browser engine and the
# report tests that print through a local queue stay on Linux, and so do
# the functions tests/gui/wine-skip.txt names.
WINDOW_TESTS=$(cd "$OUT/bin" && ls gui_*_test.exe | sed 's/^gui_\(.*\)\.exe$/\1/' | grep -v -x -e mapview_test -e report_test)
for t in $WINDOW_TESTS; do
  start=$(date +%s)
  skip=$(awk -v t="$t" '$1 == t { print $2 }' tests/gui/wine-skip.txt)
  functions=()
  if [ -n "$skip" ]; then
    mapfile -t functions < <(cd "$OUT/bin" && wine "gui_$t.exe" -platform offscreen -functions 2> /dev/null | tr -d '()\r' |
                               grep -v -x -F "$skip")
  fi
  # Wine does not hand QT_QPA_PLATFORM on: the platform is an argument.
  if ! (cd "$OUT/bin" && ONDAVIA_SAMPLES="$OUT/samples" \
        timeout 600 wine "gui_$t.exe" -platform offscreen "${functions[@]}" -o "gui_$t.txt,txt" \
        > /dev/null 2>&1); then
    grep -E -A3 "^FAIL" "$OUT/bin/gui_$t.txt" || tail -n 30 "$OUT/bin/gui_$t.txt"
    echo "window test $t FAILED under wine"
    exit 1
  fi
  echo "$t: $(grep -E '^Totals' "$OUT/bin/gui_$t.txt") ($(( $(date +%s) - start )) s)"
done

./scripts/test-windows-viewer.sh
