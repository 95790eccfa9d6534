#!/bin/sh
# Runs a test program on a desktop of its own, as a user's program meets one: a virtual X server
# (Xvfb, on a display number no other server holds), a session bus and the accessibility bus
# on it, the toolkit's accessibility bridge switched on. Keys, clicks, the clipboard and the
# selection of the tests go through that server, so two programs run at once never share one.
# Everything started here is ended here, newest first; the program's exit status is the script's.
#   tests/desktop/on-xvfb.sh PROGRAM [ARGUMENT...]
set -u
for tool in Xvfb dbus-run-session; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "on-xvfb: $tool is not installed (scripts/dev test installs it: xvfb dbus-daemon)" >&2
    exit 1
  fi
done
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ]; then
  echo "on-xvfb: $launcher is not installed (scripts/dev test installs it: at-spi2-core)" >&2
  exit 1
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/corvex-desktop.XXXXXX")
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# The server chooses a free display and writes its number once it listens; the read waits for
# that line (or for the server's end, which closes the pipe), not for a time.
mkfifo "$run/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$run/display" >"$run/xvfb.log" 2>&1 &
xvfb=$!
display=""
read -r display <"$run/display" || true
if [ -z "$display" ]; then
  echo "on-xvfb: Xvfb did not start:" >&2
  cat "$run/xvfb.log" >&2
  exit 1
fi

mkdir -m 700 "$run/runtime"
export DISPLAY=":$display" XDG_RUNTIME_DIR="$run/runtime" QT_QPA_PLATFORM=xcb \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The accessibility bus is started before the program, as a desktop session starts it, and
# ended after it; the session bus ends with dbus-run-session.
dbus-run-session -- sh -c '
  "$0" --launch-immediately >/dev/null 2>&1 &
  bus=$!
  "$@"
  status=$?
  kill "$bus" 2>/dev/null
  wait "$bus" 2>/dev/null
  exit "$status"
' "$launcher" "$@"
