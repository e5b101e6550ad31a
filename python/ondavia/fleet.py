"""The folder tables of a whole fleet on a Dask cluster.

    python3 -m ondavia.fleet DIR|GLOB... -o OUTDIR [--scheduler ADDRESS]

writes into OUTDIR the tables `ondavia-cli` prints for one folder, row for
row, over every file the arguments name:

    checks.csv      as `check DIR --all`
    behaviours.csv  as `behaviours DIR --all`
    drivers.csv     as `behaviours DIR --all --by driver`
    vehicles.csv    as `behaviours DIR --all --by vehicle`

Rows come in the file list's order, folder after folder as given. Files are
read where they lie, so every worker must see the same paths (a shared file
system). Each task takes a batch of files and loads one file at a time per
thread; a file that cannot be read is a row with its reason, never a failed
task. Without --scheduler, a local cluster of worker processes on 127.0.0.1
runs the tasks.
"""

import argparse
import glob
import os
import sys
import time

import ondavia

TABLES = ("checks.csv", "behaviours.csv", "drivers.csv", "vehicles.csv")


def collect(targets):
    """The entries of every folder or pattern, each file once, in order."""
    entries = []
    seen = set()

    def add(found):
        for entry in found:
            if entry[0] not in seen:
                seen.add(entry[0])
                entries.append(entry)

    for target in targets:
        if os.path.isdir(target):
            add(ondavia.list_folder(target))
            continue
        if glob.has_magic(target):
            matches = sorted(glob.glob(target))
        else:
            matches = [target] if os.path.lexists(target) else []
        matches = [m for m in matches if not os.path.isdir(m)]
        if not matches:
            raise FileNotFoundError(f"파일을 찾을 수 없습니다: {target}")
        # A pattern's matches as their folders list them, damaged files included.
        folders = {}
        for m in matches:
            folders.setdefault(os.path.dirname(m) or ".", set()).add(os.path.basename(m))
        for folder, names in folders.items():
            add(ondavia.list_folder(folder, only=names))
    return entries


def batches_of(entries, size):
    return [entries[i:i + size] for i in range(0, len(entries), size)]


class Tables:
    """The four output files, written in batch order as results arrive, each
    through an exclusive temporary file renamed into place at the end."""

    def __init__(self, outdir):
        self.outdir = outdir
        self.checks = ondavia.OutputFile(os.path.join(outdir, "checks.csv"))
        self.behaviours = ondavia.OutputFile(os.path.join(outdir, "behaviours.csv"))
        self.checks.write(ondavia.check_header())
        self.behaviours.write(ondavia.behaviour_header())
        self.refused = []
        self.drivers = []
        self.vehicles = []
        self.problems = []
        self.pending = {}
        self.next = 0
        self.files = 0
        self.refused_files = 0

    def add(self, index, result):
        self.pending[index] = result
        while self.next in self.pending:
            checks, behaviours, refused, problems, drivers, vehicles = self.pending.pop(self.next)
            self.checks.write(checks)
            self.behaviours.write(behaviours)
            if refused:
                self.refused.append(refused)
                self.refused_files += refused.count(b"\n")
            if problems and not self.problems:
                self.problems = problems
            # Kept merged: one part per driver and per car, whatever the fleet's size.
            self.drivers = ondavia.merge_roll_up(self.drivers + drivers)
            self.vehicles = ondavia.merge_roll_up(self.vehicles + vehicles)
            self.next += 1

    def finish(self):
        refused = b"".join(self.refused)
        for name, by, parts in (("drivers.csv", "driver", self.drivers),
                                ("vehicles.csv", "vehicle", self.vehicles)):
            out = ondavia.OutputFile(os.path.join(self.outdir, name))
            out.write(ondavia.behaviour_header(by) + ondavia.roll_up_rows(parts) + refused)
            out.commit()
        self.checks.commit()
        self.behaviours.commit()


def run(client, entries, outdir, batch_size, options, progress=None):
    """Runs the batches on the client's cluster and writes the tables.
    Returns (files, refused files)."""
    from distributed import as_completed

    batches = batches_of(entries, batch_size)
    tables = Tables(outdir)
    futures = client.map(ondavia.tabulate_batch, batches, pure=False, **options)
    index = {f.key: i for i, f in enumerate(futures)}
    done = 0
    for future, result in as_completed(futures, with_results=True):
        tables.add(index[future.key], result)
        done += 1
        if progress:
            progress(done, len(batches))
        del future
    tables.finish()
    for line in tables.problems:
        print(line, file=sys.stderr)
    return len(entries), tables.refused_files


def local_cluster(workers, threads):
    from distributed import LocalCluster

    return LocalCluster(n_workers=workers, threads_per_worker=threads, processes=True,
                        host="127.0.0.1", dashboard_address=None)


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m ondavia.fleet",
        description="점검표와 위험운전행동 표를 Dask 클러스터에서 만듭니다 "
                    "(checks.csv, behaviours.csv, drivers.csv, vehicles.csv).")
    parser.add_argument("targets", nargs="+", metavar="DIR|GLOB", help="폴더 또는 파일 패턴")
    parser.add_argument("-o", dest="outdir", required=True, metavar="OUTDIR", help="출력 폴더")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="기존 Dask 스케줄러 주소 (tcp://HOST:PORT); 없으면 로컬 클러스터")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1,
                        help="로컬 클러스터의 워커 프로세스 수")
    parser.add_argument("--threads", type=int, default=1, help="로컬 워커 하나의 스레드 수")
    parser.add_argument("--batch", type=int, default=32, help="작업 하나가 맡는 파일 수")
    parser.add_argument("--class", dest="vehicle_class", choices=("taxi", "bus", "truck"),
                        help="모든 파일의 차종")
    parser.add_argument("--limit", type=int, help="제한 속도 (km/h)")
    parser.add_argument("--settings", metavar="INI", help="[DRIVING] 을 읽을 설정 파일")
    parser.add_argument("--progress", action="store_true", help="진행 상황을 표준 오류에 씁니다")
    args = parser.parse_args(argv)
    if args.workers < 1 or args.threads < 1 or args.batch < 1:
        parser.error("--workers, --threads, --batch 는 1 이상이어야 합니다")

    try:
        entries = collect(args.targets)
    except OSError as e:
        print(e, file=sys.stderr)
        return 1
    if not os.path.isdir(args.outdir):
        print(f"폴더를 찾을 수 없습니다: {args.outdir}", file=sys.stderr)
        return 1
    options = {"vehicle_class": args.vehicle_class, "settings": args.settings,
               "limit": args.limit}

    from distributed import Client

    def progress(done, total):
        print(f"{done}/{total}", file=sys.stderr, flush=True)

    cluster = None
    try:
        if args.scheduler:
            client = Client(args.scheduler)
        else:
            cluster = local_cluster(args.workers, args.threads)
            client = Client(cluster)
        with client:
            # Timed from a ready cluster: the tables' own pace.
            started = time.monotonic()
            files, refused = run(client, entries, args.outdir, args.batch, options,
                                 progress if args.progress else None)
            seconds = time.monotonic() - started
    except (OSError, ValueError) as e:
        print(e, file=sys.stderr)
        return 1
    finally:
        if cluster is not None:
            cluster.close()
    rate = files / seconds if seconds > 0 else 0.0
    print(f"{files} files ({refused} refused) in {seconds:.1f} s, {rate:.1f} files/s",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
