#!/bin/sh
# The build's tool runner and a program another process still holds open for
# writing (as a job forked while the linker wrote it does): run directly it
# fails with "Text file busy"; through the runner it runs once the writer lets go.
#   textFileBusy.sh <cmake> <FvRunTool.cmake>
set -eu
cmake="$1"
runner="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp /bin/true "$dir/tool"
( exec 3>>"$dir/tool"; : > "$dir/open"; sleep 1 ) &
while [ ! -e "$dir/open" ]; do sleep 0.05; done
if "$dir/tool" 2>/dev/null; then
  echo "textFileBusy: the held program ran directly" >&2
  exit 1
fi
"$cmake" -P "$runner" -- "$dir/tool"
wait
