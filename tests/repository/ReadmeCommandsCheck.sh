#!/usr/bin/env bash
# Every command the README gives (scripts/…, as the reader types it) runs as written on a fresh
# clone: the file is there, starts with an interpreter line, parses, and is executable in the
# repository itself (git's mode 100755), not only on the machine that last touched it.
set -uo pipefail
SRC="$1"
cd "$SRC" || exit 1

mapfile -t commands < <(grep -oE '`(scripts|\.ci)/[A-Za-z0-9_.-]+' README.md | tr -d '`' | sort -u)
if [ ${#commands[@]} -eq 0 ]; then
  echo "README.md names no command under scripts/"
  exit 1
fi
in_git=0
git rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=1

failed=0
for cmd in "${commands[@]}" .ci/run; do
  if [ ! -f "$cmd" ]; then
    echo "$cmd: named by the README but missing"; failed=1; continue
  fi
  head -n1 "$cmd" | grep -q '^#!' || { echo "$cmd: no interpreter line"; failed=1; }
  bash -n "$cmd" || { echo "$cmd: does not parse"; failed=1; }
  if [ $in_git -eq 1 ]; then
    mode=$(git ls-files -s -- "$cmd" | awk '{print $1}')
    if [ "$mode" != 100755 ]; then
      echo "$cmd: stored with mode ${mode:-untracked}, not 100755 (git update-index --chmod=+x $cmd)"; failed=1
    fi
  elif [ ! -x "$cmd" ]; then
    echo "$cmd: not executable"; failed=1
  fi
done
[ $failed -eq 0 ] && echo "checked: ${commands[*]} .ci/run"
exit $failed
