#!/usr/bin/env bash
# Configures and builds Sumvelo (Release) in build/, or in the folder given as the first argument.
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir="${1:-build}"
# Debian's interpreter, which sees python3-dev, pybind11 and Dask (a python3 earlier on PATH
# may be another build that does not).
python=()
if [ -x /usr/bin/python3 ]; then python=(-DPython3_EXECUTABLE=/usr/bin/python3); fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${python[@]}"
cmake --build "$build_dir" -j "$(nproc)"
