#!/usr/bin/env python3
"""What a child heard over a captured level (tools/listen.sh): the mix as SDL's disk driver took
it, as mix.wav; timeline.tsv, every sound with its start and end (seconds from the start of the
capture), its file and what it says; and figures.md, the README's rows: how far every spoken
line stands over the music under it, and the whole mix's loudness and true peak.

The music under a line is the music as the mixer played it (the backend's own copy of the music
it mixed, sample for sample beside the whole mix); the line is the whole mix less that music.
Loudness is EBU R128 (ffmpeg's ebur128 filter).

Usage: listen.py CAPTURE_DIR [RESOURCES_DIR]"""
import array
import json
import os
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "assets"))
import speech  # noqa: E402
from speech import duration  # noqa: E402

TARGET_LU = 18.0  # speech over the music, every line


def loudness(path):
    """Integrated loudness (LUFS) and true peak (dBTP); None for either where there is nothing to
    measure (a stretch too short or too quiet for the gate, or silent)."""
    integrated, peak = speech.loudness(path)
    return (integrated if integrated > -69.9 else None), (peak if peak > float("-inf") else None)


def write_wav(path, samples, rate, channels):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())


def read_raw(path):
    a = array.array("h")
    with open(path, "rb") as fh:
        a.frombytes(fh.read())
    return a


def timeline(trace, sounds, words):
    """[(start, end, file, words, speech)] in game seconds, from the trace's sound events."""
    playing, done = {}, []
    for line in open(trace, encoding="utf-8"):
        try:
            e = json.loads(line)
        except ValueError:
            continue
        t, ev = e.get("t", 0), e.get("ev")
        if ev == "sound" and e.get("id"):
            path = os.path.join(sounds, e["file"])
            length = duration(path) if os.path.exists(path) else 0
            playing[e["id"]] = [t, t + length, e["file"], bool(e.get("speech"))]
        elif ev in ("sound_stop", "sound_stop_all"):
            for key in ([e.get("id")] if ev == "sound_stop" else list(playing)):
                if key in playing:
                    playing[key][1] = min(playing[key][1], t)
    for start, end, name, spoken in sorted(playing.values()):
        done.append((start, end, name, words.get(name, ""), spoken))
    return done


def sample_clock(path, t0, rate):
    """Game seconds to frames of the captured mix, from the tool's clock (the game may fall
    behind the sound on a busy machine); without one, game time from t0 at the mix's rate."""
    points = []
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            t, frames = line.split()
            points.append((float(t), int(frames)))
    if len(points) < 2:
        return lambda t: int((t - t0) * rate)

    def at(t):
        lo, hi = 0, len(points) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if points[mid][0] <= t:
                lo = mid
            else:
                hi = mid
        (ta, fa), (tb, fb) = points[lo], points[hi]
        return int(fa + (fb - fa) * (t - ta) / (tb - ta)) if tb > ta else fa
    return at


def main():
    cap = sys.argv[1]
    res = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "Resources")
    sounds = os.path.join(res, "sounds")
    tap = json.load(open(os.path.join(cap, "tap.json"), encoding="utf-8"))
    rate, channels, t0 = tap["rate"], tap["channels"], tap["t0"]
    words = dict(speech.table())

    # The mix as the child heard it, from the disk driver.
    mix, music = read_raw(os.path.join(cap, "mix.raw")), read_raw(os.path.join(cap, "music.raw"))
    disk = os.path.join(cap, "disk.raw")
    write_wav(os.path.join(cap, "mix.wav"), read_raw(disk) if os.path.exists(disk) else mix, rate, channels)
    frames = min(len(mix), len(music)) // channels

    lines = timeline(os.path.join(cap, "trace.jsonl"), sounds, words)
    frame_at = sample_clock(os.path.join(cap, "clock.tsv"), t0, rate)
    with open(os.path.join(cap, "timeline.tsv"), "w", encoding="utf-8") as fh:
        fh.write("start\tend\tfile\tsays\n")
        for start, end, name, said, _ in lines:
            fh.write("%.3f\t%.3f\t%s\t%s\n" % (frame_at(start) / rate, frame_at(end) / rate, name, said))

    # Every spoken line against the music under it.
    over = []
    work = os.path.join(cap, "lines")
    os.makedirs(work, exist_ok=True)
    for k, (start, end, name, said, spoken) in enumerate(lines):
        if not spoken:
            continue
        a, b = max(0, frame_at(start)), min(frames, frame_at(end))
        if b - a < rate // 2:
            continue  # cut short (a quick touch): too little to measure
        m = music[a * channels:b * channels]
        line = array.array("h", (max(-32768, min(32767, x - y)) for x, y in zip(mix[a * channels:b * channels], m)))
        write_wav(os.path.join(work, "%03d_line.wav" % k), line, rate, channels)
        write_wav(os.path.join(work, "%03d_music.wav" % k), m, rate, channels)
        said_lufs, _ = loudness(os.path.join(work, "%03d_line.wav" % k))
        music_lufs, _ = loudness(os.path.join(work, "%03d_music.wav" % k))
        if said_lufs is None:
            continue
        gap = said_lufs - music_lufs if music_lufs is not None else float("inf")
        over.append((gap, name, a / rate))
    with open(os.path.join(cap, "lines.tsv"), "w", encoding="utf-8") as fh:
        fh.write("at\tfile\tspeech over music (LU)\n")
        for gap, name, at in over:
            fh.write("%.3f\t%s\t%.1f\n" % (at, name, gap))

    whole, peak = loudness(os.path.join(cap, "mix.wav"))
    rows = []

    def row(what, chosen):
        gaps = sorted(g for g, _, _ in chosen)
        worst = min(chosen)
        median = gaps[len(gaps) // 2]
        rows.append("| %s, %d line%s: the lowest (%s); the median | %.1f LU; %.1f LU | at least %.0f LU |" % (
            what, len(chosen), "" if len(chosen) == 1 else "s", worst[1], worst[0], median, TARGET_LU))
    if over:
        row("Speech over the music under it, every spoken line of a level heard in a window (`tools/listen.sh`)",
            over)
        kinds = (("instructions", lambda n: n.startswith("say_")), ("count words", lambda n: n.startswith("Count_")),
                 ("names of what was found", lambda n: n.startswith("found_")),
                 ("praise words", lambda n: not n.startswith(("say_", "Count_", "found_"))))
        for what, test in kinds:
            chosen = [o for o in over if test(o[1])]
            if chosen:
                row("— of them the " + what, chosen)
    if whole is not None:
        rows.append("| The whole mix over that level (SDL's disk driver): integrated loudness; true peak | "
                    "%.1f LUFS; %.1f dBTP | — |" % (whole, peak if peak is not None else float("nan")))
    with open(os.path.join(cap, "figures.md"), "w", encoding="utf-8") as fh:
        if rows:
            fh.write("\n| What a child hears | Figure | Target |\n|---|---|---|\n")
            fh.write("".join(r + "\n" for r in rows))
    print("\n".join(rows))
    low = [o for o in over if o[0] < TARGET_LU]
    for gap, name, at in low:
        print("under %.0f LU: %s at %.1f s: %.1f LU" % (TARGET_LU, name, at, gap))
    return 1 if low or not over else 0


if __name__ == "__main__":
    sys.exit(main())
