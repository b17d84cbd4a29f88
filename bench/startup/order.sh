#!/usr/bin/env bash
# Rewrites app/startup-order.txt: the functions of the game executable that a
# one-frame run on SDL's dummy driver executes, start to exit. The release link
# (lld) places them side by side at the front of the code, so the pages the
# first frame needs are few and together instead of spread over the whole
# executable. Run it after large changes to start-up code; names that no longer
# exist are ignored by the linker, new ones simply stay in the usual place.
#   bench/startup/order.sh [build-dir]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/release/binaries.sh "${1:-}" order.sh
. bench/startup/callgrind-start.sh order.sh
valgrind --tool=callgrind --demangle=no --callgrind-out-file="$TMP/cg" \
  "$GAME" --frames 1 --data-dir "$TMP/data" >/dev/null 2>&1
python3 - "$TMP/cg" "$(basename "$GAME")" > app/startup-order.txt <<'PY'
import re, sys
objects, functions, names, in_game = {}, {}, set(), False
for line in open(sys.argv[1]):
    m = re.match(r'^(c?ob)=\((\d+)\)(?: (.*))?', line)
    if m:
        if m.group(3):
            objects[m.group(2)] = m.group(3)
        if m.group(1) == 'ob':
            in_game = objects.get(m.group(2), '').endswith('/' + sys.argv[2])
        continue
    m = re.match(r'^(c?fn)=\((\d+)\)(?: (.*))?', line)
    if m:
        if m.group(3):
            functions[m.group(2)] = m.group(3)
        if m.group(1) == 'fn' and in_game:
            names.add(re.sub(r"'\d+$", '', functions[m.group(2)]))
for name in sorted(n for n in names if re.match(r'^[A-Za-z_.$][\w.$]*$', n)):
    print(name)
PY
echo "order.sh: $(wc -l < app/startup-order.txt) functions in app/startup-order.txt"
