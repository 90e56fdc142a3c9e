"""The Dask runner when a worker dies while it writes a part: the part runs again, once whole."""
import glob
import logging
import os
import tempfile
import threading
import time
import unittest

from support import cli_jsonl, require_binary
from test_dask import MAX_BODY, concatenation, make_inputs, parts_output

from distributed import Client, LocalCluster
from distributed.diagnostics.plugin import WorkerPlugin

import sumvelo.dask as runner


class KillDuringWrite(WorkerPlugin):
    """Ends the worker process that starts the first part, once that part's file is being
    written; every start of a part is logged, one line each."""

    name = "sumvelo-kill-during-write"

    def __init__(self, folder, out_dir):
        self.marker = os.path.join(folder, "killed")
        self.log = os.path.join(folder, "starts")
        self.out_dir = out_dir

    def transition(self, key, start, finish, **kwargs):
        if finish != "executing" or not str(key).startswith("sumvelo-part-"):
            return
        with open(self.log, "a") as f:
            f.write(f"{key}\n")
        try:
            fd = os.open(self.marker, os.O_CREAT | os.O_EXCL | os.O_WRONLY)
        except FileExistsError:
            return
        part = str(key)[len("sumvelo-"):].rsplit("-", 1)[0]  # part-NNNNN.jsonl
        pattern = os.path.join(self.out_dir, f".{part}.*.tmp")

        def kill():
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                seen = glob.glob(pattern)
                if seen:
                    os.write(fd, seen[0].encode())
                    os.close(fd)
                    os._exit(1)
                time.sleep(0.001)

        threading.Thread(target=kill, daemon=True).start()


class RetryTest(unittest.TestCase):
    def test_a_killed_worker_s_part_runs_again(self):
        require_binary(self)
        with tempfile.TemporaryDirectory() as tmp:
            inputs = make_inputs(tmp)
            _, expected = cli_jsonl(concatenation(inputs), "--max-body-bytes", str(MAX_BODY))
            out = os.path.join(tmp, "out")
            cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                   dashboard_address=":0", silence_logs=logging.CRITICAL)
            client = Client(cluster)
            try:
                client.register_worker_plugin(KillDuringWrite(tmp, out))
                totals = runner.run(inputs, out, client, part_bytes=60000,
                                    max_body_bytes=MAX_BODY)
            finally:
                client.close()
                cluster.close()
            with open(os.path.join(tmp, "killed")) as f:
                self.assertRegex(f.read(), r"\.part-\d{5}\.jsonl\.\w+\.tmp$")
            with open(os.path.join(tmp, "starts")) as f:
                starts = f.read().split()
            self.assertEqual(len(starts), totals.parts + 1, starts)
            self.assertEqual(len(set(starts)), totals.parts)
            names, data = parts_output(out)
            self.assertEqual(names, [runner.part_name(k) for k in range(totals.parts)])
            self.assertEqual(data, expected)


if __name__ == "__main__":
    unittest.main()
