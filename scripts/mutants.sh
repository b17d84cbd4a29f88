#!/usr/bin/env bash
# Measures how well the tests catch faults: plants each fault of
# scripts/mutants.list, one at a time, in a copy of the working tree, rebuilds
# only the targets that fault names, runs the tests that should notice and
# prints "caught" or "survived" (or "stale" when the fault's text no longer
# occurs exactly once, "broken" when it does not compile).
#
#   scripts/mutants.sh [TEXT]   only the faults whose name contains TEXT
#
# With --generate it plants faults it makes itself instead (scripts/mutants-generate.py):
#   scripts/mutants.sh --generate [-n N] [--seed S] [--dry-run] FILE|FOLDER...
#   scripts/mutants.sh --generate --changed [BASE]   the C++ files changed since BASE (HEAD)
#   scripts/mutants.sh --generate --survivors        the last run's survivors, planted again
#
# With --check it only looks for each record's text in the working tree, builds
# nothing, and names every record that is stale (exits non-zero if one is).
#
# MUTANTS_DIR (default $TMPDIR/decant-mutants) keeps the copy and its build
# between runs, so a second run rebuilds little; MUTANTS_JOBS (default 8) is the
# build and test parallelism; MUTANTS_LIST picks another list. Not part of CI:
# it rebuilds once per fault. Exits non-zero when a fault survived that is not
# marked "hidden", or a record is stale or broken.
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true  # '&' in a replacement is just '&'

here=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} == --generate ]]; then
  shift
  exec python3 "$here/scripts/mutants-generate.py" "$@"
fi
check=
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
list=${MUTANTS_LIST:-$here/scripts/mutants.list}
work=${MUTANTS_DIR:-${TMPDIR:-/tmp}/decant-mutants}
jobs=${MUTANTS_JOBS:-8}
only=${1:-}
src=$work/src
build=$work/build
logs=$work/logs
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY=

# ---- the list -------------------------------------------------------------------------
names=() files=() afters=() finds=() puts=() builds=() tests=() hiddens=()
listed_files=() listed_builds=()  # of every record, chosen or not
flush() {
  if [[ -n ${rec[name]:-} ]]; then
    for key in file find build tests; do
      [[ -n ${rec[$key]:-} ]] || { echo "mutants: \"${rec[name]}\" has no $key" >&2; exit 2; }
    done
    listed_files+=("${rec[file]}") listed_builds+=("${rec[build]}")
    if [[ -z $only || ${rec[name]} == *"$only"* ]]; then
      names+=("${rec[name]}") files+=("${rec[file]}") afters+=("${rec[after]:-}") finds+=("${rec[find]}")
      puts+=("${rec[put]:-}")
      builds+=("${rec[build]}") tests+=("${rec[tests]}") hiddens+=("${rec[hidden]:-}")
    fi
  fi
  rec=()
}
declare -A rec=()
while IFS= read -r line || [[ -n $line ]]; do
  [[ $line == \#* ]] && continue
  if [[ -z $line ]]; then flush; continue; fi
  key=${line%%:*}
  value=${line#*:}
  value=${value# }
  case $key in
    name | file | after | find | put | build | tests | hidden) rec[$key]=$value ;;
    *) echo "mutants: unknown line in $list: $line" >&2; exit 2 ;;
  esac
done <"$list"
flush
(( ${#names[@]} > 0 )) || { echo "mutants: no fault matches \"$only\"" >&2; exit 2; }

# Sets `verdict` to planted when FIND occurs once in FILE (or at least once past
# the single occurrence of AFTER), else stale; `text`, `head` and `tail` are the
# file's text and where the fault goes.
locate() {
  local file=$1 after=$2 find=$3 rest found
  verdict=stale
  [[ -f $file ]] || return 0
  text=$(cat "$file"; printf x)
  text=${text%x}
  # With "after:", the fault goes into the first occurrence past that (single) text.
  head= tail=$text
  if [[ -n $after ]]; then
    rest=${text//"$after"/}
    if (( (${#text} - ${#rest}) == ${#after} )); then
      head=${text%%"$after"*}$after
      tail=${text#*"$after"}
    else
      tail=
    fi
  fi
  rest=${tail//"$find"/}
  found=$(( (${#tail} - ${#rest}) / ${#find} ))
  if (( found == 1 )) || [[ -n $after ]] && (( found >= 1 )); then
    verdict=planted
  fi
}

if [[ -n $check ]]; then
  stale=0
  for i in "${!names[@]}"; do
    locate "$here/${files[i]}" "${afters[i]}" "${finds[i]}"
    if [[ $verdict == stale ]]; then
      stale=$((stale + 1))
      printf 'stale     %s (%s)\n' "${names[i]}" "${files[i]}"
    fi
  done
  printf '%d of %d records stale\n' "$stale" "${#names[@]}"
  (( stale == 0 ))
  exit
fi

# ---- the copy -------------------------------------------------------------------------
# The working tree as it is, committed or not, with its files' times kept so the
# build stays incremental; every file a fault of the list goes into is touched,
# so nothing an earlier run planted survives in an object.
mkdir -p "$src" "$logs"
find "$src" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
(cd "$here" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -C "$src" -xf -
for f in "${listed_files[@]}"; do [[ -f $src/$f ]] && touch "$src/$f"; done
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDECANT_BENCH=OFF >"$logs/configure.log" 2>&1 ||
  { echo "mutants: configuring failed, see $logs/configure.log" >&2; exit 2; }

planted_file= planted_text=
restore() {
  if [[ -n $planted_file ]]; then
    printf '%s' "$planted_text" >"$planted_file"
    touch "$planted_file"
    planted_file=
  fi
}
trap restore EXIT INT TERM

build_targets() { cmake --build "$build" -j "$jobs" --target $1 >"$2" 2>&1; }
run_tests() { ctest --test-dir "$build" -R "$1" -j "$jobs" --timeout 600 --no-tests=error >"$2" 2>&1; }

# ---- without any fault, the chosen tests must pass ------------------------------------
# Every target of the list is rebuilt, so no test binary left over from an earlier
# run still carries its fault.
all_targets=$(printf '%s\n' "${listed_builds[@]}" | tr ' ' '\n' | sort -u | tr '\n' ' ')
echo "mutants: building $all_targets in $work"
build_targets "$all_targets" "$logs/baseline-build.log" ||
  { echo "mutants: the tree does not build, see $logs/baseline-build.log" >&2; exit 2; }
# One pattern at a time: CTest's expressions take only a few groups.
k=0
while IFS= read -r pattern; do
  k=$((k + 1))
  run_tests "$pattern" "$logs/baseline-$k.log" ||
    { echo "mutants: $pattern fails with no fault planted, see $logs/baseline-$k.log" >&2; exit 2; }
done < <(printf '%s\n' "${tests[@]}" | sort -u)

# ---- one fault at a time ---------------------------------------------------------------
caught=0 survived=0 hidden=0 stale=0 broken=0
report=()
for i in "${!names[@]}"; do
  name=${names[i]} file=$src/${files[i]} after=${afters[i]} find=${finds[i]} put=${puts[i]}
  log=$logs/$((i + 1)).log
  locate "$file" "$after" "$find"
  if [[ $verdict == planted ]]; then
      planted_file=$file planted_text=$text
      printf '%s' "$head${tail/"$find"/"$put"}" >"$file"
      if ! build_targets "${builds[i]}" "$log"; then
        verdict=broken
      elif run_tests "${tests[i]}" "$log"; then
        verdict=survived
      else
        verdict=caught
      fi
      restore
      # Rebuilt without the fault, so no later fault's tests run a binary carrying it.
      build_targets "${builds[i]}" "$log.restored" ||
        { echo "mutants: ${files[i]} does not build once restored, see $log.restored" >&2; exit 2; }
  fi
  if [[ $verdict == survived && -n ${hiddens[i]} ]]; then verdict=hidden; fi
  case $verdict in
    caught) caught=$((caught + 1)) ;;
    survived) survived=$((survived + 1)) ;;
    hidden) hidden=$((hidden + 1)) ;;
    stale) stale=$((stale + 1)) ;;
    broken) broken=$((broken + 1)) ;;
  esac
  printf '%-9s %s\n' "$verdict" "$name"
  [[ $verdict == hidden ]] && printf '          (%s)\n' "${hiddens[i]}"
  [[ $verdict == caught || $verdict == hidden ]] || report+=("$verdict: $name ($log)")
done

echo
printf 'caught %d, survived %d, hidden %d, stale %d, broken %d of %d faults\n' \
  "$caught" "$survived" "$hidden" "$stale" "$broken" "${#names[@]}"
for r in "${report[@]}"; do echo "  $r"; done
(( survived + stale + broken == 0 ))
