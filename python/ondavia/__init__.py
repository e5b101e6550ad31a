"""Korean digital tachograph (DTG) data files, read by Ondavia's core library.

    import ondavia
    rec = ondavia.open("20261210-ONT10001-S-01-0630000.TXT")
    rec.header["car_no"], len(rec), rec.columns()["속도"]
    rec.checks()          # the records each of the ten checks counts
    rec.behaviours()      # {'events': [...], 'figures': {...}}

Files are opened as the viewer opens them, with the same rules; a refused
file raises OpenError with the viewer's (Korean) message. The work is done
in C++ with the GIL released, so threads read files in parallel.
"""

import os

from . import _ondavia
from ._ondavia import (
    BEHAVIOURS,
    CHECK_COUNT,
    GRID_CAPTIONS,
    OpenError,
    OutputFile,
    Recording,
    behaviour_header,
    check_header,
    merge_roll_up,
    roll_up_rows,
)

__all__ = [
    "BEHAVIOURS", "CHECK_COUNT", "GRID_CAPTIONS", "OpenError", "OutputFile", "Recording",
    "open", "open_bytes", "list_folder", "tabulate_batch", "behaviour_header", "check_header",
    "merge_roll_up", "roll_up_rows",
]


def open(path, pivot_year=None):  # noqa: A001 - the module's verb
    """Opens a data file (str, bytes or path-like) as the viewer does."""
    return _ondavia.open(os.fsencode(path), pivot_year)


def open_bytes(data, name, pivot_year=None):
    """Opens a data file's bytes under its file name (only the name counts)."""
    return _ondavia.open_bytes(bytes(data), os.fsencode(name), pivot_year)


def list_folder(folder, only=None, pivot_year=None):
    """The folder's data files in the file list's order, the ones the list
    leaves out (a damaged file) included: (path bytes, name, reason or None).
    only, when given, keeps the files with these names (no folder)."""
    names = None if only is None else {os.fsencode(n) for n in only}
    return _ondavia.list_folder(os.fsencode(folder), None, pivot_year, names)


def tabulate_batch(batch, vehicle_class=None, settings=None, limit=None, pivot_year=None):
    """The folder tables' rows of a batch of list_folder entries, each file
    loaded once: (check rows, behaviour rows, refused roll-up rows, settings
    problems, per-driver parts, per-vehicle parts). A refused file is a row
    with its reason; this raises only for bad arguments."""
    if settings is not None:
        settings = os.fsencode(settings)
    return _ondavia.tabulate_batch(batch, pivot_year, vehicle_class, settings, limit)
