#!/usr/bin/env bash
# The Windows viewer as an office gets it, under Wine and Xvfb:
#   1. the installer (build-win/Ondavia-Setup-VERSION.exe) installs silently
#      for the user, with the program, its DLLs, plugins, fonts and samples;
#   2. the installed viewer starts on a sample file at 1366x768 and the
#      Linux viewer does the same (with the same native map): their start-up
#      times are measured and their pictures kept side by side;
#   3. ondavia-screenshot.exe and ondavia-screenshot draw the same layouts
#      (main window, detailed graph, native map with a route): the same
#      panels, texts and series in the same places (scripts/compare-layouts.py),
#      and pictures alike within a tolerance; the chart reports (PDF) of both
#      hold the same texts on the same number of pages;
#   4. the viewer ends cleanly when asked to close;
#   5. the silent uninstaller leaves no program file behind, and keeps the
#      settings file.
# Map tiles come from a loopback server, never from the internet.
# Pictures and figures land in build-win/viewer-check/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
LINUX=${LINUX_BUILD:-$ROOT/build}
OUT=$ROOT/build-win
WORK=$OUT/viewer-check
rm -rf "$WORK"
mkdir -p "$WORK/linux" "$WORK/windows" "$WORK/tiles" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export WINEPREFIX=$OUT/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
SETUP=$(ls "$OUT"/Ondavia-Setup-*.exe | head -n 1)
cmake --build "$LINUX" --target ondavia ondavia-screenshot ondavia-report samples > /dev/null

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  wineserver -k 2> /dev/null || true
}
trap cleanup EXIT

# ---- a screen and a tile server -------------------------------------------------
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done

convert -size 256x256 xc:'#e8e4d8' -stroke '#c8c0a8' -draw 'line 0,128 255,128' \
  -draw 'line 128,0 128,255' "$WORK/tiles/tile.png"
/usr/bin/python3 - "$WORK/tiles/tile.png" "$WORK/tiles/port" > "$WORK/tiles.log" 2>&1 <<'PY' &
import http.server, sys
tile = open(sys.argv[1], "rb").read()
class Tiles(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(tile)))
        self.send_header("Cache-Control", "max-age=86400")
        self.end_headers()
        self.wfile.write(tile)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Tiles)
open(sys.argv[2], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
pids+=($!)
for _ in $(seq 50); do [ -s "$WORK/tiles/port" ] && break; sleep 0.1; done
TILES="http://127.0.0.1:$(cat "$WORK/tiles/port")/{z}/{x}/{y}.png"

# ---- 1. install ------------------------------------------------------------------
echo "== install $(basename "$SETUP") ($(du -h "$SETUP" | cut -f1)) silently"
t0=$(date +%s.%N)
timeout 300 wine "$SETUP" /S
echo "installed in $(echo "$t0 $(date +%s.%N)" | awk '{printf "%.1f", $2 - $1}') s"
INST=$(find "$WINEPREFIX/drive_c/users" -maxdepth 6 -type d -path '*/AppData/Local/Programs/Ondavia' | head -n 1)
[ -n "$INST" ] || { echo "no install folder under the user's local programs folder"; exit 1; }
for f in ondavia.exe ondavia-cli.exe ondavia-report.exe uninstall.exe Qt6Core.dll Qt6Widgets.dll \
         libqcustomplot-qt6.dll libstdc++-6.dll qt.conf plugins/platforms/qwindows.dll \
         plugins/tls/qschannelbackend.dll translations/qtbase_ko.qm fonts/NanumGothicCoding.ttf \
         help/ondavia-help.html ONDAVIA.INI; do
  [ -f "$INST/$f" ] || { echo "not installed: $f"; exit 1; }
done
ls "$INST"/samples/*.TXT > /dev/null
grep -q 'SelectMap=5' "$INST/ONDAVIA.INI" || { echo "ONDAVIA.INI lacks the map default"; exit 1; }
find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/Ondavia/Ondavia.lnk' | grep -q . ||
  { echo "no Start menu entry"; exit 1; }
printf '[MAP]\r\nTileUrl=%s\r\n' "$TILES" >> "$INST/ONDAVIA.INI"

# ---- 2. the installed viewer and the Linux one on a sample ----------------------
SAMPLE=$(cd "$INST/samples" && ls ./*-S-*.TXT | head -n 1)
SAMPLE=${SAMPLE#./}
# A private copy of the Linux viewer with the same settings beside it.
LV=$WORK/linux-viewer
mkdir -p "$LV"
cp "$LINUX/bin/ondavia" "$LV/"
cp -r "$LINUX/bin/help" "$LV/" 2> /dev/null || true
printf '[PATHNAME]\r\nDataFilePath=%s/\r\n[GENERAL]\r\nGpsView=1\r\nSelectMap=5\r\n[MAP]\r\nTileUrl=%s\r\n' \
  "$LINUX/samples" "$TILES" > "$LV/ONDAVIA.INI"

window_up() {  # waits for the viewer's top window; prints the seconds taken
  local t0=$1
  for _ in $(seq 600); do
    if xwininfo -root -tree 2> /dev/null | grep -q '"Ondavia"'; then
      echo "$t0 $(date +%s.%N)" | awk '{printf "%.2f", $2 - $1}'
      return 0
    fi
    sleep 0.05
  done
  return 1
}
settle() {  # waits until two screen pictures a second apart are alike, then keeps the last
  local out=$1 prev=""
  for i in $(seq 30); do
    sleep 1
    import -window root "$out.$i.png"
    if [ -n "$prev" ] && [ "$(compare -metric AE "$prev" "$out.$i.png" null: 2>&1 || true)" = 0 ]; then
      mv "$out.$i.png" "$out"
      rm -f "$out".*.png
      return 0
    fi
    prev=$out.$i.png
  done
  mv "$prev" "$out"
  rm -f "$out".*.png
}

echo "== the viewer on $SAMPLE"
t0=$(date +%s.%N)
ONDAVIA_NATIVE_MAP=1 XDG_RUNTIME_DIR=$WORK/runtime QT_QPA_PLATFORM=xcb "$LV/ondavia" "$LINUX/samples/$SAMPLE" \
  > "$WORK/linux/viewer.log" 2>&1 &
lpid=$!
linux_start=$(window_up "$t0") || { echo "the Linux viewer showed no window"; exit 1; }
settle "$WORK/linux/viewer-1366x768.png"
kill "$lpid"
wait "$lpid" 2> /dev/null || true

t0=$(date +%s.%N)
(cd "$INST" && wine ondavia.exe "samples\\$SAMPLE" > "$WORK/windows/viewer.log" 2>&1; echo $? > "$WORK/windows/viewer.rc") &
wine_start=$(window_up "$t0") || { echo "the installed viewer showed no window under wine"; exit 1; }
settle "$WORK/windows/viewer-1366x768.png"
echo "window with the file: Linux $linux_start s, Wine $wine_start s (to the window's first showing)"

# ---- 4. it ends when asked to close ------------------------------------------------
wine taskkill /im ondavia.exe > /dev/null 2>&1 || true
for _ in $(seq 200); do [ -f "$WORK/windows/viewer.rc" ] && break; sleep 0.1; done
[ "$(cat "$WORK/windows/viewer.rc" 2> /dev/null)" = 0 ] ||
  { echo "the viewer did not end cleanly: $(cat "$WORK/windows/viewer.rc" 2> /dev/null || echo 'still running')"; exit 1; }
echo "the viewer ended cleanly"

# ---- 3. the same layouts drawn on both sides --------------------------------------
echo "== pictures and reports, Linux against Windows"
ONDAVIA_NATIVE_MAP=1 XDG_RUNTIME_DIR=$WORK/runtime QT_QPA_PLATFORM=offscreen \
  "$LINUX/bin/ondavia-screenshot" "$LINUX/samples" "$WORK/linux" > "$WORK/linux/screenshot.log" 2>&1
# On Wine's own Windows platform, drawn into the Xvfb screen.
(cd "$OUT/bin" && timeout 600 wine ondavia-screenshot.exe "$OUT/samples" \
  "$WORK/windows" > "$WORK/windows/screenshot.log" 2>&1)
PICTURES=(main-full detail main-osm)
/usr/bin/python3 "$ROOT/scripts/compare-layouts.py" "$WORK/linux" "$WORK/windows" "${PICTURES[@]}"
# Alike as pictures: both drawn grey at one small size (the two windows'
# client areas differ by their frames), they differ by less than 12 % on
# average (text drawn by two font engines, a few pixels' shift): 0.06 to
# 0.08 when they were first compared.
for p in "${PICTURES[@]}"; do
  for side in linux windows; do
    convert "$WORK/$side/$p.png" -colorspace gray -resize '342x192!' "$WORK/$side/$p.small.png"
  done
  d=$(compare -metric RMSE "$WORK/linux/$p.small.png" "$WORK/windows/$p.small.png" null: 2>&1 |
        sed -n 's/.*(\(.*\)).*/\1/p' || true)
  echo "$p: picture difference ${d:-unknown}"
  awk -v d="${d:-1}" 'BEGIN { exit !(d < 0.12) }' || { echo "$p differs too much"; exit 1; }
done

"$LINUX/bin/ondavia-report" "$LINUX/samples/$SAMPLE" -o "$WORK/linux/report.pdf" > /dev/null
(cd "$INST" && wine ondavia-report.exe "samples\\$SAMPLE" -o report.pdf > /dev/null 2>&1)
mv "$INST/report.pdf" "$WORK/windows/report.pdf"
for side in linux windows; do
  pdftotext -layout "$WORK/$side/report.pdf" "$WORK/$side/report.txt"
  pdftoppm -r 60 -png -singlefile "$WORK/$side/report.pdf" "$WORK/$side/report"
done
[ "$(pdfinfo "$WORK/linux/report.pdf" | grep Pages)" = "$(pdfinfo "$WORK/windows/report.pdf" | grep Pages)" ] ||
  { echo "the chart reports differ in pages"; exit 1; }
# Words, not spacing: the two font engines place them a little differently.
if ! diff <(tr -s ' \n' '\n\n' < "$WORK/linux/report.txt" | sed '/^$/d') \
          <(tr -s ' \n' '\n\n' < "$WORK/windows/report.txt" | sed '/^$/d') > "$WORK/report.diff"; then
  head -n 20 "$WORK/report.diff"
  echo "the chart reports differ in their texts"
  exit 1
fi
echo "chart report: same pages and texts"

# ---- 5. uninstall --------------------------------------------------------------------
echo "== uninstall silently"
wine "$INST/uninstall.exe" /S
# The uninstaller runs from a copy of itself and returns at once: wait for it.
for _ in $(seq 300); do [ -f "$INST/uninstall.exe" ] || [ ! -d "$INST" ] || break; sleep 0.1; done
for _ in $(seq 300); do [ -f "$INST/uninstall.exe" ] && sleep 0.1 || break; done
wineserver -w
left=$(cd "$INST" 2> /dev/null && find . -type f ! -name ONDAVIA.INI | sort || true)
if [ -n "$left" ]; then
  echo "left behind by the uninstaller:"
  echo "$left"
  exit 1
fi
[ -f "$INST/ONDAVIA.INI" ] || { echo "the uninstaller removed the settings file"; exit 1; }
echo "uninstalled: no program file left, the settings file kept"
