#!/usr/bin/env bash
# Cross-builds Ondavia for 64-bit Windows into build-win/, with Debian's
# MinGW-w64 and Wine:
#
#   scripts/build-windows.sh               the viewer, the tools, the tests and
#                                          the installer build-win/Ondavia-Setup-VERSION.exe
#   scripts/build-windows.sh TARGET...     only those ninja targets
#
# Qt's base and QCustomPlot come from Debian's source packages, built once
# into a cache outside the tree (scripts/build-windows-qt.sh). Everything
# else it fetches or makes stays inside build-win/: the Windows builds of
# GoogleTest (from Debian's source package) and libxlsxwriter (from Debian's
# source package, fetched with a private apt list), and the Wine prefix.
# The programs in build-win/bin/ find their DLLs, plugins, translations and
# fonts beside them, as they are installed.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-win
DEPS=$OUT/deps
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=${JOBS:-2}

PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 googletest cmake ninja-build
          pkg-config dpkg-dev nsis fonts-nanum qt6-translations-l10n qt6-base-dev qt6-base-dev-tools
          xvfb x11-utils imagemagick poppler-utils)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$OUT" "$DEPS"
export ONDAVIA_WINDOWS_DEPS=$DEPS
export WINEPREFIX=$OUT/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== wine prefix"
  timeout 300 wineboot -i > "$OUT/wineboot.log" 2>&1 || { tail "$OUT/wineboot.log"; exit 1; }
fi

cross_cmake() {  # source build-dir [options...]
  local src=$1 bin=$2
  shift 2
  cmake -S "$src" -B "$bin" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$DEPS" "$@" > "$bin.log" 2>&1 || { tail -n 30 "$bin.log"; exit 1; }
}

if [ ! -f "$DEPS/lib/libgtest.a" ]; then
  echo "== GoogleTest for Windows"
  cross_cmake /usr/src/googletest "$OUT/googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  cmake --build "$OUT/googletest" -j "$JOBS" --target install > /dev/null
fi

if [ ! -f "$DEPS/lib/libxlsxwriter.a" ]; then
  echo "== libxlsxwriter for Windows"
  APT="$OUT/apt"
  mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/src"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    > "$APT/sources.list"
  APTOPT=(-o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts=/nonexistent
          -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" -o Debug::NoLocking=1
          -o APT::Sandbox::User=root)
  apt-get -qq "${APTOPT[@]}" update
  (cd "$APT" && apt-get -qq "${APTOPT[@]}" source --download-only libxlsxwriter)
  rm -rf "$APT/src/xlsx" && mkdir -p "$APT/src/xlsx"
  tar -xzf "$APT"/libxlsxwriter_*.orig.tar.gz -C "$APT/src/xlsx" --strip-components=1
  XLSX=$APT/src/xlsx
  # The library's MinGW build opens files with the narrow C runtime (the ANSI
  # code page); its MSVC build takes UTF-8 names and opens them as UTF-16.
  # The program hands it UTF-8 names, so the MinGW build gets the MSVC path.
  sed -i '/^#ifdef __MINGW32__$/{N;N;/#undef _WIN32\n#endif/d}' "$XLSX/src/packager.c" "$XLSX/src/utility.c"
  sed -i 's/^    if(MSVC)$/    if(WIN32)/' "$XLSX/CMakeLists.txt"
  cross_cmake "$XLSX" "$OUT/xlsxwriter" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  cmake --build "$OUT/xlsxwriter" -j "$JOBS" --target install > /dev/null
fi
# The library and zlib it needs (core/CMakeLists takes their archives).
mkdir -p "$DEPS/lib/pkgconfig"
cat > "$DEPS/lib/pkgconfig/xlsxwriter.pc" <<PC
prefix=$DEPS
Name: xlsxwriter
Description: libxlsxwriter built for Windows
Version: 1.1.4
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lxlsxwriter -lz
PC

QT=$("$ROOT/scripts/build-windows-qt.sh" | tail -n 1)

# The toolchain looks for Windows packages under these folders.
export ONDAVIA_WINDOWS_DEPS="$DEPS;$QT"
echo "== configure build-win"
PKG_CONFIG_LIBDIR=$DEPS/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=/ \
cmake -S "$ROOT" -B "$OUT" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$DEPS;$QT" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DONDAVIA_WERROR=ON -DONDAVIA_BUILD_GUI=ON -DONDAVIA_WEBENGINE=OFF -DONDAVIA_BUILD_BENCH=OFF \
  > "$OUT/configure.log" 2>&1 || { tail -n 30 "$OUT/configure.log"; exit 1; }
echo "== build build-win"
INSTALLER=0
if [ $# -eq 0 ]; then
  INSTALLER=1
  set -- all
fi
ninja -C "$OUT" -j "$JOBS" "$@"

# ---- what the Qt programs need beside them ------------------------------------
BIN=$OUT/bin
RUNTIME_DIRS=("$QT/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
              /usr/x86_64-w64-mingw32/lib "$DEPS/bin")
PLUGINS=(platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
         tls/qschannelbackend.dll tls/qcertonlybackend.dll)
FONTS=(NanumGothic.ttf NanumGothicBold.ttf NanumGothicCoding.ttf NanumGothicCodingBold.ttf)

# Copies into folder $1 every DLL the given files need, and what those need,
# from the Qt and MinGW folders; the system's own DLLs are not found there
# and are left to Windows.
copy_dlls() {
  local dest=$1
  shift
  local queue=("$@") file dll dir
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for dll in $(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ {print $3}'); do
      [ -f "$dest/$dll" ] && continue
      for dir in "${RUNTIME_DIRS[@]}"; do
        if [ -f "$dir/$dll" ]; then
          cp "$dir/$dll" "$dest/$dll"
          queue+=("$dest/$dll")
          break
        fi
      done
    done
  done
}

# Plugins, the folders Qt looks in (qt.conf), Qt's Korean texts, the fonts
# and the DLLs of all of them, into folder $1 beside the programs given.
deploy_runtime() {
  local dest=$1
  shift
  local programs=("$@") p
  for p in "${PLUGINS[@]}"; do
    mkdir -p "$dest/plugins/$(dirname "$p")"
    cp "$QT/plugins/$p" "$dest/plugins/$p"
    programs+=("$dest/plugins/$p")
  done
  copy_dlls "$dest" "${programs[@]}"
  # Libraries=. makes the offscreen platform (the tests') find the fonts
  # folder as lib/fonts would be found.
  printf '[Paths]\r\nPrefix=.\r\nLibraries=.\r\nPlugins=plugins\r\nTranslations=translations\r\n' > "$dest/qt.conf"
  mkdir -p "$dest/translations" "$dest/fonts"
  cp /usr/share/qt6/translations/qtbase_ko.qm "$dest/translations/"
  for p in "${FONTS[@]}"; do cp /usr/share/fonts/truetype/nanum/"$p" "$dest/fonts/"; done
}

mapfile -t qt_programs < <(find "$BIN" -maxdepth 1 -name '*.exe')
deploy_runtime "$BIN" "${qt_programs[@]}"
[ "$INSTALLER" -eq 1 ] || exit 0

# ---- the installer ------------------------------------------------------------
echo "== installer"
VERSION=$(sed -n 's/^project(Ondavia VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
STAGE=$OUT/stage
rm -rf "$STAGE"
mkdir -p "$STAGE/help" "$STAGE/samples" "$STAGE/licenses"
for exe in ondavia.exe ondavia-cli.exe ondavia-report.exe; do cp "$BIN/$exe" "$STAGE/"; done
deploy_runtime "$STAGE" "$STAGE"/*.exe
cp "$BIN/help/ondavia-help.html" "$STAGE/help/"
cp "$OUT"/samples/*.TXT "$STAGE/samples/"
for pkg in qt6-base-dev libqcustomplot-dev fonts-nanum libxlsxwriter-dev libstdc++6 zlib1g; do
  [ -f "/usr/share/doc/$pkg/copyright" ] && cp "/usr/share/doc/$pkg/copyright" "$STAGE/licenses/$pkg.txt"
done
find "$STAGE" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

# What to install, and exactly what the uninstaller removes again.
NSI=$OUT/nsis
rm -rf "$NSI" && mkdir -p "$NSI"
cp "$ROOT/packaging/windows/ondavia.nsi" "$NSI/"
(
  cd "$STAGE"
  find . -type d | sort | while read -r d; do
    rel=${d#./}
    if [ "$d" = . ]; then echo 'SetOutPath "$INSTDIR"'; else echo "SetOutPath \"\$INSTDIR\\${rel//\//\\}\""; fi
    find "$d" -maxdepth 1 -type f | sort | while read -r f; do echo "File \"$STAGE/${f#./}\""; done
  done > "$NSI/files.nsh"
  find . -type f | sort | while read -r f; do
    rel=${f#./}; echo "Delete \"\$INSTDIR\\${rel//\//\\}\""
  done > "$NSI/unfiles.nsh"
  find . -mindepth 1 -type d | sort -r | while read -r d; do
    rel=${d#./}; echo "RMDir \"\$INSTDIR\\${rel//\//\\}\""
  done >> "$NSI/unfiles.nsh"
)
SETUP=$OUT/Ondavia-Setup-$VERSION.exe
makensis -V2 -DVERSION="$VERSION" -DSTAGE="$STAGE" -DOUTFILE="$SETUP" "$NSI/ondavia.nsi"
echo "installer: $SETUP ($(du -h "$SETUP" | cut -f1))"
