#!/usr/bin/env bash
# Runs the benchmarks and writes the README's figures: the part of README.md between the two
# "figures" marks is replaced by the tables made here, so no figure there is typed by hand.
#   per screen: build time and engine work per frame (bench_screens), draw calls;
#   the board with 0, 1,000 and 10,000 toys: build, engine work, a frame drawn;
#   batching against a hand-written SDL_RenderGeometry loop (bench_render), in this build and
#   in a Release build beside it; particles (bench_particles);
#   cold start headless and in a window; autoplay throughput and peak memory headless; the
#   store's writes (a board placement; writes while another program holds the lock);
#   in a window (a private Xvfb with Mesa's software GL when there is no display): CPU and
#   presents per second on a screen at rest and on an animated one, and peak memory over a
#   launch and a level and over BENCH_WINDOW_LEVELS levels (default 8).
#
#   tools/bench.sh [BUILD_DIR]      (default: build; the Release build goes to BUILD_DIR-release)
#   BENCH_README=0 tools/bench.sh   prints the tables without touching README.md
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/xvfb.sh
dir=${1:-build}
release="$dir-release"
levels=${BENCH_LEVELS:-8}
window_levels=${BENCH_WINDOW_LEVELS:-8}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BW_RESOURCES="$PWD/Resources"
jobs=$(nproc)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$jobs" --target bench_screens bench_render bench_particles bench_store bramblewick \
    autoplay >/dev/null
cmake -S . -B "$release" -DCMAKE_BUILD_TYPE=Release -DBW_BUILD_TESTS=OFF >/dev/null
cmake --build "$release" -j "$jobs" --target bench_render >/dev/null

out=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$out"
}
trap cleanup EXIT

note() { echo "== $*" >&2; }
median() { sort -n | awk '{v[NR] = $1} END {if (NR) printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

note "per screen and the board (bench_screens)"
"$dir/bench/bench_screens" --benchmark_min_time=0.2 --benchmark_out="$out/screens.json" \
    --benchmark_out_format=json >/dev/null 2>&1

note "batching (bench_render, both builds) and particles (bench_particles)"
for build in "$dir" "$release"; do
    name=$(basename "$build")
    "$build/bench/bench_render" --benchmark_repetitions=5 --benchmark_out="$out/render-$name.json" \
        --benchmark_out_format=json >/dev/null 2>&1
done
"$dir/bench/bench_particles" --benchmark_repetitions=3 --benchmark_out="$out/particles.json" \
    --benchmark_out_format=json >/dev/null 2>&1

note "the store (bench_store)"
"$dir/bench/bench_store" --benchmark_repetitions=3 --benchmark_out="$out/store.json" \
    --benchmark_out_format=json >/dev/null 2>&1

note "cold start headless (median of 11)"
data=$(mktemp -d)
for _ in $(seq 11); do
    start=$(date +%s%N)
    "$dir/bramblewick" --headless --until 0.0167 --data-dir "$data" --log warn >/dev/null 2>&1
    echo $(( ($(date +%s%N) - start) / 1000 ))
done | median >"$out/coldstart-headless"
rm -rf "$data"

note "autoplay headless, $levels levels"
/usr/bin/time -f "peak %M" "$dir/tools/autoplay" --levels "$levels" --seed 8 >"$out/autoplay" 2>&1 || true

# --- In a window --------------------------------------------------------------------------
if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
    start_private_xvfb || true
fi
: >"$out/window"
if [[ -n "${DISPLAY:-}" ]]; then
    unset SDL_VIDEODRIVER
    note "cold start in a window (tools/coldstart.sh)"
    tools/coldstart.sh 11 "$dir" >"$out/coldstart-window" 2>&1 || true

    # Presents between `from` and `to` seconds of SCREEN opened with --start (two runs: to
    # `from` and to `to`), and the CPU the second run used in that time.
    at_rest() {
        local screen=$1 from=$2 to=$3 data presents=()
        for until in "$from" "$to"; do
            data=$(mktemp -d)
            "$dir/bramblewick" --start "$screen" --seed 3 --until "$until" --data-dir "$data" \
                --log debug >"$out/run.log" 2>&1 &
            local pid=$! t0 t1
            if [[ "$until" == "$to" ]]; then
                sleep "$from"
                t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
                sleep $((to - from))
                t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
            fi
            wait "$pid" || true
            presents+=("$(sed -nE 's/.*frames run, ([0-9]+) presented.*/\1/p' "$out/run.log")")
            rm -rf "$data"
        done
        echo "rest $screen $from $to ${presents[0]:-0} ${presents[1]:-0} $t0 $t1 $(getconf CLK_TCK)" >>"$out/window"
    }
    note "a screen at rest and an animated one, in a window"
    at_rest Complete_Pattern 12 16
    at_rest Count_toys 12 16

    note "peak memory in a window: a launch and a level, then $window_levels levels"
    export SDL_AUDIODRIVER=dummy
    for n in $(printf "%s\n" 1 "$window_levels" | sort -un); do
        peak=$(/usr/bin/time -f "%M" "$dir/tools/autoplay" --window --levels "$n" --seed 8 2>&1 >/dev/null | tail -1)
        echo "memory $n $peak" >>"$out/window"
    done
fi

# --- The tables -----------------------------------------------------------------------------
cpu="$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
load="$(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$out" "$cpu" "$load" "$levels" "$(basename "$dir")" "$(basename "$release")" >"$out/figures.md" <<'EOF'
import json, re, sys, os
out, cpu, load, levels, rel, release = sys.argv[1:7]

def benchmarks(name):
    with open(os.path.join(out, name)) as f:
        return json.load(f)["benchmarks"]

def us(b):
    scale = {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
    return b["real_time"] * scale

def num(x, digits):
    return f"{x:,.{digits}f}"

def ms(x):  # microseconds in, milliseconds out
    return f"{x / 1000:.3f} ms" if x < 1000 else f"{x / 1000:.2f} ms"

def small(x):  # microseconds, 2-3 significant figures
    return f"{x:.2f} µs" if x < 1 else f"{x:.1f} µs" if x < 100 else f"{x:,.0f} µs"

lines = []
w = lines.append
w(f"Written by `tools/bench.sh` on {cpu}, load average {load} when it finished, RelWithDebInfo")
w("build unless a row says otherwise. Per screen: building a new scene with warm caches; the")
w("engine's work per frame (input, actions, timers, visiting and batching the scene into the render")
w("queue; rasterising excluded), the mean over each screen's first 10 s; the most draw calls")
w("(render-queue commands) of any of those frames. Targets: build under 4 ms, a frame under")
w("0.5 ms, at most 12 draw calls.")
w("")
w("| Screen | Build | Engine work per frame | Draw calls per frame (max) |")
w("|---|---|---|---|")
screens = {}
for b in benchmarks("screens.json"):
    kind, _, rest = b["name"].partition("/")
    screen = rest.split("/iterations")[0]
    screens.setdefault(screen, {})[kind] = b
for screen in sorted(s for s in screens if "/" not in s):
    r = screens[screen]
    w(f"| {screen} | {ms(us(r['build']))} | {small(us(r['frame']))} | {int(r['frame']['draw_calls_max'])} |")
w("")
w("The board keeps every toy a child ever placed. Its build reads them in one read of the store;")
w("the background, the board and the toys are drawn into one picture of the window that is drawn")
w("again only when one of them changes, and the train game behind it is left out, hidden under")
w("that opaque picture. A frame drawn: engine work plus rasterising the frame with SDL's software")
w("renderer onto 1024 x 768 on one core, the picture kept from frame to frame. Targets at 10,000")
w("toys: build under 4 ms, engine work under 0.5 ms, a frame drawn within 1.5x of the empty board.")
w("")
w("| Toys on the board | Build | Engine work per frame | A frame drawn |")
w("|---|---|---|---|")
empty = None
for toys in ("0", "1000", "10000"):
    r = screens.get(f"Board_view/toys:{toys}")
    if not r:
        continue
    draw = us(r["draw"])
    empty = empty or draw
    w(f"| {int(toys):,} | {ms(us(r['build']))} | {small(us(r['frame']))} | {ms(draw)} ({draw / empty:.2f}x) |")
w("")
w("| Whole game and engine | Measured | Target |")
w("|---|---|---|")

def medians(name):
    return {b["run_name"]: b for b in benchmarks(name) if b.get("aggregate_name") == "median"}

for build, label in ((rel, "RelWithDebInfo"), (release, "Release")):
    try:
        m = medians(f"render-{build}.json")
    except OSError:
        continue
    visit, base = us(m["BM_EngineVisitToSdlVertices"]), us(m["BM_BaselineHandWritten"])
    alone = us(m["BM_EngineVisit"])
    calls = int(m["BM_EngineVisit"]["draw_calls"])
    w(f"| 300 rotated, half-transparent sprites from 4 pictures, {label}: engine visit, batching and "
      f"SDL vertices per frame (`bench_render`, median of 5) | {small(visit)} ({small(alone)} without the "
      f"vertices), {calls} draw calls: {visit / base:.2f}x the hand-written loop ({small(base)}) | within 1.2x |")
try:
    m = medians("particles.json")
    g, r = us(m["BM_ParticlesGravity10k"]), us(m["BM_ParticlesRadius10k"])
    w(f"| 10,000 live particles, one update on one core (`bench_particles`) | {small(g)} (gravity mode), {small(r)} (radius mode) | under 1 ms |")
except (OSError, KeyError):
    pass
try:
    runs = [b for b in benchmarks("store.json") if b.get("run_type") == "iteration"]
    place = [us(b) / 1000 for b in runs if b["run_name"] == "BM_PlaceBoardToy"]
    locked = [b for b in runs if b["run_name"].startswith("BM_WriteWhileAnotherProgramHoldsTheLock")]
    if place:
        w(f"| A board placement (three keys, one synced transaction), `bench_store` | {sorted(place)[len(place) // 2]:.2f} ms ({min(place):.2f}–{max(place):.2f} over {len(place)} runs: the disk's sync) | — |")
    if locked:
        b = locked[0]
        w(f"| The board's build (four flushed deletes) while another program holds the write lock, `bench_store` | {us(b) / 1000:.2f} ms; the longest single call {b['longest_ms']:.1f} ms | a few ms, never dropped |")
except (OSError, KeyError):
    pass
with open(os.path.join(out, "coldstart-headless")) as f:
    w(f"| Cold start of `bramblewick --headless` to its first frame (median of 11) | {float(f.read() or 0) / 1000:.1f} ms | under 300 ms |")
try:
    text = open(os.path.join(out, "coldstart-window")).read()
    m = re.search(r"first presented frame: median ([0-9.]+) ms", text)
    if m:
        w(f"| Cold start in a window to the first presented frame (median of 11, `tools/coldstart.sh`) | {float(m.group(1)):.0f} ms | under 300 ms |")
except OSError:
    pass
text = open(os.path.join(out, "autoplay")).read()
m = re.search(r"game seconds per wall second ([0-9]+)", text)
peak = re.search(r"peak ([0-9]+)", text)
if m:
    w(f"| Autoplay throughput, headless, no drawing ({levels} levels) | {int(m.group(1)):,} game s per wall s | at least 1,000 |")
if peak:
    w(f"| Peak resident memory over {levels} levels (autoplay, headless) | {int(peak.group(1)) / 1024:.1f} MB | under 150 MB |")
for line in open(os.path.join(out, "window")):
    f = line.split()
    if f[0] == "rest":
        screen, t0, t1 = f[1], int(f[2]), int(f[3])
        presents = (int(f[5]) - int(f[4])) / (t1 - t0)
        cpu_share = (float(f[7]) - float(f[6])) / float(f[8]) / (t1 - t0) * 100
        what = "at rest" if screen == "Complete_Pattern" else "animated (wheels, hands, eyes)"
        target = "under 5 % of a core" if screen == "Complete_Pattern" else "—"
        w(f"| In a window, {screen} {what}, {t0}–{t1} s after it opens | {cpu_share:.1f} % of a core, {presents:.1f} presents per second | {target} |")
    elif f[0] == "memory" and len(f) > 2:
        n = int(f[1])
        what = "a launch and a level" if n == 1 else f"a launch and {n} levels"
        w(f"| Peak resident memory in a window over {what} (`autoplay --window`) | {int(f[2]) / 1024:.0f} MB | under 150 MB |")
w("")
w("Window figures are taken under Xvfb with Mesa's software GL (llvmpipe), whose own share is about")
w("120 MB of the process (a window showing only a background).")
print("\n".join(lines))
EOF

cat "$out/figures.md"
if [[ "${BENCH_README:-1}" != 0 ]]; then
    python3 - "$out/figures.md" README.md <<'EOF'
import sys
figures, readme = sys.argv[1:3]
text = open(readme).read()
begin, end = "<!-- figures: written by tools/bench.sh -->", "<!-- end of figures -->"
a, b = text.index(begin) + len(begin), text.index(end)
text = text[:a] + "\n" + open(figures).read() + text[b:]
open(readme, "w").write(text)
EOF
    note "README.md: figures written"
fi
