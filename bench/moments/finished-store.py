#!/usr/bin/env python3
# Writes a preference store in which every level of the pack is finished at par
# with three stars, as a player who played them all has it.
#   finished-store.py DATA_DIR [LEVELS]   (LEVELS: how many are finished, default all)
import csv, os, sqlite3, sys

here = os.path.dirname(os.path.abspath(__file__))
manifest = os.path.join(here, "..", "..", "assets", "levels", "manifest.tsv")
data = sys.argv[1]
with open(manifest, newline="") as f:
    rows = [r for r in csv.DictReader(f, delimiter="\t")]
count = int(sys.argv[2]) if len(sys.argv) > 2 else len(rows)
os.makedirs(data, exist_ok=True)
db = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
db.execute("PRAGMA journal_mode=WAL")
db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
values = [("Easy_Level_Complete", count)]
for r in rows[:count]:
    values.append((f"Easy_Level_{r['level']}_BestMoves", int(r["moves"])))
    values.append((f"Easy_Level_{r['level']}_Stars", 3))
db.executemany("INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", values)
db.commit()
db.close()
