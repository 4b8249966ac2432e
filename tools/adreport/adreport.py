#!/usr/bin/python3
"""The ad-session report of a run's trace: `tools/adreport/adreport.py TRACE`, with Debian's
/usr/bin/python3. `--help` lists the options; the README's "Ad-session report" section says more."""

import importlib.util
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

if importlib.util.find_spec("matplotlib") is None:
    print(f"adreport: {sys.executable} has no matplotlib: install Debian's python3-matplotlib "
          "(apt-get install python3-matplotlib) and run the tool with /usr/bin/python3", file=sys.stderr)
    sys.exit(2)

from report.cli import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main())
