#!/usr/bin/env bash
# Installs the Octave modules and functions into a fresh prefix as a user
# would, then runs the test function package_installed against that prefix.
# Usage: run_package_install.sh OCTAVE TEST_DIR WORK_DIR --pkg TARBALL
#        run_package_install.sh OCTAVE TEST_DIR WORK_DIR --cmake-install BUILD_DIR INSTALL_SUBDIR
#   --pkg            pkg install of the package into WORK_DIR, then pkg load vorlith
#   --cmake-install  cmake --install of BUILD_DIR into WORK_DIR, then addpath of
#                    WORK_DIR/INSTALL_SUBDIR
set -euo pipefail
octave=$1 test_dir=$2 work=$3 mode=$4
rm -rf "$work"
mkdir -p "$work"
# One BLAS thread: the tests need none.
export OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
case "$mode" in
  --pkg)
    setup="pkg prefix '$work/share' '$work/arch';
           pkg local_list '$work/octave_packages';
           pkg global_list '$work/octave_packages_global';
           pkg install -local -nodeps '$5';
           pkg load vorlith;" ;;
  --cmake-install)
    cmake --install "$5" --prefix "$work" >"$work/install.log"
    setup="addpath('$work/$6');" ;;
  *) echo "run_package_install: unknown mode $mode" >&2; exit 2 ;;
esac
"$octave" --no-gui --norc --no-history -q --eval "$setup addpath('$test_dir'); package_installed('$work');"
