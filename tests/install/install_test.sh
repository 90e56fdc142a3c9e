#!/usr/bin/env bash
# Installs a build into an empty temporary prefix and uses it as an outside project would:
# a CMake project that finds the package (tests/install/consumer), and the same program built
# with g++ and pkg-config alone. Both, and the installed sumvelo, summarize a short Chinese text
# alike, and an InputError crosses the library's boundary. The installed library exports only
# the API: every dynamic symbol it defines is in namespace sumvelo.
#
#   bash tests/install/install_test.sh BUILD_DIR [CMAKE_GENERATOR]
set -euo pipefail

build_dir="$(cd "$1" && pwd)"
generator="${2:-Ninja}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/sumvelo-install-XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log"

# The files and links of each component.
lib="$(dirname "$(find "$prefix" -name 'libsumvelo.so.1' | head -n 1)")"
[ -n "$lib" ] && [ -d "$lib" ] || fail "no libsumvelo.so.1 under $prefix"
for f in "$lib/libsumvelo.so.1.2.0" "$lib/libsumvelo.so.1" "$lib/libsumvelo.so" \
         "$prefix/include/sumvelo/sumvelo.h" "$lib/cmake/Sumvelo/SumveloConfig.cmake" \
         "$lib/cmake/Sumvelo/SumveloConfigVersion.cmake" "$lib/pkgconfig/sumvelo.pc" \
         "$prefix/bin/sumvelo"; do
  [ -e "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
[ "$(readlink "$lib/libsumvelo.so")" = libsumvelo.so.1 ] || fail "libsumvelo.so does not link to libsumvelo.so.1"
[ "$(readlink "$lib/libsumvelo.so.1")" = libsumvelo.so.1.2.0 ] || fail "libsumvelo.so.1 does not link to libsumvelo.so.1.2.0"
soname="$(objdump -p "$lib/libsumvelo.so.1" | awk '$1 == "SONAME" {print $2}')"
[ "$soname" = libsumvelo.so.1 ] || fail "SONAME is '$soname', not libsumvelo.so.1"
if objdump -p "$prefix/bin/sumvelo" | grep -E 'R(UN)?PATH' | grep -q "$build_dir"; then
  fail "the installed sumvelo still looks for libraries in the build tree"
fi

# Where the program carries the C++ run-time itself (every build but the sanitized ones), a
# process loads nothing beside the C library: no libstdc++, no libm.
needed="$(objdump -p "$prefix/bin/sumvelo" | awk '$1 == "NEEDED" {print $2}')"
if ! grep -q '^libstdc++' <<<"$needed"; then
  extra="$(grep -Ev '^(libc\.so\.6|ld-linux[-.a-z0-9_]*\.so\.[0-9]+)$' <<<"$needed" || true)"
  [ -z "$extra" ] || fail "sumvelo loads more than the C library: $(echo $extra)"
fi

# Only the API is exported: demangled, every defined dynamic symbol is a function the header
# marks SUMVELO_EXPORT, a member or the type information of sumvelo::InputError, or one the
# linker adds; and every function the header marks is there.
header="$prefix/include/sumvelo/sumvelo.h"
declared="$(grep -v '^#' "$header" | grep -oE 'SUMVELO_EXPORT [^(]*[A-Za-z_]+\(' | sed -E 's/.*[^A-Za-z_]([A-Za-z_]+)\($/\1/' | sort -u)"
[ -n "$declared" ] || fail "no SUMVELO_EXPORT function in the header"
exported="$(nm -D --defined-only "$lib/libsumvelo.so.1" | awk '{print $3}' | c++filt)"
allowed="^(sumvelo::($(echo "$declared" | paste -sd '|'))(\[abi:cxx11\])?\(|sumvelo::InputError::|(typeinfo|typeinfo name|vtable) for sumvelo::InputError$|_init$|_fini$)"
others="$(grep -Ev "$allowed" <<<"$exported" || true)"
[ -z "$others" ] || fail "exports symbols outside the API:
$others"
for name in $declared; do
  grep -q "^sumvelo::$name\(\[abi:cxx11\]\)\?(" <<<"$exported" || fail "sumvelo::$name is not exported"
done

# The outside CMake project, which sees nothing but the prefix.
cmake -S "$here/consumer" -B "$work/cmake-build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >"$work/cmake.log" ||
  { cat "$work/cmake.log" >&2; fail "the CMake consumer does not configure"; }
grep -q "Sumvelo 1.2.0 in $lib/cmake/Sumvelo" "$work/cmake.log" ||
  { cat "$work/cmake.log" >&2; fail "the CMake consumer found another Sumvelo"; }
cmake --build "$work/cmake-build" >"$work/build.log" ||
  { cat "$work/build.log" >&2; fail "the CMake consumer does not build"; }
# The package is version 1: it does not claim to be 2.0.
if cmake -S "$here/consumer" -B "$work/cmake-v2" -G "$generator" -DSUMVELO_WANT=2.0 \
     -DCMAKE_PREFIX_PATH="$prefix" >/dev/null 2>&1; then
  fail "find_package(Sumvelo 2.0) accepted version 1.2.0"
fi

# The same program with g++ and pkg-config, looking only in the prefix.
export PKG_CONFIG_LIBDIR="$lib/pkgconfig" PKG_CONFIG_PATH="$lib/pkgconfig"
[ "$(pkg-config --modversion sumvelo)" = 1.2.0 ] || fail "pkg-config gives version $(pkg-config --modversion sumvelo)"
# shellcheck disable=SC2046  # the flags are words
g++ -std=c++20 -o "$work/pc-consumer" "$here/consumer/main.cpp" $(pkg-config --cflags --libs sumvelo) ||
  fail "the pkg-config consumer does not build"

text='城市公园的改造工程昨天全面完工。
市民对城市公园的新设施十分满意，许多家庭在周末前来游玩。
城市公园今年新增了三处儿童乐园和一条环湖步道。
管理部门表示，城市公园明年还将增加更多的儿童乐园。'
expected="$(printf '%s\n' "$text" | "$prefix/bin/sumvelo" --title 城市公园)"
case "$expected" in
  *"关键词： 城市公园 "*"原文"*"字，摘要"*"字") ;;
  *) fail "the installed sumvelo gives: $expected" ;;
esac
from_cmake="$(printf '%s\n' "$text" | "$work/cmake-build/consumer" 城市公园)"
from_pc="$(printf '%s\n' "$text" | LD_LIBRARY_PATH="$lib" "$work/pc-consumer" 城市公园)"
[ "$from_cmake" = "$expected" ] || fail "the CMake consumer gives: $from_cmake"
[ "$from_pc" = "$expected" ] || fail "the pkg-config consumer gives: $from_pc"
[ "$("$work/cmake-build/consumer" --version)" = 1.2.0 ] || fail "Version() is not 1.2.0"

# An InputError thrown in the library is caught by its type in the program.
for program in "$work/cmake-build/consumer" "$work/pc-consumer"; do
  status=0
  err="$(printf 'ab\0cd' | LD_LIBRARY_PATH="$lib" "$program" 2>&1 >/dev/null)" || status=$?
  [ "$status" = 2 ] && [ "$err" = "error: body has a NUL byte at offset 2" ] ||
    fail "$(basename "$program") on a NUL byte: status $status, '$err'"
done
echo "install test: the prefix works from CMake and pkg-config; only sumvelo:: is exported"
