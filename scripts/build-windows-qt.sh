#!/usr/bin/env bash
# Builds Qt's base (Core, Gui, Widgets, PrintSupport, Network, Test) and
# QCustomPlot for 64-bit Windows from Debian's source packages, with Debian's
# MinGW-w64 (POSIX threads) and Debian's host Qt as the host tools. The result
# is kept in a cache outside the work tree, keyed by the Qt version, the
# options and our patch, and is rebuilt only when missing:
#
#   ${ONDAVIA_CACHE:-${XDG_CACHE_HOME:-~/.cache}/ondavia}/qt-<version>-mingw64-<key>/
#
# It prints the folder on its last line. About 20 minutes on 2 cores the
# first time; nothing afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-2}
QT_VERSION=6.4.2
CACHE=${ONDAVIA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ondavia}
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
PATCH=$ROOT/cmake/windows/qtbase-no-wintab.patch

# Only what the viewer and its tests use. OpenGL is off (the windows paint
# with the raster engine); INPUT_opengl=no as well, otherwise the Windows
# platform plugin still asks for dynamic OpenGL. TLS is the system's
# (Schannel): no OpenSSL to ship.
QT_OPTIONS=(-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON
  -DFEATURE_testlib=ON -DFEATURE_printsupport=ON -DFEATURE_network=ON -DFEATURE_widgets=ON)
# RECIPE counts changes to how this script builds (raise it when the steps
# below change what gets installed).
RECIPE=1
KEY=$( { echo "$QT_VERSION $RECIPE"; printf '%s\n' "${QT_OPTIONS[@]}"; cat "$PATCH" "$TOOLCHAIN"; } \
  | sha256sum | cut -c1-12)
PREFIX=$CACHE/qt-$QT_VERSION-mingw64-$KEY

if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

for p in g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools cmake ninja-build dpkg-dev xz-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
      g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools cmake ninja-build dpkg-dev xz-utils
    break
  }
done

# An interrupted build resumes in its work folder.
WORK=${ONDAVIA_QT_WORK:-$CACHE/work-$KEY}
SRC=$WORK/qtbase-everywhere-src-$QT_VERSION
rm -rf "$PREFIX"
PATCH_SUM=$(sha256sum < "$PATCH")
if [ "$(cat "$WORK/sources.done" 2> /dev/null)" != "$PATCH_SUM" ]; then
  rm -rf "$WORK"
  mkdir -p "$WORK/apt/lists/partial" "$WORK/apt/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    > "$WORK/apt/sources.list"
  APTOPT=(-o Dir::Etc::SourceList="$WORK/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
          -o Dir::State::Lists="$WORK/apt/lists" -o Dir::Cache="$WORK/apt/cache" -o Debug::NoLocking=1
          -o APT::Sandbox::User=root)
  apt-get -qq "${APTOPT[@]}" update
  (cd "$WORK" && apt-get -qq "${APTOPT[@]}" source --download-only qt6-base qcustomplot)
  tar -xJf "$WORK"/qt6-base_"$QT_VERSION"+dfsg.orig.tar.xz -C "$WORK"
  # Debian's source leaves out the legacy Wacom tablet headers; the Windows
  # platform plugin then builds without that code (pen input through
  # Windows Ink is not affected).
  patch -d "$SRC" -p1 -s < "$PATCH"
  echo "$PATCH_SUM" > "$WORK/sources.done"
fi

echo "== Qt $QT_VERSION for Windows (into $PREFIX)" >&2
start=$(date +%s)
cmake -S "$SRC" -B "$WORK/qt-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${QT_OPTIONS[@]}" > "$WORK/qt-configure.log" 2>&1 || { tail -n 40 "$WORK/qt-configure.log" >&2; exit 1; }
ninja -C "$WORK/qt-build" -j "$JOBS" > "$WORK/qt-build.log" 2>&1 || { grep -B2 -A20 "FAILED" "$WORK/qt-build.log" | head -n 60 >&2; exit 1; }
ninja -C "$WORK/qt-build" install > /dev/null
echo "Qt built in $(( $(date +%s) - start )) s" >&2

echo "== QCustomPlot for Windows" >&2
rm -rf "$WORK/qcp" "$WORK/qcp-debian" "$WORK/qcp-build"
mkdir -p "$WORK/qcp"
tar -xzf "$WORK"/qcustomplot_*.orig.tar.gz -C "$WORK/qcp" --strip-components=1
QCP_SRC=$(dirname "$(find "$WORK/qcp" -name qcustomplot.cpp | head -n 1)")
# Debian's own change that lets the header build with Qt 6 (its Linux
# package carries it too).
mkdir -p "$WORK/qcp-debian"
tar -xJf "$WORK"/qcustomplot_*.debian.tar.xz -C "$WORK/qcp-debian"
patch -d "$QCP_SRC" -p1 -s < "$WORK/qcp-debian/debian/patches/02_fix_header_build.patch"
mkdir -p "$WORK/qcp-build"
cat > "$WORK/qcp-build/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(QCustomPlotQt6 LANGUAGES CXX)
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
set(CMAKE_AUTOMOC ON)
add_library(QCustomPlotQt6 SHARED ${QCP_SRC}/qcustomplot.cpp ${QCP_SRC}/qcustomplot.h)
target_compile_definitions(QCustomPlotQt6 PRIVATE QCUSTOMPLOT_COMPILE_LIBRARY
                           INTERFACE QCUSTOMPLOT_USE_LIBRARY)
target_link_libraries(QCustomPlotQt6 PUBLIC Qt6::Widgets Qt6::PrintSupport)
target_include_directories(QCustomPlotQt6 INTERFACE $<INSTALL_INTERFACE:include>)
set_target_properties(QCustomPlotQt6 PROPERTIES OUTPUT_NAME qcustomplot-qt6)
install(TARGETS QCustomPlotQt6 EXPORT QCustomPlotQt6Targets RUNTIME DESTINATION bin
        ARCHIVE DESTINATION lib LIBRARY DESTINATION lib)
install(FILES ${QCP_SRC}/qcustomplot.h DESTINATION include)
install(EXPORT QCustomPlotQt6Targets NAMESPACE QCustomPlotQt6:: DESTINATION lib/cmake/QCustomPlotQt6)
file(WRITE ${CMAKE_BINARY_DIR}/QCustomPlotQt6Config.cmake
     "include(CMakeFindDependencyMacro)\nfind_dependency(Qt6 COMPONENTS Widgets PrintSupport)\n"
     "include(\${CMAKE_CURRENT_LIST_DIR}/QCustomPlotQt6Targets.cmake)\n")
install(FILES ${CMAKE_BINARY_DIR}/QCustomPlotQt6Config.cmake DESTINATION lib/cmake/QCustomPlotQt6)
CMAKE
# The toolchain looks for Windows packages under the folders this names.
ONDAVIA_WINDOWS_DEPS=$PREFIX cmake -S "$WORK/qcp-build" -B "$WORK/qcp-build/out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DQCP_SRC="$QCP_SRC" \
  > "$WORK/qcp.log" 2>&1 || { tail -n 30 "$WORK/qcp.log" >&2; exit 1; }
ninja -C "$WORK/qcp-build/out" install >> "$WORK/qcp.log" 2>&1 || { tail -n 30 "$WORK/qcp.log" >&2; exit 1; }

touch "$PREFIX/.complete"
rm -rf "$WORK"
echo "$PREFIX"
