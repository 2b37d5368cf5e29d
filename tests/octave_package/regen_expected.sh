#!/usr/bin/env bash
# Computes the expected answers of the Octave package's tests once, with lrs
# (Debian lrslib): expected/NAME.lrs is lrs's output for problems/NAME (the
# vertices and rays of an H-representation, the facets and affine hull of a
# V-representation), and expected/NAME.redund, for H-representations, the
# rows that lrs's redund finds redundant, one line of 1-based row numbers.
# Run from anywhere; the files are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/problems"
for problem in *.ine *.ext; do
  # Only the representation itself: lrs's comment lines name its build and timing.
  lrs "$problem" | sed -n '/^linearity/p;/^begin/,/^end/p' | sed 's/^\*\*\*\*\*/*****/' \
    >"$here/expected/$problem.lrs"
  if [[ "$problem" == *.ine ]]; then
    redund "$problem" | awk '/redundant row\(s\) found:/ { getline; print; found = 1 }
                             END { if (!found) print "" }' | sed 's/^ *//; s/ *$//' \
      >"$here/expected/$problem.redund"
  fi
done
