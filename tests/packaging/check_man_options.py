#!/usr/bin/env python3
"""Checks that a man page documents every option that a program's --help lists.

    check_man_options.py (--program PROGRAM | --help-file FILE) --page PAGE [--both-ways]

The options are the words starting with - in the first column of --help (CLI11 writes
"  --limit INT ...", Qt "  -h, --help  ..."). Each must have an entry in the page's OPTIONS
section: a tagged paragraph (.TP) whose tag names it. With --both-ways, every option the OPTIONS
section gives an entry to must also be in --help, so that a removed option leaves the page too.
Prints what is missing and exits 1; exits 0 when the two agree.
"""
import argparse
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def help_options(text):
    """The options named at the start of the option lines of --help text."""
    options = set()
    for line in text.splitlines():
        if not re.match(r"^\s{1,8}-", line):
            continue
        # The option column ends at the first run of two spaces (or at "Excludes:"/"Needs:",
        # after which CLI11 names other options).
        column = re.split(r"\s{2,}|\s(?:Excludes|Needs):", line.strip(), maxsplit=1)[0]
        for word in re.split(r"[\s,]+", column):
            match = re.fullmatch(r"(--?[A-Za-z][\w-]*)(?:[=\s].*)?", word)
            if match:
                options.add(match.group(1))
    return options


def page_options(roff):
    """The options that the OPTIONS section of a man page gives a .TP entry."""
    section = re.search(r"^\.SH OPTIONS\s*$(.*?)(?=^\.SH )", roff, re.M | re.S)
    if not section:
        raise SystemExit("no OPTIONS section in the page")
    lines = section.group(1).splitlines()
    options = set()
    for i, line in enumerate(lines[:-1]):
        if line.strip() == ".TP":
            tag = lines[i + 1].replace("\\-", "-")
            tag = re.sub(r"\\f[BIRP]", " ", tag)
            options.update(OPTION.findall(tag))
    return options


def main():
    parser = argparse.ArgumentParser()
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--program")
    source.add_argument("--help-file")
    parser.add_argument("--page", required=True)
    parser.add_argument("--both-ways", action="store_true")
    args = parser.parse_args()

    if args.program:
        run = subprocess.run([args.program, "--help"], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"{args.program} --help failed ({run.returncode}): {run.stderr}")
            return 1
        help_text = run.stdout
    else:
        with open(args.help_file, encoding="utf-8") as f:
            help_text = f.read()
    with open(args.page, encoding="utf-8") as f:
        documented = page_options(f.read())
    listed = help_options(help_text)
    if not listed:
        print("no options found in --help")
        return 1

    failed = False
    for option in sorted(listed - documented):
        print(f"option not in the OPTIONS section of {args.page}: {option}")
        failed = True
    if args.both_ways:
        for option in sorted(documented - listed):
            print(f"option documented in {args.page} but not in --help: {option}")
            failed = True
    if not failed:
        print(f"{args.page} documents all {len(listed)} options of --help: "
              + " ".join(sorted(listed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
