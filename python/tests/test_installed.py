"""The package installed into an empty prefix imports with PYTHONPATH alone and uses the
prefix's libsumvelo, not the build tree's."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR = os.environ.get("SUMVELO_BUILD_DIR", "")
PROGRAM = """
import json, sumvelo, sumvelo.dask
r = sumvelo.summarize("The bridge is closed. The river is high and the bridge is old.")
maps = open("/proc/self/maps").read().split()
print(json.dumps({"package": sumvelo.__file__, "language": r["language"],
                  "libraries": sorted({m for m in maps if "libsumvelo" in m})}))
"""


class InstalledTest(unittest.TestCase):
    def test_import_from_an_installed_prefix(self):
        if not os.path.isdir(BUILD_DIR):
            self.fail(f"SUMVELO_BUILD_DIR does not name the build folder: {BUILD_DIR!r}")
        with tempfile.TemporaryDirectory() as tmp:
            prefix = os.path.join(tmp, "prefix")
            for component in ("lib", "python"):
                done = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix,
                                       "--component", component], capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
            site = os.path.join(prefix, "lib", "python3", "dist-packages")
            env = {k: v for k, v in os.environ.items() if k not in ("LD_LIBRARY_PATH",)}
            env["PYTHONPATH"] = site
            done = subprocess.run([sys.executable, "-c", PROGRAM], cwd=tmp, env=env,
                                  capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            seen = json.loads(done.stdout)
            self.assertEqual(seen["package"], os.path.join(site, "sumvelo", "__init__.py"))
            self.assertEqual(seen["language"], "english")
            self.assertEqual(len(seen["libraries"]), 1, seen)
            self.assertTrue(seen["libraries"][0].startswith(prefix + "/"), seen)

            help_text = subprocess.run([sys.executable, "-m", "sumvelo.dask", "--help"], cwd=tmp,
                                       env=env, capture_output=True, text=True)
            self.assertEqual(help_text.returncode, 0, help_text.stderr)
            self.assertIn("--scheduler ADDRESS", help_text.stdout)


if __name__ == "__main__":
    unittest.main()
