#!/usr/bin/env bash
# web-size.sh: the page's download as a static host sends it (gzip -9, brotli -q 11), file by file,
# and the first visit: every file but levels.pack, which is fetched once the first level plays.
#   scripts/web-size.sh [SITE]      (default build-web/site)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
site="${1:-$root/build-web/site}"
command -v brotli >/dev/null || { echo "web-size: needs brotli (apt-get install brotli)" >&2; exit 1; }
python3 - "$site" <<'PY'
import gzip, os, subprocess, sys
site = sys.argv[1]
rows, first = [], [0, 0, 0]
for base, _, files in os.walk(site):
    for f in sorted(files):
        path = os.path.join(base, f)
        data = open(path, "rb").read()
        gz = len(gzip.compress(data, 9))
        br = len(subprocess.run(["brotli", "-q", "11", "-c", path], capture_output=True, check=True).stdout)
        name = os.path.relpath(path, site)
        rows.append((name, len(data), gz, br))
        if f != "levels.pack":
            first = [a + b for a, b in zip(first, (len(data), gz, br))]
mb = lambda n: f"{n / 1e6:.3f}"
print(f"{'file':<28}{'raw MB':>9}{'gzip MB':>9}{'brotli MB':>10}")
for name, raw, gz, br in sorted(rows, key=lambda r: -r[2]):
    print(f"{name:<28}{mb(raw):>9}{mb(gz):>9}{mb(br):>10}")
print(f"{'first visit':<28}{mb(first[0]):>9}{mb(first[1]):>9}{mb(first[2]):>10}")
PY
