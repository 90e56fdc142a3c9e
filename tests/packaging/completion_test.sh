#!/usr/bin/env bash
# Tab completion for sumvelo: the values each option takes, file names where a file goes, and
# the option list, which must be exactly the options of `sumvelo --help`.
#   completion_test.sh SUMVELO COMPLETION_FILE
# Exits 77 (skipped) when bash-completion is not installed.
set -u
program=$(realpath "$1")
completion=$(realpath "$2")
framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
  echo "skipped: $framework not found (Debian package bash-completion)"
  exit 77
fi
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$completion"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch article.txt news-gbk.txt batch.jsonl
mkdir notes

failures=0
# complete WORDS...: what Tab offers after the last word (sorted, one line).
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_LINE=${COMP_LINE// = /=}  # readline splits --opt=value at the =
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _sumvelo sumvelo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$*' completes to '$got', expected '$want'"
    failures=$((failures + 1))
  fi
}

# words typed                              what Tab offers
expect "200 300 400 500"                   sumvelo --limit ""
expect "300"                               sumvelo --limit 3
expect "200 300 400 500"                   sumvelo --jsonl --limit ""
expect "auto gbk utf-8"                    sumvelo --encoding ""
expect "gbk"                               sumvelo --encoding g
expect "default three two"                 sumvelo --sample ""
expect "three two"                         sumvelo --sample t
expect "article.txt batch.jsonl news-gbk.txt notes" sumvelo --title-file ""
expect "article.txt batch.jsonl news-gbk.txt notes" sumvelo --json ""
expect "news-gbk.txt"                      sumvelo --verbose new
expect ""                                  sumvelo --title ""
expect ""                                  sumvelo --jobs ""
expect ""                                  sumvelo --max-body-bytes ""
expect "--jobs --json --jsonl"             sumvelo --j
expect "--max-body-bytes"                  sumvelo --json --m
expect "300"                               sumvelo --limit = 3
expect "auto gbk utf-8"                    sumvelo --encoding = ""

# The option list against the program's own.
offered=$(complete_words sumvelo - | tr ' ' '\n' | grep -- '^-' | sort -u)
listed=$("$program" --help | grep -oE '^ +(-[a-z],)?--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
if [ -z "$listed" ]; then
  echo "FAIL: no options in $program --help"
  failures=$((failures + 1))
elif [ "$offered" != "$listed" ]; then
  echo "FAIL: Tab offers options other than those of --help:"
  diff <(echo "$listed") <(echo "$offered") | sed 's/^/  /'
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures completion checks failed"
  exit 1
fi
echo "completion: all checks passed ($(echo "$listed" | wc -l) options)"
