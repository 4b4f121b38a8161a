#!/usr/bin/env bash
# Start-up benchmark: the time from starting the program to the X server mapping its window,
# for the application and, in the same run, for a bare Qt Widgets window of the same size
# (bench/BareWindow.cpp). Runs alternate between the two; each application run gets a fresh data
# folder (HOME and XDG folders in a temporary folder) and an unreachable API host.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (default build/rel, 10 runs each)
#
# BUILD_DIR is a Release build configured with -DQV_BUILD_BENCH=ON -DQV_BUILD_TESTS=ON.
# Needs Xvfb; without a D-Bus session it makes a private one with an unlocked keyring, so that
# the keychain is read over D-Bus as on a desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build/rel}"
RUNS="${2:-10}"

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- bash scripts/with-keyring bash bench/startup.sh "$BUILD" "$RUNS"
fi

APP="$BUILD/bin/quorvane"
BARE="$BUILD/bench/BareWindow"
WAIT="$BUILD/bench/StartupWait"
for program in "$APP" "$BARE" "$WAIT"; do
  [ -x "$program" ] || { echo "missing $program: build the targets quorvane, BareWindow and StartupWait" >&2; exit 1; }
done

WORK="$(mktemp -d)"
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb tells the display it took on the descriptor it is given.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 640x1136x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.05
done
[ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"
export QT_QPA_PLATFORM=xcb QT_MEDIA_BACKEND=gstreamer
unset WAYLAND_DISPLAY

# One timed start in a fresh home; prints the milliseconds.
timed_start() {
  local home
  home="$(mktemp -d "$WORK/home.XXXXXX")"
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" "$WAIT" 10000 "$@"
  rm -rf "$home"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One start of each before timing: the files are in the page cache for both alike.
timed_start "$BARE" >/dev/null
timed_start "$APP" --api-host 127.0.0.1:1 >/dev/null

: >"$WORK/bare" ; : >"$WORK/app"
for i in $(seq 1 "$RUNS"); do
  timed_start "$BARE" >>"$WORK/bare"
  timed_start "$APP" --api-host 127.0.0.1:1 >>"$WORK/app"
done

BARE_MS="$(median <"$WORK/bare")"
APP_MS="$(median <"$WORK/app")"
echo "bare window  ms: $(tr '\n' ' ' <"$WORK/bare")"
echo "application  ms: $(tr '\n' ' ' <"$WORK/app")"
echo "median: bare ${BARE_MS} ms, application ${APP_MS} ms, ratio $(awk -v a="$APP_MS" -v b="$BARE_MS" 'BEGIN { printf "%.2f", a / b }')"
echo "load: $(uptime)"
