#!/usr/bin/env bash
# Writes a picture of every window of the program into a folder, so anyone can look at the
# whole program in a minute. The windows and their states are those of the layout check in
# the test command (tests/app/shell/WindowLayout_test.cpp); the pictures are taken offscreen.
#
#   tools/gallery.sh [folder]      default folder: build/gallery
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-build/gallery}
case "$out" in /*) ;; *) out=$root/$out ;; esac

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
if [ ! -f build/test/build.ninja ]; then
  cmake --preset test >/dev/null
fi
cmake --build --preset test --target app_gui_tests -- -l "$(nproc)"

rm -rf "$out"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen CORVEX_GALLERY_DIR=$out \
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  build/test/tests/app_gui_tests --gtest_filter='WindowLayout.*' --gtest_brief=1 || true
count=$(find "$out" -name '*.png' | wc -l)
echo "$count pictures in $out"
[ "$count" -gt 0 ]
