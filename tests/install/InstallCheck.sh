#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the installed tree elsewhere, and runs the
# program there up to its first frame.
#   InstallCheck.sh CMAKE BUILD_DIR
set -euo pipefail
CMAKE="$1"
BUILD="$2"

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

for file in bin/quorvane share/applications/quorvane.desktop share/icons/hicolor/128x128/apps/quorvane.png; do
  [ -f "$PREFIX/$file" ] || fail "$file is not installed"
done
[ ! -e "$PREFIX/lib/quorvane" ] || fail "a plugin folder is installed"
grep -qx "Exec=quorvane" "$PREFIX/share/applications/quorvane.desktop" || fail "the desktop entry does not start quorvane"
grep -qx "Icon=quorvane" "$PREFIX/share/applications/quorvane.desktop" || fail "the desktop entry names another icon"
# The installed program never looks for libraries in the build tree.
if readelf -d "$PREFIX/bin/quorvane" | grep -E 'R(UN)?PATH' >&2; then
  fail "the installed program looks for libraries outside the system's folders"
fi

# The program, in a fresh home against an unreachable server, until its first frame (the start-up
# trace's "initializeApp scheduled"); then it is stopped.
HOME_DIR="$WORK/home"
mkdir -p "$HOME_DIR/.config" "$HOME_DIR/.local/share" "$HOME_DIR/.cache"
mkfifo "$WORK/out"
HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
  XDG_CACHE_HOME="$HOME_DIR/.cache" QT_LOGGING_RULES="qv.startup.debug=true" \
  "$PREFIX/bin/quorvane" --api-host 127.0.0.1:1 >"$WORK/out" 2>&1 &
APP_PID=$!
framed=""
while IFS= read -r -t 300 line; do
  echo "$line" >>"$WORK/app.log"
  case "$line" in
    *"initializeApp scheduled"*) framed=1; break ;;
  esac
done <"$WORK/out"
if [ -z "$framed" ]; then
  cat "$WORK/app.log" >&2 2>/dev/null || true
  fail "the installed program showed no first frame"
fi
echo "install check: passed"
