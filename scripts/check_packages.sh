#!/usr/bin/env bash
# Builds the Debian packages (scripts/package.sh, in build-package/ or the folder given) and
# checks them: each package's file list and control fields, the man pages in them against
# --help, the desktop entry, the icons, and lintian (no error; warnings are printed).
# Prints one line per failed check and "N passed, N failed" at the end; exits 1 on a failure.
set -uo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
build_dir="${1:-build-package}"

mkdir -p "$build_dir"
if ! bash scripts/package.sh "$build_dir" >"$build_dir/package.log" 2>&1; then
  tail -40 "$build_dir/package.log"
  echo "package build failed (log: $build_dir/package.log)"
  echo "0 passed, 1 failed"
  exit 1
fi
cd "$build_dir" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
check() {  # check NAME COMMAND...: runs the command; its output is shown when it fails
  local name=$1
  shift
  local out
  if out=$("$@" 2>&1); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
    [ -n "$out" ] && echo "$out" | sed 's/^/    /'
  fi
}

first=$(ls ./*.deb 2>/dev/null | head -1)
if [ -z "$first" ]; then
  echo "FAIL: no package in $build_dir"
  echo "0 passed, 1 failed"
  exit 1
fi
version=$(dpkg-deb -f "$first" Version)
arch=$(dpkg --print-architecture)
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# package     files it must hold (shell patterns, relative to /)
expected_files="
libsumvelo1     usr/lib/$triplet/libsumvelo.so.1 usr/lib/$triplet/libsumvelo.so.1.2.0
libsumvelo-dev  usr/include/sumvelo/sumvelo.h usr/lib/$triplet/libsumvelo.so
libsumvelo-dev  usr/lib/$triplet/pkgconfig/sumvelo.pc usr/lib/$triplet/cmake/Sumvelo/*.cmake
sumvelo         usr/bin/sumvelo usr/share/man/man1/sumvelo.1.gz
sumvelo         usr/share/bash-completion/completions/sumvelo
sumvelo-gui     usr/bin/sumvelo-gui usr/share/man/man1/sumvelo-gui.1.gz
sumvelo-gui     usr/share/applications/sumvelo-gui.desktop
sumvelo-gui     usr/share/icons/hicolor/scalable/apps/sumvelo-gui.svg
sumvelo-gui     usr/share/icons/hicolor/48x48/apps/sumvelo-gui.png
sumvelo-gui     usr/share/icons/hicolor/256x256/apps/sumvelo-gui.png
python3-sumvelo usr/lib/python3/dist-packages/sumvelo/__init__.py
python3-sumvelo usr/lib/python3/dist-packages/sumvelo/_sumvelo.cpython-3*-$triplet.so
"
packages=(libsumvelo1 libsumvelo-dev sumvelo sumvelo-gui python3-sumvelo)

deb_of() { echo "./${1}_${version}_${arch}.deb"; }
files_of() { dpkg-deb -c "$(deb_of "$1")" | awk '{print $6}' | sed 's:^\./::; s:/$::'; }

for p in "${packages[@]}"; do
  check "package $p was made" test -f "$(deb_of "$p")"
done

has_files() {
  local p=$1
  shift
  local list
  list=$(files_of "$p") || return 1
  for pattern in "$@"; do
    # shellcheck disable=SC2053
    if ! while read -r f; do [[ $f == $pattern ]] && exit 0; done <<<"$list"; then
      echo "$p has no $pattern"
      return 1
    fi
  done
}
while read -r p patterns; do
  [ -z "$p" ] && continue
  # shellcheck disable=SC2086
  check "$p holds $patterns" has_files "$p" $patterns
done <<<"$expected_files"

# Every package: its own copyright and changelog, everything under /usr, no file shared with
# another package, no Python byte code.
for p in "${packages[@]}"; do
  [ -f "$(deb_of "$p")" ] || continue
  check "$p has its copyright and changelog" \
    has_files "$p" "usr/share/doc/$p/copyright" "usr/share/doc/$p/changelog.Debian.gz"
  check "$p installs only under /usr, not /usr/local" \
    sh -c "! dpkg-deb -c '$(deb_of "$p")' | awk '{print \$6}' | grep -vE '^\./(usr/)?$|^\./usr/' \
           && ! dpkg-deb -c '$(deb_of "$p")' | grep -E '\./usr/local/|__pycache__|\.pyc$'"
  dpkg-deb -c "$(deb_of "$p")" | awk '$1 !~ /^d/ {print $6}' >"$work/$p.files"
done
check "no file is in two packages" sh -c "! sort '$work'/*.files | uniq -d | grep ."

# Control fields: the project's packages depend on each other at this version, the shared
# libraries come from dpkg-shlibdeps, and no runtime package pulls in a compiler or -dev package.
depends() { dpkg-deb -f "$(deb_of "$1")" Depends; }
depends_on() {  # depends_on PACKAGE REGEX...: each regex matches one of its dependencies
  local p=$1
  shift
  local d
  d=$(depends "$p" | tr ',' '\n' | sed 's/^ *//') || return 1
  for re in "$@"; do
    grep -qE "^($re)\$" <<<"$d" || { echo "$p Depends: $(depends "$p") -- no match for $re"; return 1; }
  done
}
v=${version//./\\.}
check "sumvelo depends on libc6" depends_on sumvelo "libc6 \(>= .*\)"
check "sumvelo-gui depends on Qt 6 Widgets" depends_on sumvelo-gui "libqt6widgets6 \(>= .*\)"
# A package depends on libsumvelo1 exactly when one of its programs or modules links it.
links_library() {  # links_library PACKAGE: is libsumvelo.so.1 NEEDED by one of its ELF files?
  local tree="$work/tree-$1"
  rm -rf "$tree" && dpkg-deb -x "$(deb_of "$1")" "$tree" || return 2
  find "$tree" -type f -exec sh -c 'readelf -d "$1" 2>/dev/null' sh {} \; \
    | grep -q 'NEEDED.*\[libsumvelo\.so\.1\]'
}
depends_on_library_when_linked() {
  local p=$1 linked=no declared=no
  links_library "$p" && linked=yes
  depends "$p" | tr ',' '\n' | grep -qE '^ *libsumvelo1( |$)' && declared=yes
  [ "$linked" = "$declared" ] || { echo "$p: links libsumvelo.so.1: $linked, depends on libsumvelo1: $declared"; return 1; }
}
for p in sumvelo sumvelo-gui python3-sumvelo; do
  [ -f "$(deb_of "$p")" ] && check "$p depends on libsumvelo1 if and only if it links it" \
    depends_on_library_when_linked "$p"
done
check "sumvelo-gui recommends a font with Chinese characters" \
  sh -c "dpkg-deb -f '$(deb_of sumvelo-gui)' Recommends | grep -q 'fonts-noto-cjk'"
check "libsumvelo-dev depends on libsumvelo1 (= $version)" \
  depends_on libsumvelo-dev "libsumvelo1 \(= $v\)"
py=$(/usr/bin/python3 -c 'import sys; print("%d.%d %d.%d" % (3, sys.version_info[1], 3, sys.version_info[1] + 1))')
check "python3-sumvelo depends on libsumvelo1 and on the Python 3 its module is built for" \
  depends_on python3-sumvelo "libsumvelo1 \(= $v\)" "python3 \(>= ${py% *}~\)" "python3 \(<< ${py#* }\)"
check "python3-sumvelo byte-compiles on installation and cleans up on removal" \
  sh -c "dpkg-deb -I '$(deb_of python3-sumvelo)' postinst | grep -q 'py3compile -p python3-sumvelo' \
         && dpkg-deb -I '$(deb_of python3-sumvelo)' prerm | grep -q 'py3clean -p python3-sumvelo'"
check "libsumvelo1 depends on libc6 and libstdc++6" \
  depends_on libsumvelo1 "libc6 \(>= .*\)" "libstdc\+\+6 \(>= .*\)"
for p in libsumvelo1 sumvelo sumvelo-gui python3-sumvelo; do
  check "$p pulls in no compiler or -dev package" \
    sh -c "! dpkg-deb -f '$(deb_of "$p")' Depends Pre-Depends Recommends \
           | grep -E '(-dev|\bgcc|\bg\+\+|\bclang|\bcpp|\bcmake|\bmake)\b'"
done
check "the library package declares its shlibs and activates the ldconfig trigger, without scripts" \
  sh -c "dpkg-deb --ctrl-tarfile '$(deb_of libsumvelo1)' | tar -t | sort | tr '\n' ' ' \
         | grep -qx './ ./control ./md5sums ./shlibs ./triggers ' \
         && dpkg-deb -I '$(deb_of libsumvelo1)' triggers | grep -qx 'activate-noawait ldconfig' \
         && dpkg-deb -I '$(deb_of libsumvelo1)' shlibs | grep -q '^libsumvelo 1 libsumvelo1 (>= '"
check "the changelog's last entry is this version ($version)" \
  sh -c "dpkg-deb --fsys-tarfile '$(deb_of sumvelo)' | tar -xO ./usr/share/doc/sumvelo/changelog.Debian.gz \
         | gzip -dc | head -1 | grep -q '^sumvelo ($v) '"

# The man pages and the desktop entry as packaged.
extract() { dpkg-deb --fsys-tarfile "$(deb_of "$1")" | tar -xO "./$2"; }
extract sumvelo usr/share/man/man1/sumvelo.1.gz | gzip -dc >"$work/sumvelo.1"
extract sumvelo-gui usr/share/man/man1/sumvelo-gui.1.gz | gzip -dc >"$work/sumvelo-gui.1"
extract sumvelo-gui usr/share/applications/sumvelo-gui.desktop >"$work/sumvelo-gui.desktop"
check "sumvelo(1) documents every option of sumvelo --help" \
  /usr/bin/python3 "$root/tests/packaging/check_man_options.py" --program ./sumvelo \
  --page "$work/sumvelo.1" --both-ways
check "sumvelo-gui(1) documents every option of sumvelo-gui --help" \
  env QT_QPA_PLATFORM=offscreen /usr/bin/python3 "$root/tests/packaging/check_man_options.py" \
  --program ./sumvelo-gui --page "$work/sumvelo-gui.1"
check "the desktop entry validates" desktop-file-validate "$work/sumvelo-gui.desktop"
check "the PNG icons have the size of their folder" \
  sh -c "dpkg-deb -x '$(deb_of sumvelo-gui)' '$work/gui' && cd '$work/gui/usr/share/icons/hicolor' \
         && for f in */apps/sumvelo-gui.png; do s=\${f%%/*}; w=\${s%x*}; \
              file \"\$f\" | grep -q \"PNG image data, \$w x \$w,\" || { echo \"\$f\"; exit 1; }; done"

# lintian: no error. Warnings and notes are printed, not failed.
lintian --tag-display-limit 0 ./*.deb >"$work/lintian.txt" 2>&1
sed 's/^/    lintian: /' "$work/lintian.txt"
check "lintian reports no error" sh -c "! grep '^E: ' '$work/lintian.txt'"

echo "packages: $(ls ./*.deb | tr '\n' ' ')"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
