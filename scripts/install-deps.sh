#!/usr/bin/env bash
# Installs the Debian packages a make target needs, when any is missing.
# Usage: scripts/install-deps.sh GROUP...   (groups: build test octave python peers bench fuzz docs format)
set -euo pipefail

packages=()
for group in "$@"; do
  case "$group" in
    build)  packages+=(cmake make g++ pkg-config libgmp-dev libflint-dev libmpfr-dev libeigen3-dev) ;;
    test)   packages+=(cmake make g++ googletest libgtest-dev libgmock-dev python3 valgrind) ;;
    octave) packages+=(octave liboctave-dev) ;;
    # The Python package: built against Debian's interpreter, installed with pip from the tree.
    python) packages+=(python3 python3-dev python3-numpy python3-pybind11 pybind11-dev
                       python3-pytest python3-setuptools python3-pip python3-venv) ;;
    peers)  packages+=(lrslib libcdd-tools python3-numpy python3-matplotlib) ;;
    bench)  packages+=(lrslib libcdd-tools normaliz qhull-bin libppl-dev libbenchmark-dev
                       python3-matplotlib python3-numpy hyperfine linux-perf) ;;
    fuzz)   packages+=(clang libclang-rt-14-dev) ;;
    docs)   packages+=(doxygen) ;;
    format) packages+=(clang-format) ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

# Drop duplicates while keeping the order.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
