#!/usr/bin/env python3
"""The man page drift check: it must see every option of both help styles, and fail on an
option that only one side knows."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_man_options  # noqa: E402

CLI11_HELP = """Usage: prog [OPTIONS] [FILE]

Positionals:
  FILE TEXT Excludes: --sample
                              Body text file

Options:
  -h,--help                   Print this help message and exit
  --title TEXT Excludes: --title-file --sample
                              Title text
  --limit INT:{200,300,400,500}=200
                              Summary length limit
  --json Excludes: --jsonl    Print JSON
  --jobs INT:INT in [1 - 1024] Needs: --jsonl
                              Threads
"""

QT_HELP = """Usage: prog [options]

Options:
  -h, --help  Displays help on commandline options.
  --help-all  Displays help including Qt specific options.
  --demo <default|two|three>  A visible option with a value.
"""

PAGE = r""".TH PROG 1
.SH NAME
prog \- test
.SH OPTIONS
.TP
.BR \-h ", " \-\-help
Help.
.TP
.BI \-\-title " TEXT"
Title; cannot be combined with \fB\-\-sample\fP.
.TP
.BR \-\-limit " " 200 | 300
Limit.
.TP
.B \-\-json
JSON.
.TP
.BI \-\-jobs " N"
Jobs.
.SH EXIT STATUS
Mentions \-\-nothing here.
"""


class HelpOptions(unittest.TestCase):
    def test_both_help_styles(self):
        cases = [
            (CLI11_HELP, {"-h", "--help", "--title", "--limit", "--json", "--jobs"}),
            (QT_HELP, {"-h", "--help", "--help-all", "--demo"}),
        ]
        for text, expected in cases:
            with self.subTest(expected=sorted(expected)):
                self.assertEqual(check_man_options.help_options(text), expected)


class PageOptions(unittest.TestCase):
    def test_only_tagged_entries_of_the_options_section_count(self):
        # --sample is only mentioned in a description, --nothing outside the section.
        self.assertEqual(check_man_options.page_options(PAGE),
                         {"-h", "--help", "--title", "--limit", "--json", "--jobs"})

    def test_a_page_without_options_section_is_refused(self):
        with self.assertRaises(SystemExit):
            check_man_options.page_options(".TH X 1\n.SH NAME\nx\n")


class WholeCheck(unittest.TestCase):
    def run_check(self, help_text, page, *extra):
        with tempfile.TemporaryDirectory() as folder:
            help_file = os.path.join(folder, "help.txt")
            page_file = os.path.join(folder, "prog.1")
            with open(help_file, "w", encoding="utf-8") as f:
                f.write(help_text)
            with open(page_file, "w", encoding="utf-8") as f:
                f.write(page)
            return subprocess.run(
                [sys.executable, check_man_options.__file__, "--help-file", help_file,
                 "--page", page_file, *extra], capture_output=True, text=True)

    def test_agreement_and_drift(self):
        new_option = CLI11_HELP + "  --html                      Write HTML\n"
        dropped_page = PAGE.replace(".TP\n.BI \\-\\-jobs \" N\"\nJobs.\n", "")
        cases = [
            ("same options", CLI11_HELP, PAGE, ["--both-ways"], 0, None),
            ("an option added to --help only", new_option, PAGE, [], 1, "--html"),
            ("an option missing from the page", CLI11_HELP, dropped_page, [], 1, "--jobs"),
            ("an option gone from --help", CLI11_HELP.replace("  --json Excludes", "  --jsn Excludes"),
             PAGE, ["--both-ways"], 1, "--json"),
            ("gone from --help, one way only", CLI11_HELP.replace("  --json Excludes", "  --jsn Excludes"),
             PAGE.replace(".B \\-\\-json", ".B \\-\\-jsn"), [], 0, None),
        ]
        for name, help_text, page, extra, status, named in cases:
            with self.subTest(name):
                run = self.run_check(help_text, page, *extra)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                if named:
                    self.assertRegex(run.stdout, rf"(?m): {named}$")


if __name__ == "__main__":
    unittest.main()
