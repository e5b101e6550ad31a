"""The Python module and the fleet pipeline against ondavia-cli.

Run with Debian's interpreter from the source tree:
    ONDAVIA_BUILD=build /usr/bin/python3 -m unittest discover -s tests/python -v
The module must be built (build/python); the samples (build/samples) and
ondavia-cli and ondavia-synthfile (build/bin) too. Every server the tests start
listens on 127.0.0.1 only and is stopped when they end.
"""

import concurrent.futures
import csv
import io
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = os.path.abspath(os.environ.get("ONDAVIA_BUILD", "build"))
sys.path.insert(0, os.path.join(BUILD, "python"))

import ondavia  # noqa: E402

CLI = os.path.join(BUILD, "bin", "ondavia-cli")
SYNTHFILE = os.path.join(BUILD, "bin", "ondavia-synthfile")
SAMPLES = os.path.join(BUILD, "samples")
PYTHON = "/usr/bin/python3"
TIMEOUT = 300


def environment(home):
    """The environment of every child: the module on the path, and a home
    without settings, so the command line reads the behaviours' defaults."""
    env = dict(os.environ)
    env["PYTHONPATH"] = os.path.join(BUILD, "python")
    env["HOME"] = home
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    env.pop("DASK_DISTRIBUTED__SCHEDULER_ADDRESS", None)
    return env


# The settings file the command line finds beside itself, if any: the
# module is given the same one.
BESIDE_SETTINGS = os.path.join(BUILD, "bin", "ONDAVIA.INI")
SETTINGS = BESIDE_SETTINGS if os.path.exists(BESIDE_SETTINGS) else None


def sample_files():
    return sorted(os.path.join(SAMPLES, n) for n in os.listdir(SAMPLES) if n.upper().endswith(".TXT"))


class Home(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="ondavia-python-")
        cls.env = environment(cls.tmp)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def cli(self, *args, codes=(0,)):
        run = subprocess.run([CLI, *args], capture_output=True, env=self.env, timeout=TIMEOUT)
        self.assertIn(run.returncode, codes, run.stderr.decode(errors="replace"))
        return run


class ModuleAgainstCli(Home):
    """One file at a time: rows, checks and behaviours as the command line gives them."""

    def test_samples_exist(self):
        self.assertGreaterEqual(len(sample_files()), 5)

    def test_rows_equal_the_cli(self):
        for path in sample_files():
            with self.subTest(file=os.path.basename(path)):
                rec = ondavia.open(path)
                table = list(csv.reader(io.StringIO(self.cli("rows", path).stdout.decode())))
                self.assertEqual(table[0], list(ondavia.GRID_CAPTIONS))
                rows = table[1:]
                self.assertEqual(len(rows), len(rec))
                for c, caption in enumerate(ondavia.GRID_CAPTIONS):
                    column = rec.column(c)
                    self.assertEqual(len(column), len(rows))
                    cells = [r[c] for r in rows]
                    if column.dtype.kind == "f":
                        expected = [math.nan if v == "" else float(v) for v in cells]
                        bad = [i for i, (a, b) in enumerate(zip(column.tolist(), expected))
                               if not (a == b or (math.isnan(a) and math.isnan(b)))]
                    else:
                        self.assertEqual(column.dtype.kind, "U", caption)
                        bad = [i for i, (a, b) in enumerate(zip(column.tolist(), cells)) if a != b]
                    self.assertEqual(bad[:5], [], f"column {caption}")
                self.assertEqual(set(rec.columns()), set(ondavia.GRID_CAPTIONS))

    def test_header_equals_the_cli(self):
        for path in sample_files():
            with self.subTest(file=os.path.basename(path)):
                rec = ondavia.open(path)
                info = json.loads(self.cli("info", path).stdout)
                self.assertEqual(
                    rec.header,
                    {"model": info["model"], "car_body": info["carBody"],
                     "car_kind": info["carKind"], "car_no": info["carNo"],
                     "business_no": info["businessNo"], "driver_no": info["driverNo"]})
                self.assertEqual((rec.name, rec.start, rec.end, len(rec), rec.mode,
                                  rec.hundredths, rec.locked),
                                 (info["name"], info["start"], info["end"], info["rows"],
                                  info["mode"], info["hundredths"], info["locked"]))

    def test_checks_equal_the_cli(self):
        for path in sample_files():
            rec = ondavia.open(path)
            checks = rec.checks()
            self.assertEqual(len(checks), ondavia.CHECK_COUNT)
            for n in range(1, ondavia.CHECK_COUNT + 1):
                with self.subTest(file=os.path.basename(path), check=n):
                    out = self.cli("check", path, "--search", str(n)).stdout.decode()
                    hits = [int(line.split()[1]) for line in out.splitlines() if line.startswith("hit ")]
                    self.assertEqual(checks[n - 1].tolist(), hits)
        # Options other than the window's defaults.
        path = sample_files()[0]
        rec = ondavia.open(path)
        for n, state, ref in ((2, 5, None), (4, None, 60), (5, None, 1500)):
            with self.subTest(check=n, state=state, ref=ref):
                args = ["check", path, "--search", str(n)]
                args += ["--state", str(state)] if state is not None else []
                args += ["--ref", str(ref)] if ref is not None else []
                out = self.cli(*args).stdout.decode()
                hits = [int(line.split()[1]) for line in out.splitlines() if line.startswith("hit ")]
                self.assertEqual(rec.search(n, state=state, reference=ref).tolist(), hits)

    def test_behaviours_equal_the_cli(self):
        def fixed(v, d):
            return "" if v is None else f"{v:.{d}f}"

        for path in sample_files():
            for cls in (None, "bus"):
                with self.subTest(file=os.path.basename(path), vehicle_class=cls):
                    extra = ["--class", cls] if cls else []
                    found = ondavia.open(path).behaviours(vehicle_class=cls, settings=SETTINGS)
                    events = list(csv.reader(io.StringIO(
                        self.cli("behaviours", path, *extra).stdout.decode())))[1:]
                    mine = [[e["behaviour"], str(e["first_row"]), str(e["last_row"]), e["time"],
                             str(e["speed"]), fixed(e["latitude"], 6), fixed(e["longitude"], 6)]
                            for e in found["events"]]
                    self.assertEqual(mine, events)
                    summary = json.loads(self.cli("behaviours", path, "--summary", *extra).stdout)
                    f = found["figures"]
                    self.assertEqual((f["class"], f["driving_seconds"], f["events"], f["counts"]),
                                     (summary["class"], summary["driving_seconds"],
                                      summary["events"], summary["counts"]))
                    self.assertEqual(f"{f['distance_km']:.3f}", f"{summary['distance_km']:.3f}")
                    self.assertEqual(fixed(f["per_100km"], 2), fixed(summary["per_100km"], 2))
                    self.assertEqual({k: fixed(v, 2) for k, v in f["rates"].items()},
                                     {k: fixed(v, 2) for k, v in summary["rates"].items()})

    def test_bytes_open_as_the_file(self):
        for path in sample_files():
            with self.subTest(file=os.path.basename(path)):
                with open(path, "rb") as f:
                    data = f.read()
                a = ondavia.open(path)
                b = ondavia.open_bytes(data, os.path.basename(path))
                self.assertEqual((a.name, a.header, len(a), a.locked), (b.name, b.header, len(b), b.locked))
                for c in range(len(ondavia.GRID_CAPTIONS)):
                    x, y = a.column(c), b.column(c)
                    self.assertTrue((x == y).all() or (x.dtype.kind == "f" and
                                    ((x == y) | (x != x) & (y != y)).all()), ondavia.GRID_CAPTIONS[c])
                self.assertEqual([h.tolist() for h in a.checks()], [h.tolist() for h in b.checks()])

    def test_refusals_carry_the_cli_messages(self):
        sample = sample_files()[0]
        with open(sample, "rb") as f:
            good = f.read()
        folder = os.path.join(self.tmp, "refusals")
        os.makedirs(folder, exist_ok=True)

        def put(name, data):
            p = os.path.join(folder, name)
            with open(p, "wb") as f:
                f.write(data)
            return p

        os.makedirs(os.path.join(folder, "20261210-ONT10001-S-01-0630001.TXT"), exist_ok=True)
        cases = [
            ("missing file", os.path.join(folder, "20261210-ONT10001-S-01-0630009.TXT"), "not_found"),
            ("a folder", os.path.join(folder, "20261210-ONT10001-S-01-0630001.TXT"), "not_regular_file"),
            ("not a data file name", put("notes.TXT", good), "bad_name"),
            ("unknown layout", put("20261210-ONT10001-S-01-0630002.TXT", b"\x00garbage" * 40), "unknown_layout"),
            ("cut in a record", put("20261210-ONT10001-S-01-0630003.TXT", good[:len(good) // 2 + 7]), "load_failed"),
        ]
        for what, path, refusal in cases:
            with self.subTest(what):
                run = self.cli("info", path, codes=(1,))
                lines = run.stderr.decode().splitlines()
                with self.assertRaises(ondavia.OpenError) as caught:
                    ondavia.open(path)
                self.assertEqual(str(caught.exception), lines[0])
                self.assertEqual(caught.exception.refusal, refusal)
                if len(lines) > 1:
                    self.assertEqual(f"({caught.exception.detail})", lines[1])
                if refusal in ("bad_name", "unknown_layout", "load_failed"):
                    with open(path, "rb") as f:
                        data = f.read()
                    with self.assertRaises(ondavia.OpenError) as from_bytes:
                        ondavia.open_bytes(data, os.path.basename(path))
                    self.assertEqual(str(from_bytes.exception), lines[0])
                    self.assertEqual(from_bytes.exception.refusal, refusal)

    def test_threads_read_alike(self):
        # The GIL is released while the core reads: threads share nothing.
        paths = sample_files() * 3
        expected = {p: [h.tolist() for h in ondavia.open(p).checks()] for p in set(paths)}
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            got = list(pool.map(lambda p: [h.tolist() for h in ondavia.open(p).checks()], paths))
        self.assertEqual(got, [expected[p] for p in paths])


def cli_tables(test, folder):
    """The four tables as the command line prints them for a folder."""
    tables = {}
    for name, args in (("checks.csv", ["check", folder, "--all"]),
                       ("behaviours.csv", ["behaviours", folder, "--all"]),
                       ("drivers.csv", ["behaviours", folder, "--all", "--by", "driver"]),
                       ("vehicles.csv", ["behaviours", folder, "--all", "--by", "vehicle"])):
        tables[name] = test.cli(*args, codes=(0, 1)).stdout
    return tables


def assert_same_tables(test, outdir, expected):
    for name, cli_bytes in expected.items():
        with open(os.path.join(outdir, name), "rb") as f:
            mine = f.read()
        a, b = mine.splitlines(keepends=True), cli_bytes.splitlines(keepends=True)
        test.assertEqual(a[:1], b[:1], name)
        test.assertEqual(sorted(a[1:]), sorted(b[1:]), name)
        # And in the same order.
        test.assertEqual(mine, cli_bytes, name)


def fleet_command(outdir, *targets, extra=()):
    command = [PYTHON, "-m", "ondavia.fleet", *targets, "-o", outdir, *extra]
    if SETTINGS:
        command += ["--settings", SETTINGS]
    return command


class FleetOnLocalCluster(Home):
    def test_pattern_on_the_samples_equals_the_cli(self):
        out = os.path.join(self.tmp, "out")
        os.makedirs(out)
        run = subprocess.run(fleet_command(out, os.path.join(SAMPLES, "*.TXT"),
                                           extra=["--workers", "2", "--batch", "2"]),
                             capture_output=True, env=self.env, timeout=TIMEOUT)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        assert_same_tables(self, out, cli_tables(self, SAMPLES))
        self.assertEqual(sorted(os.listdir(out)), sorted(cli_tables(self, SAMPLES)))

    def test_missing_folder_is_refused(self):
        out = os.path.join(self.tmp, "out-missing")
        os.makedirs(out)
        run = subprocess.run(fleet_command(out, os.path.join(self.tmp, "nowhere")),
                             capture_output=True, env=self.env, timeout=TIMEOUT)
        self.assertEqual(run.returncode, 1)
        self.assertIn("파일을 찾을 수 없습니다", run.stderr.decode())
        self.assertEqual(os.listdir(out), [])


class FleetOnScheduler(Home):
    """A scheduler and two worker processes on loopback over a few hundred
    files; one worker is killed part way through."""

    FILES = 300

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.fleet = os.path.join(cls.tmp, "fleet")
        os.makedirs(cls.fleet)
        for p in sample_files():
            shutil.copy(p, cls.fleet)
        for i in range(cls.FILES - len(sample_files()) - 2):
            day, seq = 1 + i % 28, i // 28
            name = f"202611{day:02d}-SYN{seq:05d}-S-01-{(i % 24):02d}00000.TXT"
            subprocess.run([SYNTHFILE, os.path.join(cls.fleet, name), str(300 + 37 * i)],
                           check=True, timeout=60)
        with open(sample_files()[0], "rb") as f:
            good = f.read()
        # Damaged files: one the list leaves out, one that fails to load.
        for name, data in (("20261212-ONT30003-S-01-0100000.TXT", b"\x00not a recording" * 30),
                           ("20261212-ONT30003-S-01-0200000.TXT", good[:len(good) // 3 + 11])):
            with open(os.path.join(cls.fleet, name), "wb") as f:
                f.write(data)
        cls.expected = None
        cls.procs = []
        scheduler_file = os.path.join(cls.tmp, "scheduler.json")
        cls.procs.append(subprocess.Popen(
            ["/usr/bin/dask-scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
             "--scheduler-file", scheduler_file],
            env=cls.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + 60
        while not os.path.exists(scheduler_file) and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.2)
        with open(scheduler_file) as f:
            cls.address = json.load(f)["address"]
        assert cls.address.startswith("tcp://127.0.0.1:"), cls.address
        cls.workers = []
        for name in ("worker-a", "worker-b"):
            p = subprocess.Popen(
                ["/usr/bin/dask-worker", cls.address, "--host", "127.0.0.1", "--nthreads", "1",
                 "--no-nanny", "--no-dashboard", "--name", name, "--death-timeout", "60"],
                env=cls.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            cls.procs.append(p)
            cls.workers.append(p)
        from distributed import Client
        with Client(cls.address, timeout=60) as client:
            client.wait_for_workers(2, timeout=60)

    @classmethod
    def tearDownClass(cls):
        for p in reversed(cls.procs):
            if p.poll() is None:
                p.terminate()
        for p in cls.procs:
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        super().tearDownClass()

    def cli_tables(self):
        if FleetOnScheduler.expected is None:
            FleetOnScheduler.expected = cli_tables(self, self.fleet)
        return FleetOnScheduler.expected

    def test_a_killed_worker_loses_no_rows(self):
        listed = ondavia.list_folder(self.fleet)
        self.assertEqual(len(listed), self.FILES)
        self.assertEqual(sum(1 for e in listed if e[2] is not None), 1)
        out = os.path.join(self.tmp, "out-killed")
        os.makedirs(out)
        run = subprocess.Popen(fleet_command(out, self.fleet, extra=["--scheduler", self.address,
                                                                     "--batch", "2", "--progress"]),
                               env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        killed_at = None
        lines = []
        try:
            for raw in run.stderr:
                line = raw.decode(errors="replace").strip()
                lines.append(line)
                if killed_at is None and "/" in line and line.split("/")[0].isdigit():
                    done, total = map(int, line.split("/"))
                    if done >= 10:
                        self.workers[0].send_signal(signal.SIGKILL)
                        self.workers[0].wait(timeout=20)
                        killed_at = (done, total)
            code = run.wait(timeout=TIMEOUT)
        finally:
            if run.poll() is None:
                run.kill()
                run.wait()
        self.assertEqual(code, 0, "\n".join(lines))
        self.assertIsNotNone(killed_at)
        self.assertLess(killed_at[0], killed_at[1], "the worker died before the end")
        self.assertIsNotNone(self.workers[0].poll())
        assert_same_tables(self, out, self.cli_tables())
        with open(os.path.join(out, "checks.csv"), "rb") as f:
            self.assertEqual(f.read().count(b"\n"), 1 + self.FILES)

    def test_batches_merge_into_the_cli_roll_ups(self):
        # The same run with one batch per file and whole batches gives the same tables.
        for batch in ("1", "1000"):
            with self.subTest(batch=batch):
                out = os.path.join(self.tmp, f"out-batch{batch}")
                os.makedirs(out)
                run = subprocess.run(fleet_command(out, self.fleet,
                                                   extra=["--scheduler", self.address, "--batch", batch]),
                                     capture_output=True, env=self.env, timeout=TIMEOUT)
                self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
                assert_same_tables(self, out, self.cli_tables())


if __name__ == "__main__":
    unittest.main(verbosity=2)
