#!/usr/bin/env bash
# web-deps.sh: install the WebAssembly toolchain, build the C libraries the web build links, and
# fetch the driver the browser test runs Debian's chromium with.
#
# Builds static SDL2, SDL2_mixer (WAV only) and SQLite from Debian's source packages with
# Debian's emscripten, built for size, with native wasm exceptions and no threads, into
# ${DECANT_WEB_CACHE:-~/.cache/decant-web}/<package>-<version>-<variant>/ (include/, lib/), and
# puppeteer-core from npm (it downloads no browser) into ${cache}/node-puppeteer-core-<version>/.
# Nothing goes into the checkout. Idempotent: a second run only checks and takes seconds.
# Writes ${cache}/env-<variant>.sh; use it as `. that-file` or `eval "$(web-deps.sh --env)"`.
set -euo pipefail

cache="${DECANT_WEB_CACHE:-$HOME/.cache/decant-web}"
jobs="${DECANT_WEB_JOBS:-$(nproc)}"
# The game catches C++ exceptions: native wasm EH (-fexceptions would route every call that may throw
# through JS). No threads: a page that uses them needs SharedArrayBuffer, which a plain static host
# or plain http from another machine does not give. The game uses the same flags.
exc_flag="-fwasm-exceptions"
variant="wasmeh-oz"
puppeteer_version="24.43.1"
sdl2_prefix="" mixer_prefix="" sqlite_prefix="" node_dir="" node_driver=""

say() { printf 'web-deps: %s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }
fail() { tail -n 30 "$log" >&2; die "$1 failed, see $log"; }

env_only=0
[ "${1:-}" = "--env" ] && env_only=1

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# --- 1. packages -------------------------------------------------------------------------
# emscripten: emcc 3.1.6; node-acorn: its JS optimiser; chromium: runs the web tests;
# dpkg-dev: apt-get source; tcl + gcc: SQLite's source tree needs them to make sqlite3.c;
# libpng-dev, nlohmann-json3-dev, libstb-dev: headers the game's sources include;
# python3-fonttools: cuts the page's fonts to the glyphs drawn; brotli: measures the download.
packages=(emscripten node-acorn chromium dpkg-dev cmake make python3 tcl gcc libc6-dev xz-utils
          libpng-dev nlohmann-json3-dev libstb-dev python3-fonttools brotli)

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" = "install ok installed" ] || missing+=("$p")
  done
  [ "${#missing[@]}" -eq 0 ] && return
  say "installing ${missing[*]} ..."
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Debian's emcc runs node tools that need Debian's node-* modules; a node that is not Debian's
# does not look where they are, so point NODE_PATH at their folder.
node_modules_dir() {
  # The whole file list first: a reader that stops at its first match would kill dpkg mid-write
  # (SIGPIPE), and under pipefail that fails the pipeline on a slow machine.
  local files pkgjson
  files="$(dpkg -L node-acorn)" || die "dpkg cannot list node-acorn's files"
  pkgjson="$(grep '/acorn/package.json$' <<<"$files" || true)"
  pkgjson="${pkgjson%%$'\n'*}"
  [ -n "$pkgjson" ] || die "node-acorn has no package.json"
  dirname "$(dirname "$pkgjson")"
}

# --- 2. deb-src --------------------------------------------------------------------------
# apt-get source needs source indexes for the archive, suite and component apt already uses.
has_deb_src() {
  grep -rqsE '^[[:space:]]*(Types:.*[[:space:]]deb-src([[:space:]]|$)|deb-src[[:space:]])' \
    /etc/apt/sources.list /etc/apt/sources.list.d/
}

add_deb_src() {
  local f out=/etc/apt/sources.list.d/decant-deb-src.sources stanzas=""
  if ! has_deb_src; then
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      # Copy each enabled "Types: deb" stanza with its Types line turned into deb-src.
      stanzas+="$(awk '
        function flush() { if (deb && !off) printf "%s\n", buf; buf = ""; deb = off = 0 }
        /^[[:space:]]*$/ { flush(); next }
        /^[[:space:]]*#/ { next }
        /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) deb = 1; $0 = "Types: deb-src" }
        /^Enabled:[[:space:]]*no/ { off = 1 }
        { buf = buf $0 "\n" }
        END { flush() }' "$f")"$'\n'
    done
    # Older machines list their archive one line each in sources.list.
    if [ -z "${stanzas//$'\n'/}" ] && [ -f /etc/apt/sources.list ]; then
      out=/etc/apt/sources.list.d/decant-deb-src.list
      stanzas="$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list)"
    fi
    [ -n "${stanzas//$'\n'/}" ] || die "no apt source to mirror as deb-src"
    say "adding deb-src entries in $out"
    printf '%s\n' "$stanzas" | $sudo tee "$out" >/dev/null
    apt_get update -qq
  elif ! grep -q '^Package:' <<<"$(apt-cache showsrc libsdl2 2>/dev/null || true)"; then
    # deb-src is configured but its indexes were never fetched (fresh machine).
    apt_get update -qq
  fi
}

# --- 3. libraries ------------------------------------------------------------------------
# Debian versions of a source package, newest first (sort -V orders Debian's versions well enough).
src_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u -r -V
}

# Fetch one version of a Debian source package and unpack it, Debian's patches applied, into $3.
fetch_source() { # package version dest
  local dl="$3.dl"
  rm -rf "$3" "$dl"
  mkdir -p "$dl"
  # As root, apt warns that its sandbox user cannot write here; the files are hash-checked anyway.
  (cd "$dl" && apt-get -o APT::Sandbox::User=root source --download-only -qq "$1=$2") >>"$log" 2>&1 ||
    { rm -rf "$dl"; return 1; }
  dpkg-source --no-check -x "$dl"/*.dsc "$3" >>"$log" 2>&1 || fail "unpacking $1 $2"
  rm -rf "$dl"
}

cmake_web() { # source-dir build-dir prefix [cmake args...]
  local src="$1" build="$2" prefix="$3"
  shift 3
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$exc_flag" -DCMAKE_CXX_FLAGS="$exc_flag" \
    "$@" >>"$log" 2>&1 || fail "configure"
  emmake cmake --build "$build" -j "$jobs" >>"$log" 2>&1 || fail "build"
  cmake --install "$build" >>"$log" 2>&1 || fail "install"
}

build_sdl2() { # src work prefix
  # No threads: the page runs everything on its one thread. SDL_LEAN_AND_MEAN leaves out the
  # software renderer, the surface blitters but the generic one, RLE and YUV: the page draws
  # through WebGL, and they were about a sixth of the program.
  cmake_web "$1" "$2/build" "$3" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DCMAKE_C_FLAGS="$exc_flag -DSDL_LEAN_AND_MEAN=1"
  # SDL2's JS calls two emscripten helpers that only emcc's own SDL2 port links in, so the target
  # carries them; a response file, because CMake's Makefiles turn "$name" in a link option into "$$name".
  printf '%s\n' '-sUSE_SDL=0' '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall' \
    >"$3/lib/cmake/SDL2/emscripten-link.rsp"
  cat >>"$3/lib/cmake/SDL2/SDL2Config.cmake" <<'CMAKE'

# Added by web-deps.sh: link options that emcc's SDL2 port would add.
if(TARGET SDL2::SDL2-static)
  set_property(TARGET SDL2::SDL2-static APPEND PROPERTY
    INTERFACE_LINK_OPTIONS "@${CMAKE_CURRENT_LIST_DIR}/emscripten-link.rsp")
endif()
CMAKE
}

build_sdl2_mixer() { # src work prefix
  # WAV only: every other codec would need another library built for the web.
  cmake_web "$1" "$2/build" "$3" -DBUILD_SHARED_LIBS=OFF -DSDL2_DIR="$sdl2_prefix/lib/cmake/SDL2" \
    -DCMAKE_FIND_ROOT_PATH="$sdl2_prefix" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON
  # A static-only install names its target SDL2_mixer::SDL2_mixer-static; add the desktop build's
  # name the way SDL2Config.cmake does for SDL2::SDL2.
  cat >>"$3/lib/cmake/SDL2_mixer/SDL2_mixerConfig.cmake" <<'CMAKE'

# Added by web-deps.sh: the target name the game links on desktop.
if(TARGET SDL2_mixer::SDL2_mixer-static AND NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer INTERFACE IMPORTED)
  set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES
    INTERFACE_LINK_LIBRARIES "SDL2_mixer::SDL2_mixer-static;SDL2::SDL2-static")
endif()
CMAKE
}

build_sqlite() { # src work prefix
  # The Debian source is SQLite's full tree: its own make rule writes the amalgamation (native cc + tclsh).
  mkdir -p "$2/amalg"
  (cd "$2/amalg" && "$1/configure" --disable-tcl && make -j "$jobs" sqlite3.c) >>"$log" 2>&1 ||
    fail "making sqlite3.c"
  # The preference store serialises its calls itself; no extension loading (no dlopen on the web).
  emcc -Oz $exc_flag -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$2/amalg/sqlite3.c" -o "$2/sqlite3.o" >>"$log" 2>&1 || fail "compile"
  mkdir -p "$3/include" "$3/lib"
  emar rcs "$3/lib/libsqlite3.a" "$2/sqlite3.o"
  cp "$2/amalg/sqlite3.h" "$2/amalg/sqlite3ext.h" "$3/include/"
}

# Build one source package into $cache/<package>-<version>/ unless a finished build is there.
# Takes the newest version whose source can be fetched: a mirror may lack the newest (security) one.
# Sets the variable named $4 to the install prefix.
build_package() { # package label build-function result-variable [variant suffix]
  local pkg="$1" label="$2" fn="$3" ver up prefix work start log versions variant="$variant${5:-}"
  versions="$(src_versions "$pkg")"
  [ -n "$versions" ] || die "no source package $pkg (is deb-src set up?)"
  mkdir -p "$cache/logs"
  for ver in $versions; do
    up="${ver#*:}" && up="${up%-*}" && up="${up%%[+~]*}"
    prefix="$cache/$pkg-${ver#*:}-$variant"
    printf -v "$4" '%s' "$prefix"
    if [ -f "$prefix/.built" ] && [ "$(cat "$prefix/.built")" = "$pkg $ver $exc_flag" ]; then
      say "$label $up is built ($prefix)"
      return
    fi
    work="$cache/work/$pkg-${ver#*:}-$variant"
    log="$cache/logs/$pkg-${ver#*:}-$variant.log"   # the build functions write here; kept afterwards
    : >"$log"
    if ! fetch_source "$pkg" "$ver" "$work/src"; then
      say "cannot fetch source $pkg $ver, trying an older version"
      continue
    fi
    say "building $label $up ..."
    start=$SECONDS
    rm -rf "$prefix"   # a half-done earlier run leaves no trace
    "$fn" "$work/src" "$work" "$prefix"
    rm -rf "$work"
    printf '%s %s %s\n' "$pkg" "$ver" "$exc_flag" >"$prefix/.built"
    say "built $label $up in $((SECONDS - start)) s"
    return
  done
  die "no version of source package $pkg could be fetched"
}

# --- 4. the browser test's driver ---------------------------------------------------------
install_driver() {
  node_driver="$cache/node-puppeteer-core-$puppeteer_version"
  if [ -f "$node_driver/node_modules/puppeteer-core/package.json" ]; then
    say "puppeteer-core $puppeteer_version is installed ($node_driver)"
    return
  fi
  # npm comes with the machine's node; Debian's npm only where there is none.
  command -v npm >/dev/null || apt_get install -y -qq --no-install-recommends npm >/dev/null
  say "installing puppeteer-core $puppeteer_version ..."
  rm -rf "$node_driver.tmp"
  mkdir -p "$node_driver.tmp"
  # The browser is Debian's chromium: nothing may fetch one of its own.
  (cd "$node_driver.tmp" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent \
    "puppeteer-core@$puppeteer_version" >/dev/null) || die "npm install puppeteer-core failed"
  rm -rf "$node_driver"
  mv "$node_driver.tmp" "$node_driver"
}

write_env() {
  local f="$cache/env-$variant.sh"
  {
    echo "# Written by web-deps.sh: the web build's toolchain settings and library prefixes."
    # shellcheck disable=SC2016 # NODE_PATH expands when env.sh is sourced
    printf 'export NODE_PATH=%q"${NODE_PATH:+:$NODE_PATH}"\n' "$node_dir"
    printf 'export DECANT_WEB_SDL2=%q\n' "$sdl2_prefix"
    printf 'export DECANT_WEB_SDL2_MIXER=%q\n' "$mixer_prefix"
    printf 'export DECANT_WEB_SQLITE=%q\n' "$sqlite_prefix"
    echo "# A CMake list: emcmake cmake -DCMAKE_FIND_ROOT_PATH=\"\$DECANT_WEB_PREFIX\""
    printf 'export DECANT_WEB_PREFIX=%q\n' "$sdl2_prefix;$mixer_prefix;$sqlite_prefix"
    printf 'export DECANT_WEB_FLAGS=%q\n' "$exc_flag"
    printf 'export DECANT_WEB_NODE_MODULES=%q\n' "$node_driver/node_modules"
    printf 'export DECANT_WEB_CHROMIUM=%q\n' "$(command -v chromium)"
  } >"$f.tmp"
  mv "$f.tmp" "$f"
}

main() {
  install_packages
  node_dir="$(node_modules_dir)"
  export NODE_PATH="$node_dir${NODE_PATH:+:$NODE_PATH}"
  add_deb_src
  mkdir -p "$cache"
  # One run at a time per cache.
  exec 9>"$cache/.lock"
  flock 9
  build_package libsdl2 SDL2 build_sdl2 sdl2_prefix -lean
  build_package libsdl2-mixer SDL2_mixer build_sdl2_mixer mixer_prefix
  build_package sqlite3 SQLite build_sqlite sqlite_prefix
  install_driver
  write_env
  if [ "$env_only" = 1 ]; then
    cat "$cache/env-$variant.sh"
  else
    printf 'web-deps: SDL2 prefix:       %s\n' "$sdl2_prefix"
    printf 'web-deps: SDL2_mixer prefix: %s\n' "$mixer_prefix"
    printf 'web-deps: SQLite prefix:     %s\n' "$sqlite_prefix"
    # shellcheck disable=SC2016 # the $( ) is for the reader to type
    printf 'web-deps: test driver:       %s\n' "$node_driver"
    # shellcheck disable=SC2016 # the $( ) is for the reader to type
    printf 'web-deps: settings:          . %s   (or: eval "$(%s --env)")\n' "$cache/env-$variant.sh" "$0"
  fi
}

main "$@"
