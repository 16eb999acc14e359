#!/usr/bin/env bash
# The benchmark. Builds tally and its workload generator (Release, in
# build-bench/ unless TALLY_BENCH_BUILD names another directory), and the
# tally of an older commit (in build-bench-old/COMMIT/, from `git archive`),
# writes the workloads into a temporary directory, runs every command RUNS
# times in turn (default 5), the old tally right beside the new one, and
# prints the median wall time and peak resident memory of each, the ratios
# of the new tally to the old, the bytes of memory each takes per key, the
# correctness checks, every figure by name, and PASS or MISS for each target
# it was given. Where wine and the MinGW-w64 cross compiler are installed, it
# also builds tally.exe of both commits (Release, in build-bench-win/ unless
# TALLY_BENCH_WIN_BUILD names another directory) and times them under Wine
# beside the others.
#
#   bench/run.sh [--old COMMIT | --no-old] [--cpu N] [--target T]... [RUNS]
#
# --old names the commit to measure against: by default the one where this
# branch left main (on main itself, the commit before HEAD). --no-old times
# the working tree's tally alone. --cpu pins every timed command to
# processor N (taskset), which steadies the figures on a busy machine.
# --target, as often as needed, is a figure's name, <= or >=, and a number,
# such as 'W2.new/old <= 0.85': a goal of the change being measured, which
# the run reports as PASS or MISS. The figures are named in the list that
# the run prints at its end. The exit status is 1 when a check of the files
# or a target given fails.
#
# Needs cmake, git, a C++20 compiler, mawk and GNU time (/usr/bin/time).
# Takes about ten minutes and 3.3 GB of temporary disk space. Standard output
# of every command goes to /dev/null alike. Builds run TALLY_BENCH_JOBS jobs
# (default 6).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALLY_BENCH_BUILD:-$root/build-bench}
win_build=${TALLY_BENCH_WIN_BUILD:-$root/build-bench-win}
jobs=${TALLY_BENCH_JOBS:-6}
old_rev=default
pin=()
targets=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --old) old_rev=$2; shift 2 ;;
    --no-old) old_rev=; shift ;;
    --cpu) pin=(taskset -c "$2"); shift 2 ;;
    --target) targets+=("$2"); shift 2 ;;
    *) break ;;
  esac
done
runs=${1:-5}
MiB=$((1 << 20))

if [[ $old_rev == default ]]; then
  old_rev=$(git -C "$root" merge-base HEAD main 2>/dev/null || true)
  if [[ -z $old_rev || $old_rev == $(git -C "$root" rev-parse HEAD) ]]; then
    old_rev=HEAD~1
  fi
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTALLY_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target tally tally_workload tally_stage_times >/dev/null
tally=$build/tally
workload=$build/tally_workload

# The old commit's sources, unpacked once per commit, outside every work
# tree, and built beside them.
old=
old_dir=
if [[ -n $old_rev ]]; then
  old_commit=$(git -C "$root" rev-parse --verify "$old_rev^{commit}")
  old_dir=$root/build-bench-old/${old_commit:0:12}
  if [[ ! -d $old_dir/src ]]; then
    mkdir -p "$old_dir/src.part"
    git -C "$root" archive "$old_commit" | tar -x -C "$old_dir/src.part"
    mv "$old_dir/src.part" "$old_dir/src"
  fi
  cmake -S "$old_dir/src" -B "$old_dir/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$old_dir/build" -j "$jobs" --target tally >/dev/null
  old=$old_dir/build/tally
  echo "Old tally: commit ${old_commit:0:12} ($(git -C "$root" log -1 --format=%s "$old_commit" | cut -c1-60))"
fi

work=$(mktemp -d)
wine_prefix=  # set once this script's own wineserver runs
cleanup() {
  if [[ -n $wine_prefix ]]; then
    WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

exe=
oldexe=
if command -v wine >/dev/null && command -v i686-w64-mingw32-g++ >/dev/null; then
  cmake -S "$root" -B "$win_build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" >/dev/null
  cmake --build "$win_build" -j "$jobs" --target tally >/dev/null
  exe=$win_build/tally.exe
  if [[ -n $old ]]; then
    cmake -S "$old_dir/src" -B "$old_dir/build-win" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DCMAKE_TOOLCHAIN_FILE="$old_dir/src/cmake/mingw-w64-i686.cmake" >/dev/null
    cmake --build "$old_dir/build-win" -j "$jobs" --target tally >/dev/null
    oldexe=$old_dir/build-win/tally.exe
  fi
else
  echo "No wine or i686-w64-mingw32-g++ here: tally.exe is not measured."
fi

# The same job as an awk user writes it: split at the double quote, count in
# an associative array, write the result file in first-seen order.
cat >"$work/tally.awk" <<'AWK'
$0 ~ /^ *(ch|cv|BL) / && $2 != "" {
  if (!($2 in count)) { print "\"" $2 "\""; keys[++n] = $2 }
  count[$2]++
}
END {
  for (i = 1; i <= n; i++) print "\"" keys[i] "\"," count[keys[i]] > "kekka.csv"
  printf "" > "ZUD_TEMP.TXT"
}
AWK

# name: generator arguments
declare -A shapes=(
  [W1]="records FILE $((256 * MiB)) 1000 1"
  [W2]="records FILE $((256 * MiB)) 1000000 2"
  [W3]="long-line FILE $((64 * MiB)) 10000000"
  [W1x2]="records FILE $((512 * MiB)) 1000 3"
  [K10k]="records FILE $((256 * MiB)) 10000 4"
  [K100k]="records FILE $((256 * MiB)) 100000 5"
  [K3M]="records FILE $((256 * MiB)) 3000000 7"
  [HK1G]="huge-key FILE $((1024 * MiB)) $((64 * MiB)) 1000 6"
  [S12M]="short-keys FILE 12000000"
)
# name: the commands run on it
declare -A commands=(
  [W1]="tally wc awk" [W2]="tally wc awk" [W3]="tally wc"
  [W1x2]="tally wc" [K10k]="tally" [K100k]="tally" [K3M]="tally"
  [HK1G]="tally" [S12M]="tally"
)
order=(W1 W2 W3 W1x2 K10k K100k K3M HK1G S12M)
# The workloads timed: those above and, with tally.exe, L1, a one-line
# temp.txt on which the exe's time is Wine's start-up.
timed=("${order[@]}")
if [[ -n $exe ]]; then
  commands[W1]+=" exe" commands[W2]+=" exe" commands[L1]=exe
  timed+=(L1)
fi
# The old programs run right after the new ones, on the same workloads.
if [[ -n $old ]]; then
  for name in "${timed[@]}"; do
    commands[$name]=${commands[$name]/tally/tally old}
    [[ -n $oldexe ]] && commands[$name]=${commands[$name]/exe/exe oldexe}
  done
fi

echo "Generating workloads in $work ..."
for name in "${timed[@]}"; do
  if [[ $name == L1 ]]; then
    printf 'ch "start-up"\r\n' >"$work/L1.txt"
  else
    ${workload} ${shapes[$name]/FILE/$work/$name.txt}
  fi
  for command in ${commands[$name]}; do
    mkdir -p "$work/$name.$command"
    ln -s "../$name.txt" "$work/$name.$command/temp.txt"
  done
done

# Wine runs in a prefix of its own, made before the runs (its first start
# takes seconds), with its wineserver kept running throughout, so that every
# run of the exe starts up alike: what L1 measures.
if [[ -n $exe ]]; then
  export WINEPREFIX=$work/wine WINEDEBUG=-all
  wine_prefix=$WINEPREFIX
  wineboot --init >/dev/null 2>&1
  wineserver -w  # the server of the boot exits; a persistent one replaces it
  wineserver -p
  # The first program started also starts Wine's own services.
  (cd "$work/L1.exe" && wine "$exe" >/dev/null)
fi

# Runs one command in its directory; appends "seconds kib" to its sample file.
run_once() {
  local name=$1 command=$2 dir=$work/$1.$2 start end
  cd "$dir"
  start=$EPOCHREALTIME
  case $command in
    tally) "${pin[@]}" /usr/bin/time -f %M -o "$dir/mem" "$tally" >/dev/null ;;
    old) "${pin[@]}" /usr/bin/time -f %M -o "$dir/mem" "$old" >/dev/null ;;
    wc) "${pin[@]}" /usr/bin/time -f %M -o "$dir/mem" wc -l temp.txt >/dev/null ;;
    awk) LC_ALL=C "${pin[@]}" /usr/bin/time -f %M -o "$dir/mem" \
           mawk -F'"' -v 'ORS=\r\n' -f "$work/tally.awk" temp.txt >/dev/null ;;
    # Wine turns the process it starts into the one that runs tally.exe, so
    # the peak is that of the program with Wine's loader and libraries; the
    # wineserver and Wine's services are not counted.
    exe) "${pin[@]}" /usr/bin/time -f %M -o "$dir/mem" wine "$exe" >/dev/null ;;
    oldexe) "${pin[@]}" /usr/bin/time -f %M -o "$dir/mem" wine "$oldexe" >/dev/null ;;
  esac
  end=$EPOCHREALTIME
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }') $(tail -n 1 "$dir/mem")" \
    >>"$dir/samples"
  cd "$work"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { cut -d' ' -f1 "$work/$1.$2/samples" | median; }
peak_kib() { cut -d' ' -f2 "$work/$1.$2/samples" | sort -n | tail -n 1; }
peak_mib() { peak_kib "$1" "$2" | awk '{ printf "%.1f", $1 / 1024 }'; }

echo "Running each command $runs times in turn ..."
for ((r = 0; r < runs; r++)); do
  for name in "${timed[@]}"; do
    # Every other round in the opposite order, so that no command always
    # follows the same one (the old tally the new, the native tally Wine).
    order_now=(${commands[$name]})
    if ((r % 2 == 1)); then
      for ((i = ${#order_now[@]} - 1; i >= 0; i--)); do run_once "$name" "${order_now[i]}"; done
    else
      for command in "${order_now[@]}"; do run_once "$name" "$command"; done
    fi
  done
done

# Bytes of the distinct keys, quotes included, from a result file: all of it
# but the ",COUNT\r\n" ending each line (grep -o adds its own line end, so
# counts the \n too). Not awk, which reads a huge line in small steps.
key_bytes() {
  echo $(($(stat -c %s "$1") - $(LC_ALL=C grep -ao $',[0-9]*\r$' "$1" | wc -c)))
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
status=0

# Every figure of the run by name, for the list at the end and the targets.
declare -A figure=()
names=()
note() {  # note NAME VALUE
  figure[$1]=$2
  names+=("$1")
}

echo
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "Scanner and hash the tool chooses here: $("$build/tally_stage_times" --chosen)"
printf '%-6s %-6s %10s %10s %14s\n' workload command "median s" "peak MiB" "x wc -l"
for name in "${timed[@]}"; do
  for command in ${commands[$name]}; do
    s=$(seconds "$name" "$command")
    rel=-
    [[ " ${commands[$name]} " == *" wc "* ]] && rel=$(ratio "$s" "$(seconds "$name" wc)")
    printf '%-6s %-6s %10s %10s %14s\n' "$name" "$command" "$s" "$(peak_mib "$name" "$command")" "$rel"
  done
done

# same_files COMMAND PEER [WORKLOAD...]: the files COMMAND left on the
# workloads (W1 and W2 unless named) against PEER's.
same_files() {
  local command=$1 peer=$2 name file
  shift 2
  local names=("$@")
  [[ ${#names[@]} -eq 0 ]] && names=(W1 W2)
  for name in "${names[@]}"; do
    for file in kekka.csv ZUD_TEMP.TXT; do
      if cmp -s "$work/$name.$command/$file" "$work/$name.$peer/$file"; then
        echo "PASS  $name $file identical"
      else
        echo "MISS  $name $file differs"; status=1
      fi
    done
  done
}

echo
echo "Correctness (tally's files against awk's, byte for byte):"
same_files tally awk
if [[ -n $exe ]]; then
  echo "Correctness (tally.exe's files against tally's, byte for byte):"
  same_files exe tally
fi
if [[ -n $old ]]; then
  echo "Correctness (the old tally's files against the new one's, byte for byte):"
  same_files old tally "${order[@]}"
fi
w2_keys=$(wc -l <"$work/W2.tally/kekka.csv")
if ((w2_keys >= 1000000)); then
  echo "PASS  W2 distinct keys: $w2_keys"
else
  echo "MISS  W2 distinct keys: $w2_keys, not 1000000"; status=1
fi

# Bytes of memory per key beyond the result file's bytes and beyond the keys'
# own bytes (quotes included): BYTES_PER_KEY WORKLOAD COMMAND.
per_key() {
  local result=$work/$1.$2/kekka.csv keys
  keys=$(wc -l <"$result")
  awk -v p="$(peak_kib "$1" "$2")" -v r="$(stat -c %s "$result")" \
    -v k="$(key_bytes "$result")" -v n="$keys" \
    'BEGIN { printf "%.1f %.1f", (p * 1024 - r) / n, (p * 1024 - k) / n }'
}

t() { seconds "$1" tally; }
note W1.tally/wc "$(ratio "$(t W1)" "$(seconds W1 wc)")"
note W1.tally/awk "$(ratio "$(t W1)" "$(seconds W1 awk)")"
note W2.tally/awk "$(ratio "$(t W2)" "$(seconds W2 awk)")"
note W2.peak.tally/awk "$(ratio "$(peak_mib W2 tally)" "$(peak_mib W2 awk)")"
note W1x2/W1 "$(ratio "$(t W1x2)" "$(t W1)")"
note K10k/W1 "$(ratio "$(t K10k)" "$(t W1)")"
note W2/K100k "$(ratio "$(t W2)" "$(t K100k)")"
for name in "${order[@]}"; do
  note "$name.s" "$(t "$name")"
  note "$name.peak" "$(peak_mib "$name" tally)"
  # The peak beyond 32 MiB, in units of the keys' bytes (quotes included).
  note "$name.peak_in_keys" "$(awk -v p="$(peak_kib "$name" tally)" \
    -v k="$(key_bytes "$work/$name.tally/kekka.csv")" \
    'BEGIN { printf "%.2f", (p / 1024 - 32) * 1048576 / k }')"
  read -r beyond_result beyond_keys <<<"$(per_key "$name" tally)"
  note "$name.bytes_per_key" "$beyond_result"
  note "$name.bytes_per_key_beyond_keys" "$beyond_keys"
done
if [[ -n $exe ]]; then
  startup=$(seconds L1 exe)
  for name in W1 W2; do
    net=$(awk -v s="$(seconds "$name" exe)" -v u="$startup" 'BEGIN { print s - u }')
    note "exe.$name/tally" "$(ratio "$net" "$(t "$name")")"
  done
fi

if [[ -n $old ]]; then
  echo
  echo "New against old (${old_commit:0:12}), medians of $runs rounds:"
  printf '%-6s %8s %8s %8s %9s %9s %8s %17s %17s\n' workload "new s" "old s" new/old \
    "new MiB" "old MiB" new/old "new B/key res,key" "old B/key res,key"
  for name in "${order[@]}"; do
    note "$name.new/old" "$(ratio "$(t "$name")" "$(seconds "$name" old)")"
    note "$name.peak.new/old" "$(ratio "$(peak_kib "$name" tally)" "$(peak_kib "$name" old)")"
    printf '%-6s %8s %8s %8s %9s %9s %8s %17s %17s\n' "$name" \
      "$(t "$name")" "$(seconds "$name" old)" "${figure[$name.new/old]}" \
      "$(peak_mib "$name" tally)" "$(peak_mib "$name" old)" \
      "${figure[$name.peak.new/old]}" \
      "$(per_key "$name" tally | tr ' ' ,)" "$(per_key "$name" old | tr ' ' ,)"
  done
  if [[ -n $oldexe ]]; then
    old_startup=$(seconds L1 oldexe)
    echo "tally.exe under Wine, less its start-up (L1: new $startup s, old $old_startup s):"
    for name in W1 W2; do
      net=$(awk -v s="$(seconds "$name" exe)" -v u="$startup" 'BEGIN { print s - u }')
      old_net=$(awk -v s="$(seconds "$name" oldexe)" -v u="$old_startup" 'BEGIN { print s - u }')
      note "exe.$name.new/old" "$(ratio "$net" "$old_net")"
      echo "$name  new $net s, old $old_net s, new/old ${figure[exe.$name.new/old]}; exe / native tally: new ${figure[exe.$name/tally]}, old $(ratio "$old_net" "$(seconds "$name" old)")"
    done
  fi
fi

echo
echo "Figures, by name:"
for name in "${names[@]}"; do printf '  %-36s %s\n' "$name" "${figure[$name]}"; done

if ((${#targets[@]} > 0)); then
  echo
  echo "Targets given:"
  for target in "${targets[@]}"; do
    read -r name op limit <<<"$target"
    if [[ -z ${figure[$name]+set} || ! $op =~ ^(<=|>=)$ || -z $limit ]]; then
      echo "MISS  $target: no such figure, or not NAME <= or >= NUMBER"; status=1
      continue
    fi
    value=${figure[$name]}
    ok=$(awk -v v="$value" -v l="$limit" -v op="$op" 'BEGIN { print (op == "<=" ? v <= l : v >= l) }')
    if [[ $ok == 1 ]]; then
      echo "PASS  $name: $value $op $limit"
    else
      echo "MISS  $name: $value $op $limit"; status=1
    fi
  done
fi
exit $status
