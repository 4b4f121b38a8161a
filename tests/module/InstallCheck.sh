#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the installed tree elsewhere, and runs it
# there: the program up to its first frame, a track through the installed media plugin and
# requests through the installed network plugin (the plugins' checks, copied beside the installed
# program, load the plugins from there as the program does).
#   InstallCheck.sh CMAKE BUILD_DIR MEDIA_PLUGIN_CHECK NETWORK_PLUGIN_CHECK
set -euo pipefail
CMAKE="$1"
BUILD="$2"
CHECK="$3"
NET_CHECK="$4"

WORK="$(mktemp -d)"
APP_PID=""
cleanup() {
  if [ -n "$APP_PID" ]; then
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "install check: $*" >&2
  exit 1
}

"$CMAKE" --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" || { cat "$WORK/install.log" >&2; fail "the install failed"; }
# The tree runs from anywhere, not only where it was installed.
mv "$WORK/prefix" "$WORK/moved"
PREFIX="$WORK/moved"

for file in bin/quorvane lib/quorvane/plugins/libquorvane-media.so lib/quorvane/plugins/libquorvane-net.so \
            share/applications/quorvane.desktop \
            share/icons/hicolor/128x128/apps/quorvane.png; do
  [ -f "$PREFIX/$file" ] || fail "$file is not installed"
done
ls "$PREFIX"/lib/libquorvane-platform.so.* >/dev/null 2>&1 || fail "the platform library is not installed"
grep -qx "Exec=quorvane" "$PREFIX/share/applications/quorvane.desktop" || fail "the desktop entry does not start quorvane"
grep -qx "Icon=quorvane" "$PREFIX/share/applications/quorvane.desktop" || fail "the desktop entry names another icon"
# What was installed finds its libraries relative to itself, never in the build tree.
for binary in "$PREFIX/bin/quorvane" "$PREFIX"/lib/libquorvane-platform.so.* "$PREFIX"/lib/quorvane/plugins/*.so; do
  if readelf -d "$binary" | grep -E 'R(UN)?PATH' | grep -v '\[\$ORIGIN[^:]*\]' >&2; then
    fail "$(basename "$binary") looks for libraries outside the installed tree"
  fi
done

# The program, in a fresh home against an unreachable server, until its first frame (the start-up
# trace's "initializeApp scheduled") and, after it, the network plugin's loading; then it is
# stopped.
HOME_DIR="$WORK/home"
mkdir -p "$HOME_DIR/.config" "$HOME_DIR/.local/share" "$HOME_DIR/.cache"
mkfifo "$WORK/out"
HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
  XDG_CACHE_HOME="$HOME_DIR/.cache" QT_LOGGING_RULES="qv.startup.debug=true" \
  "$PREFIX/bin/quorvane" --api-host 127.0.0.1:1 >"$WORK/out" 2>&1 &
APP_PID=$!
framed=""
networked=""
while IFS= read -r -t 300 line; do
  echo "$line" >>"$WORK/app.log"
  case "$line" in
    *"initializeApp scheduled"*) framed=1 ;;
    *"libquorvane-net.so loaded"*) networked=1; break ;;
  esac
done <"$WORK/out"
if [ -z "$framed" ] || [ -z "$networked" ]; then
  cat "$WORK/app.log" >&2 2>/dev/null || true
  [ -n "$framed" ] || fail "the installed program showed no first frame before it loaded the network plugin"
  fail "the installed program did not load its network plugin"
fi
kill "$APP_PID" 2>/dev/null || true
wait "$APP_PID" 2>/dev/null || true
APP_PID=""

cp "$CHECK" "$NET_CHECK" "$PREFIX/bin/"
"$PREFIX/bin/$(basename "$CHECK")" || fail "the installed media plugin does not play"
"$PREFIX/bin/$(basename "$NET_CHECK")" || fail "the installed network plugin does not fetch"
echo "install check: passed"
