#!/usr/bin/env bash
# Runs one Octave test function against the built module.
# Usage: run_octave_test.sh OCTAVE MODULE_DIR TEST_DIR TEST [--address-limit KB] [--banner]
#                           [--interrupt-after SECONDS]
#   --address-limit KB  run Octave with its address space limited to KB kilobytes
#   --banner            also check that the text the test writes between the lines
#                       "<<banner" and "banner>>" is the 17 x 73 banner
#   --interrupt-after S send Octave SIGINT, as Ctrl-C does, S seconds after the test
#                       writes the line "<<interrupt me"; the time of sending, in
#                       seconds since the epoch, is written to the file named by
#                       the environment variable VORLITH_INTERRUPT_STAMP
set -euo pipefail
octave=$1 module_dir=$2 test_dir=$3 test=$4
shift 4
limit="" banner=0 interrupt=""
while (($#)); do
  case "$1" in
    --address-limit) limit=$2; shift 2 ;;
    --banner) banner=1; shift ;;
    --interrupt-after) interrupt=$2; shift 2 ;;
    *) echo "run_octave_test: unknown option $1" >&2; exit 2 ;;
  esac
done

# One BLAS thread: the tests need none, and a BLAS thread pool cannot start
# under a lowered address-space limit.
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
[[ -n "$limit" ]] && ulimit -v "$limit"

command=("$octave" --no-gui --norc --no-history -q
         --eval "addpath('$module_dir'); addpath('$test_dir'); $test")
run() {
  "${command[@]}"
}

if [[ -n "$interrupt" ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export VORLITH_INTERRUPT_STAMP=$work/stamp
  # A shell without job control starts background jobs with SIGINT ignored,
  # and Octave keeps an ignored SIGINT ignored: env restores its default and
  # then becomes Octave, so that $! is Octave's process.
  env --default-signal=INT "${command[@]}" >"$work/out" 2>&1 &
  pid=$!
  for ((tries = 0; tries < 600; ++tries)); do
    grep -q '^<<interrupt me$' "$work/out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep "$interrupt"
  date +%s.%N >"$VORLITH_INTERRUPT_STAMP"
  kill -INT "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
  cat "$work/out"
  exit "$status"
fi

if ((banner == 0)); then
  run
  exit
fi

out=$(run)
printf '%s\n' "$out"
printf '%s\n' "$out" | awk '
  /^banner>>$/ { inside = 0 }
  inside { n++; if (length($0) != 73) { printf "banner line %d has %d characters\n", n, length($0); bad = 1 } }
  /^<<banner$/ { inside = 1; seen = 1 }
  END {
    if (!seen) { print "no banner markers in the output"; exit 1 }
    if (n != 17) { printf "banner has %d lines, not 17\n", n; exit 1 }
    exit bad
  }'
