#!/usr/bin/env bash
# web-assets.sh: the assets a browser page downloads, made from assets/ for a small first visit.
#
#   scripts/web-assets.sh ASSETS OUT FIRST_LEVELS
#
# Writes OUT/assets/ (packed into decant.data, needed before the first level plays) and
# OUT/levels.pack (the rest of the level pack, fetched once the game runs and cached for offline):
# - every font in fonts/ cut to the glyphs the game draws (scripts/web-glyphs.txt) with fontTools'
#   subsetter, without hinting (the rasterizer ignores it) or layout rules other than kerning; the
#   cut keeps the copyright and licence records but not the font's names, since the licence lets
#   a changed font carry its reserved name only with the authors' consent;
# - no sounds/: the page makes the board's sounds itself (tools/make-sounds/BoardSounds.h);
# - levels 1..FIRST_LEVELS and the level manifest stay in OUT/assets/levels/; every later level
#   goes into levels.pack, one line per level: "NUMBER<TAB>FILE TEXT".
# OUT/assets.stamp changes only when what the page packs changes, so that the program is packed
# again exactly then.
set -euo pipefail
src="$1" out="$2" first="$3"
say() { printf 'web-assets: %s\n' "$*" >&2; }
glyphs="$(cd "$(dirname "$0")" && pwd)/web-glyphs.txt"
cut=(--unicodes-file="$glyphs" --no-hinting --layout-features=kern --name-IDs=0,13,14)

subset() { # in out
  if command -v pyftsubset >/dev/null; then
    pyftsubset "$1" "${cut[@]}" --output-file="$2" 2>/dev/null
  else
    # Debian's fontTools lives with Debian's own python (a python earlier on PATH may lack it).
    /usr/bin/python3 -m fontTools.subset "$1" "${cut[@]}" --output-file="$2" 2>/dev/null
  fi
}

mkdir -p "$out"
stage="$out/assets.tmp"
rm -rf "$stage" "$out/levels.pack.tmp"
cp -r "$src" "$stage"
rm -rf "$stage/sounds"
for font in "$stage"/fonts/*.ttf "$stage"/fonts/*.otf; do
  [ -e "$font" ] || continue
  subset "$font" "$font.cut" || { say "cannot cut $font to the glyphs drawn (python3-fonttools?)"; exit 1; }
  mv "$font.cut" "$font"
done
python3 - "$stage/levels" "$first" "$out/levels.pack.tmp" <<'PY' || exit 1
import pathlib, re, sys
folder, first, pack = pathlib.Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
later = sorted((int(m.group(1)), p) for p in folder.iterdir() if (m := re.fullmatch(r"level_(\d+)", p.name)))
with open(pack, "wb") as out:
    for n, path in later:
        if n <= first:
            continue
        text = path.read_bytes()
        # A level file is one line of text: the pack keeps it byte for byte.
        if b"\n" in text or b"\t" in text:
            sys.exit(f"web-assets: {path} is not one line of text without tabs: it cannot go into the level pack")
        out.write(b"%d\t%s\n" % (n, text))
        path.unlink()
PY
mv "$out/levels.pack.tmp" "$out/levels.pack"

stamp="$(cd "$stage" && find . -type f -print0 | sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)"
if [ "$(cat "$out/assets.stamp" 2>/dev/null || true)" != "$stamp" ]; then
  rm -rf "$out/assets"
  mv "$stage" "$out/assets"
  echo "$stamp" >"$out/assets.stamp"
else
  rm -rf "$stage"
fi
