#!/usr/bin/env bash
# Builds the Debian package of an optimised build folder and has lintian judge it as a packager
# would: any tag fails. Skips (exit 77) where lintian or the packaging tools are missing.
#   tests/package/lintian.sh BUILD_FOLDER
set -uo pipefail
build=$1
for tool in lintian cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (apt-get install lintian dpkg-dev)"
    exit 77
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  echo "FAILED: the package could not be built"
  exit 1
fi
package=$(ls "$out"/*.deb)
# Judged as a distribution takes a package: any tag fails, down to information and pedantic
# ones; the few the package explains away are in its own overrides file.
lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$package" 2>/dev/null
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAILED: lintian reports tags on $(basename "$package")"
  exit 1
fi
echo "lintian: no tags on $(basename "$package")"
