#!/usr/bin/env bash
# The worked example of the README: the cone over a square, solved through the
# Octave module and, when it was built, the command-line tool.
# Usage: scripts/demo.sh BUILD_DIR
set -euo pipefail
if (($# != 1)); then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
ran=0

if [[ -f "$build/gateway/vorlithmx.mex" ]] && command -v octave-cli > /dev/null; then
  echo "== In GNU Octave: [R, L, V, E, nr, ne] = vorlithmx(A, [], 1)"
  echo
  OPENBLAS_NUM_THREADS=1 octave-cli --no-gui --norc --no-history -q --eval \
    "addpath('$build/gateway'); run('$root/examples/worked_example.m')"
  ran=1
else
  echo "(no Octave module in $build/gateway, or no octave-cli: skipping the Octave part)"
fi

if [[ -x "$build/cli/vorlith" ]]; then
  echo
  echo "== From the shell: vorlith --plain --edges, the same four inequalities on standard input"
  echo "   (each output row is a ray; the edges follow, numbered as the tool prints them)"
  echo
  printf '%s\n' '-1 0 1' '1 0 1' '0 -1 1' '0 1 1' | "$build/cli/vorlith" --plain --edges
  ran=1
fi

if ((ran == 0)); then
  echo "demo: nothing to run; build first (make, or cmake --build $1)" >&2
  exit 1
fi
