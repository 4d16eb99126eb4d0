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
#   presents per second on a screen at rest and on the counting game over its hint cycle; on
#   one core at 1920 x 1080 the presents per second and the CPU a present (median of three
#   runs) of the home screen, the train game and a celebration beside bench/floor_window's;
#   the frame gaps over a level (at each change of
#   game, and in the second after each store write); the board's first paint and memory with
#   0, 10,000 and 50,000 toys; peak memory over a launch and a level and over
#   BENCH_WINDOW_LEVELS levels (default 8).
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
    autoplay floor_window >/dev/null
cmake -S . -B "$release" -DCMAKE_BUILD_TYPE=Release -DBW_BUILD_TESTS=OFF >/dev/null
cmake --build "$release" -j "$jobs" --target bench_render >/dev/null

out=$(mktemp -d)
cleanup() {
    stop_private_xvfb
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
private_xvfb_unless_display 1920x1080x24 || true  # room for a full-HD window
: >"$out/window"
if [[ -n "${DISPLAY:-}" ]]; then
    unset SDL_VIDEODRIVER
    note "cold start in a window (tools/coldstart.sh)"
    tools/coldstart.sh 11 "$dir" >"$out/coldstart-window" 2>&1 || true

    # Presents between `from` and `to` seconds of SCREEN opened with --start (two runs: to
    # `from` and to `to`), and the CPU the second run used in that time: a line "rest LABEL ..."
    # for the tables. Further arguments go to the program; the program runs under "${prefix[@]}"
    # (empty, or pinned to one core).
    prefix=()
    at_rest() {
        local label=$1 screen=$2 from=$3 to=$4 data presents=() t0=0 t1=0
        shift 4
        for until in "$from" "$to"; do
            data=$(mktemp -d)
            "${prefix[@]}" "$dir/bramblewick" --start "$screen" --seed 3 --until "$until" \
                --data-dir "$data" --log debug "$@" >"$out/run.log" 2>&1 &
            local pid=$!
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
        echo "rest $label $screen $from $to ${presents[0]:-0} ${presents[1]:-0} $t0 $t1 $(getconf CLK_TCK)" >>"$out/window"
    }
    note "a screen at rest, and the counting game over its hint cycle (40-80 s), in a window"
    at_rest rest Complete_Pattern 12 16
    at_rest hints Count_toys 40 80

    # One core: the program and Mesa's rasteriser (no threads of its own) on the last CPU.
    core=$(($(nproc) - 1))
    prefix=(taskset -c "$core" env LP_NUM_THREADS=0)
    note "one core at 1920 x 1080: the floor, the home screen, the train game, a celebration"
    "${prefix[@]}" "$dir/bench/floor_window" 1920x1080 6 >"$out/floor" 2>&1 || true
    # Taps on the four toys; the two at 4 s and 5.5 s count (the game takes no touch while it
    # praises): sparkles and praise from 4 s to past 6 s.
    printf '4.0 tap 300 558\n4.5 tap 100 558\n5.0 tap 700 558\n5.5 tap 500 558\n' >"$out/count.txt"
    # Three times each (the median is written), eight seconds where the screen allows: the two
    # runs of a measure start up a few presents apart.
    for _ in 1 2 3; do
        at_rest home Main_Screen 4 12 --window 1920x1080
        at_rest train Train_view 4 12 --window 1920x1080
        at_rest celebration Count_toys 4 6 --window 1920x1080 --script "$out/count.txt"
    done
    prefix=()

    note "frame gaps over a level in a window (autoplay --window, 2 runs)"
    for run in 1 2; do
        "$dir/tools/autoplay" --window --levels 1 --seed 8 --trace "$out/gaps-$run.jsonl" \
            >/dev/null 2>&1 || true
    done

    note "the board's first paint and memory in a window, 0, 10,000 and 50,000 toys"
    for toys in 0 10000 50000; do
        board="$out/board-$toys"
        mkdir -p "$board"
        python3 - "$board/store.sqlite" "$toys" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value)")
rows = []
for n in range(1, int(sys.argv[2]) + 1):  # spread over the board's face, as bench_screens
    rows += [(f"toy_onBoard_X[{n}]", 420.0 + (n * 37) % 460), (f"toy_onBoard_Y[{n}]", 330.0 + (n * 53) % 290),
             (f"image_toy_onBoard[{n}]", f"Board_view_Toy_{1 + n % 21}.png")]
db.executemany("INSERT INTO kv VALUES (?, ?)", rows)
db.commit()
PY
        "$dir/bramblewick" --start Board_view --until 0.5 --data-dir "$board" >/dev/null 2>&1 || true
        for _ in 1 2 3 4 5; do
            line=$(BW_LAUNCH_TIME=$EPOCHREALTIME /usr/bin/time -f "peak %M" "$dir/bramblewick" \
                --start Board_view --until 2 --data-dir "$board" --log debug 2>&1 >/dev/null |
                grep -E 'first frame presented after|^peak' | tr '\n' ' ')
            echo "board $toys $(sed -E 's/.*after ([0-9.]+) ms.*peak ([0-9]+).*/\1 \2/' <<<"$line")" >>"$out/window"
        done
    done

    note "what a child hears over a level: speech over the music, the whole mix (tools/listen.sh)"
    tools/listen.sh "$dir" "$out/listen" >"$out/listen.log" 2>&1 || true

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
w("The board keeps every toy a child ever placed. Its build reads them in one read of the store")
w("and leaves out those that toys placed later cover completely (they would change no pixel),")
w("found a block of 8 x 8 points at a time wherever the board is covered many times over; the")
w("background, the board and the toys it shows are drawn into one picture of the window that is")
w("drawn again only when one of them changes, and the train game behind it is left out, hidden")
w("under that opaque picture. That picture as last drawn is kept in the data folder and read, and")
w("checked, with the board's first frame (so the engine work per frame holds it, once in a visit's")
w("600 frames). Drawn: engine work plus rasterising with SDL's software renderer onto 1024 x 768")
w("on one core; the first frame is the board built anew and drawn, every toy it shows drawn into")
w("its picture (pictures decoded already), the later frames keep the picture. Targets at 10,000")
w("toys: build under 4 ms, engine work under 0.5 ms, a later frame within 1.5x of the empty board.")
w("")
w("| Toys on the board | Build | Engine work per frame | The first frame | A later frame drawn |")
w("|---|---|---|---|---|")
empty = first_empty = None
for toys in ("0", "1000", "10000", "50000"):
    r = screens.get(f"Board_view/toys:{toys}")
    if not r:
        continue
    draw = us(r["draw"])
    empty = empty or draw
    first = f"{ms(us(r['first']))}" if "first" in r else "—"
    if "first" in r:
        first_empty = first_empty or us(r["first"])
        first += f" ({us(r['first']) / first_empty:.2f}x)"
    w(f"| {int(toys):,} | {ms(us(r['build']))} | {small(us(r['frame']))} | {first} | {ms(draw)} ({draw / empty:.2f}x) |")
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
    frames = {b["run_name"].split("/")[1]: b for b in runs if b["run_name"].startswith("BM_FrameWithWrites")}
    if "0" in frames and "1" in frames:
        on, off = frames["0"], frames["1"]
        w(f"| A frame's time in the store, 60 frames each with three flushed keys and a toy placed, `bench_store`: longest (mean) | {off['longest_ms']:.2f} ms ({off['mean_ms']:.2f} ms) with the writer thread, as in a window; {on['longest_ms']:.1f} ms ({on['mean_ms']:.1f} ms) with the commits on the game's thread, as headless | under 50 ms |")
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
rest, boards, memory = {}, {}, []
for line in open(os.path.join(out, "window")):
    f = line.split()
    if f[0] == "rest":
        label, screen, t0, t1 = f[1], f[2], int(f[3]), int(f[4])
        presents = (int(f[6]) - int(f[5])) / (t1 - t0)
        cpu_share = (float(f[8]) - float(f[7])) / float(f[9]) / (t1 - t0) * 100
        # CPU a present: what one core could hold where the screen itself asks for fewer.
        per_present = cpu_share * 10 / presents if presents > 0 else 0
        rest.setdefault(label, []).append((screen, t0, t1, presents, cpu_share, per_present))
    elif f[0] == "board" and len(f) > 3:
        boards.setdefault(int(f[1]), []).append((float(f[2]), int(f[3])))
    elif f[0] == "memory" and len(f) > 2:
        memory.append((int(f[1]), int(f[2])))
for label, what, target in (("rest", "at rest", "under 5 % of a core"),
                            ("hints", "over its hint cycle (the instruction again, the hand, the breathing toy)", "—")):
    if label in rest:
        screen, t0, t1, presents, cpu_share, _ = rest[label][0]
        w(f"| In a window, {screen} {what}, {t0}–{t1} s after it opens | {cpu_share:.1f} % of a core, {presents:.1f} presents per second | {target} |")
try:
    m = re.search(r"([0-9.]+) per second, ([0-9.]+) % of a core", open(os.path.join(out, "floor")).read())
except OSError:
    m = None
floor = "no floor figure"
if m:
    floor_ms = float(m.group(2)) * 10 / float(m.group(1))
    floor = f"the floor (`bench/floor_window`, one full-window picture at 60 Hz): {float(m.group(1)):.0f} at {float(m.group(2)):.0f} % of the core, {floor_ms:.1f} ms a present"
for label, what in (("home", "the home screen (title rocking, play button spinning and pulsing, the driver's hands and eyes, the wheels), 4–12 s"),
                    ("train", "the train game (the colours hop now and then, the driver, the wheels; still in between), 4–12 s"),
                    ("celebration", "the counting game's celebrations (two toys counted, at 4 and 5.5 s: sparkles and praise), 4–6 s")):
    if label in rest:
        runs = sorted(rest[label], key=lambda run: run[5])
        screen, t0, t1, presents, cpu_share, per_present = runs[len(runs) // 2]
        holds = f"; one core holds {1000 / per_present:.0f} a second" if per_present > 0 else ""
        w(f"| One core at 1920 x 1080 (the program and llvmpipe pinned to one CPU, `LP_NUM_THREADS=0`): {what} | {presents:.1f} presents per second at {cpu_share:.0f} % of the core, {per_present:.1f} ms of CPU a present{holds} (median of {len(runs)}); {floor} | at least 55 |")

# Frame gaps over a level: the renderer notes every gap over 50 ms between two presents.
def gaps(path):
    events = [json.loads(l) for l in open(path)]
    scenes = [e["t"] for e in events if e["ev"] == "scene" and e["class"] not in ("Loading_Screen", "Main_Screen")]
    writes = [e["t"] for e in events if e["ev"] == "store" and e["op"] in ("set", "delete")]
    noted = [(e["t"], float(re.search(r"frame gap ([0-9.]+)", e["text"]).group(1)))
             for e in events if e["ev"] == "log" and e["text"].startswith("frame gap")]
    longest = [float(re.search(r"gap ([0-9.]+)", e["text"]).group(1))
               for e in events if e["ev"] == "log" and e["text"].startswith("longest frame gap")]
    change = [g for t, g in noted if any(0 <= t - s <= 0.25 for s in scenes)]
    store = [g for t, g in noted if any(0 <= t - s <= 1.0 for s in writes)]
    return max(change, default=0), max(store, default=0), max(longest, default=0), len(noted)
runs = []
for run in (1, 2):
    try:
        runs.append(gaps(os.path.join(out, f"gaps-{run}.jsonl")))
    except (OSError, ValueError):
        pass
def gap(ms):
    return f"{ms:.0f} ms" if ms > 0 else "none over 50 ms"
if runs:
    w(f"| Longest frame gap at a change of game over a level in a window (`autoplay --window`, worst of {len(runs)} runs) | {gap(max(r[0] for r in runs))} | under 100 ms |")
    w(f"| Longest frame gap in the second after a store write over a level in a window (same runs) | {gap(max(r[1] for r in runs))} | under 50 ms |")
    w(f"| Longest frame gap anywhere in those runs (start-up included); gaps over 50 ms | {max(r[2] for r in runs):.0f} ms; {', '.join(str(r[3]) for r in runs)} | — |")
if boards:
    def median(values):
        v = sorted(values)
        return v[len(v) // 2]
    empty_paint = median([p for p, _ in boards.get(0, [(0, 0)])])
    empty_peak = median([k for _, k in boards.get(0, [(0, 0)])])
    for toys in sorted(boards):
        paint, peak = median([p for p, _ in boards[toys]]), median([k for _, k in boards[toys]])
        ratio = f" ({paint / empty_paint:.2f}x)" if empty_paint else ""
        target = {0: "—", 10000: "within 1.3x; memory within 10 MB", 50000: "within 2x; memory within 10 MB"}.get(toys, "—")
        w(f"| The board with {toys:,} toys in a window (`--start Board_view`, median of 5): start to the first presented frame; peak memory | {paint:.0f} ms{ratio}; {peak / 1024:.0f} MB ({(peak - empty_peak) / 1024:+.1f} MB) | {target} |")
for n, peak in memory:
    what = "a launch and a level" if n == 1 else f"a launch and {n} levels"
    w(f"| Peak resident memory in a window over {what} (`autoplay --window`) | {peak / 1024:.0f} MB | under 150 MB |")
w("")
w("Window figures are taken under Xvfb with Mesa's software GL (llvmpipe), whose own share is about")
w("120 MB of the process (a window showing only a background).")
print("\n".join(lines))
EOF

cat "$out/listen/figures.md" >>"$out/figures.md" 2>/dev/null || true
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
