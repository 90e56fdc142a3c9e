#!/usr/bin/env bash
# Builds the Debian packages: a Release build (window included, no tests or benchmarks) for
# /usr in build-package/ (or the folder given as the first argument), with Debian's hardening
# flags, then `cpack -G DEB`. Prints the paths of the packages made.
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir="${1:-build-package}"

# Debian's flags (stack protector, fortify, relro, now) as dpkg-buildflags gives them, less its
# -g -O2: the binaries are stripped, and Release optimizes.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all" DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

python=()
if [ -x /usr/bin/python3 ]; then
  python=(-DPython3_EXECUTABLE=/usr/bin/python3)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_STRIP="$(pwd)/packaging/debian_strip.sh" \
  -DSUMVELO_BUILD_GUI=ON -DSUMVELO_BUILD_TESTS=OFF -DSUMVELO_BUILD_BENCH=OFF "${python[@]}"
cmake --build "$build_dir" -j "$(nproc)"

rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB) >"$build_dir/cpack.log" 2>&1 || {
  cat "$build_dir/cpack.log" >&2
  exit 1
}
realpath "$build_dir"/*.deb
