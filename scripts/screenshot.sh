#!/usr/bin/env bash
# Takes the pictures of the README:
#   docs/screenshot.png        the window after 例文二 and 开始摘要, on a virtual X display (Xvfb)
#   docs/window-highlight.png  the window after 开始摘要 on the default article: the chosen
#                              sentences marked in the body box, the keywords underlined
#   docs/html-page.png         the page of `sumvelo --sample two --html` in headless Chromium
#                              (left out, with a note, when Chromium is not installed)
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT]   (defaults: build, docs/screenshot.png; the
# other two pictures go beside OUTPUT)
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir="${1:-build}"
output="${2:-docs/screenshot.png}"
docs="$(dirname "$output")"
gui="$build_dir/sumvelo-gui"
cli="$build_dir/sumvelo"
for program in "$gui" "$cli"; do
  if [ ! -x "$program" ]; then
    echo "screenshot: $program not found; build first (bash scripts/build.sh)" >&2
    exit 1
  fi
done
for tool in xvfb-run convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot: $tool is missing; run scripts/setup.sh" >&2
    exit 1
  fi
done

mkdir -p "$docs"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Fewer colours and full compression keep a picture small; text stays sharp.
shrink() {  # RAW OUTPUT [COLOURS]
  convert "$1" -strip -colors "${3:-64}" -define png:compression-level=9 "$2"
  echo "screenshot: $2 ($(identify -format '%wx%h' "$2"), $(stat -c %s "$2") bytes)"
}

# window DEMO RAW: the window after the demo. xvfb-run picks a free display, starts Xvfb on it
# and stops it when the window has quit.
window() {
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    "$gui" --demo="$1" --screenshot="$2"
}

window two "$work/window.png"
shrink "$work/window.png" "$output"
window default "$work/highlight.png"
shrink "$work/highlight.png" "$docs/window-highlight.png" 96

browser="$(command -v chromium || command -v chromium-browser || true)"
if [ -z "$browser" ]; then
  echo "screenshot: chromium is not installed; $docs/html-page.png left as it was" >&2
  exit 0
fi
"$cli" --sample two --html >"$work/page.html"
# A laptop-sized window, one screen of the page: the summary and the first marked sentences.
"$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
  --user-data-dir="$work/profile" --window-size=1100,1300 --force-device-scale-factor=1 \
  --screenshot="$work/page.png" "file://$work/page.html" 2>"$work/chromium.log" ||
  { cat "$work/chromium.log" >&2; exit 1; }
shrink "$work/page.png" "$docs/html-page.png" 96
