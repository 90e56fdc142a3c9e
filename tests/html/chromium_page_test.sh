#!/usr/bin/env bash
# The web page as a real browser builds it: sumvelo --html pages of the built-in articles and of
# hostile bodies, loaded by headless Chromium (--dump-dom) and checked by check_page_dom.py.
#
#   chromium_page_test.sh SUMVELO WORK_DIR
#
# Without Chromium the test is skipped (exit status 77), except when CI=true: there it fails.
set -euo pipefail

sumvelo="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

browser=""
for name in chromium chromium-browser; do
  if command -v "$name" >/dev/null 2>&1; then browser="$(command -v "$name")"; break; fi
done
if [ -z "$browser" ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "chromium_page_test: chromium is not installed (scripts/setup.sh installs it)" >&2
    exit 1
  fi
  echo "chromium_page_test: skipped: chromium is not installed (apt-get install chromium)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"

# dump PAGE: the DOM Chromium builds from the page, serialized, on standard output.
dump() {
  "$browser" --headless --no-sandbox --disable-gpu --disable-extensions --no-first-run \
    --user-data-dir="$work/profile" --dump-dom "file://$1" 2>>"$work/chromium.log"
}

status=0
# check NAME BODY ARGS...: the page of ARGS (BODY "-" for a built-in article) in the browser.
check() {
  local name="$1" body="$2"
  shift 2
  "$sumvelo" "$@" --html >"$work/$name.html"
  "$sumvelo" "$@" --json >"$work/$name.json"
  dump "$work/$name.html" >"$work/$name.dom.html"
  echo "== $name"
  "$python" "$here/check_page_dom.py" "$work/$name.dom.html" "$work/$name.json" "$body" ||
    status=1
}

for sample in default two three; do
  check "sample-$sample" - --sample "$sample"
done

# Markup, an event handler and an entity in the title and the body must stay text; the second
# file has a byte-order mark and CR LF breaks, which the offsets count as given.
cat >"$work/hostile.txt" <<'TXT'
<script>document.title='pwned'</script>城市公园的改造工程昨天全面完工，市民的反响很好。
市民对城市公园的<img src=x onerror=alert(2)>新设施十分满意，许多家庭在周末前来游玩。
城市公园今年新增了三处儿童乐园 &amp; 一条环湖步道，儿童乐园的设施也很完善。
管理部门表示，城市公园明年还将增加更多的儿童乐园。
TXT
printf '\xEF\xBB\xBF' >"$work/crlf.txt"
sed 's/$/\r/' "$work/hostile.txt" >>"$work/crlf.txt"
check hostile "$work/hostile.txt" --title "<b>城市公园</b>" "$work/hostile.txt"
check crlf-bom "$work/crlf.txt" "$work/crlf.txt"
for name in hostile crlf-bom; do
  "$python" "$here/check_page_dom.py" --hostile "$work/$name.dom.html" || status=1
done
exit "$status"
