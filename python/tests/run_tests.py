"""Runs one test module of this folder with unittest, for ctest.

    python3 run_tests.py MODULE [unittest names...]

Exits 0 when the tests passed, 1 when one failed, and 77 (ctest's SKIP_RETURN_CODE) when every
test of the module was skipped, so that ctest reports the module as skipped with the reasons
printed above.
"""
import os
import sys
import unittest


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    names = sys.argv[2:] or [sys.argv[1]]
    if sys.argv[2:]:
        names = [f"{sys.argv[1]}.{n}" for n in names]
    try:
        suite = unittest.defaultTestLoader.loadTestsFromNames(names)
    except unittest.SkipTest as e:  # the module cannot run here at all
        print(f"skipped: {e}")
        return 77
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.testsRun and len(result.skipped) == result.testsRun:
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
