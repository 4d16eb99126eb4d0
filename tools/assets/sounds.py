#!/usr/bin/env python3
"""Speech (festival, HTS voice "slt"), effects and the music loop (sox), mp3 with lame.
Usage: sounds.py RESOURCES_DIR WORK_DIR"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import speech as table  # noqa: E402

# How the voice is made a little brighter and friendlier without costing clarity: a light pitch
# lift, no change of tempo, a gentle level evening, then every file to the same loudness.
PITCH_CENTS = 40
MIN_SECONDS = 0.6  # a loudness measurement needs at least one 0.4 s block
SPARKLE_LUFS = table.TARGET_LUFS - 12
# Lines the recogniser heard as another phrase of the game ("five" as "nine", "four" as "five",
# S as F), alone or over the music under them, made clearer: the consonants' hiss brighter, the
# boom lower (for the two fives taken out), and for some the voice not lifted. Each: sox effects
# before the level evening, and the pitch lift in cents.
BRIGHTER = ["bass", "-6", "300", "treble", "6", "4000"]
BRIGHTER_STILL = ["bass", "-10", "300", "treble", "10", "4000"]
CLEARER = {
    "Count_1.mp3": (BRIGHTER, -20),
    "Count_4.mp3": (BRIGHTER, -20),
    "Count_5.mp3": (["bass", "-14", "300", "treble", "12", "4000"], -20),
    "found_count_4.mp3": (BRIGHTER, -20),
    "found_count_5.mp3": (["highpass", "300", "treble", "10", "4000"], -20),
    "found_shape_3.mp3": (BRIGHTER_STILL, -20),
    "ohwow.mp3": (BRIGHTER, -20),
    "Perfect.mp3": (BRIGHTER, PITCH_CENTS),
    "say_letter_6.mp3": (["treble", "6", "4000"], PITCH_CENTS),
}


def run(cmd, **kw):
    if cmd[0] == "sox":
        cmd = ["sox", "-R"] + cmd[1:]  # repeatable: fixed seed for noise, dither and pluck
    r = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    if r.returncode != 0 or (cmd[0] == "festival" and r.stderr.strip()):
        raise RuntimeError("%s failed: %s %s" % (cmd[:3], r.stdout[-500:], r.stderr[-500:]))


def lame(wav, mp3, kbps, mono=True):
    run(["lame", "--quiet", "--noreplaygain", "-b", str(kbps), "-m", "m" if mono else "j", wav, mp3])


def speech(args):
    name, text, out_dir, work = args
    base = os.path.join(work, name[:-4].replace(" ", "_").replace("!", ""))
    raw = base + "_raw.wav"
    scm = base + ".scm"
    sounds = "".join('(lex.add.entry (quote ("%s" nil (((%s) 1)))))\n' % (w, fest)
                     for w, (fest, _) in table.SOUNDS.items())
    with open(scm, "w") as fh:
        fh.write('(voice_cmu_us_slt_arctic_hts)\n%s(utt.save.wave (SynthText "%s") "%s" (quote riff))\n'
                 % (sounds, text.replace('"', ''), raw))
    run(["festival", "--batch", scm])
    clean = base + ".wav"
    clearer, pitch = CLEARER.get(name, ([], PITCH_CENTS))
    # trim the silence around the words, take out rumble and hiss, lift the pitch a little,
    # even the level gently, soft edges, a little air before and after
    run(["sox", raw, "-r", "32000", "-c", "1", "-b", "16", clean,
         "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
         "pitch", str(pitch), "highpass", "80", "lowpass", "11000", *clearer,
         "compand", "0.005,0.12", "-60,-60,-30,-24,-12,-10,0,-6", "0", "-90", "0.005",
         "reverse", "fade", "q", "0.02", "reverse", "fade", "q", "0.005", "gain", "-n", "-3",
         "pad", "0.03", "0.1"])
    seconds = float(subprocess.run(["soxi", "-D", clean], stdout=subprocess.PIPE, text=True).stdout)
    if seconds < MIN_SECONDS:
        padded = base + "_pad.wav"
        run(["sox", clean, padded, "pad", "0", "%.3f" % (MIN_SECONDS - seconds)])
        clean = padded
    # to the target loudness; a limiter keeps the peaks under -1 dBFS, so measure again
    level = clean
    for step in range(3):
        loud, _ = table.loudness(level)
        if abs(loud - table.TARGET_LUFS) < 0.2:
            break
        louder = base + "_lu%d.wav" % step
        run(["sox", level, "-b", "16", louder, "gain", "-l", "%.2f" % (table.TARGET_LUFS - loud),
             "compand", "0,0.05", "-6,-6,0,-1", "0", "-90", "0"])
        level = louder
    lame(level, os.path.join(out_dir, name), 64)
    return name


def effects(out_dir, work):
    w = lambda n: os.path.join(work, n)
    # sparkle: a rising run of bell pings with a soft tail
    pings = []
    freqs = [1568, 1976, 2349, 2637, 3136, 3520, 3951, 4699, 3136, 3951, 4699, 5274]
    for i, fr in enumerate(freqs):
        fn = w("ping%d.wav" % i)
        run(["sox", "-n", "-r", "44100", "-c", "1", fn, "synth", "0.35", "sine", str(fr), "sine", str(fr * 2.01),
             "remix", "1,2", "fade", "q", "0.002", "0.35", "0.33", "vol", "0.5", "pad", "%.3f" % (i * 0.055)])
        pings.append(fn)
    run(["sox", "-m", *pings, w("glitter_full.wav"), "reverb", "40", "50", "60", "gain", "-n", "-3",
         "fade", "q", "0.005", "-0", "0.2"])
    # it starts together with a word of praise: kept above the voice's band and well under its
    # loudness, so it never masks the word
    run(["sox", w("glitter_full.wav"), w("glitter_high.wav"), "highpass", "3000", "highpass", "3000"])
    loud, _ = table.loudness(w("glitter_high.wav"))
    run(["sox", w("glitter_high.wav"), w("glitter.wav"), "gain", "%.2f" % (SPARKLE_LUFS - loud)])
    lame(w("glitter.wav"), os.path.join(out_dir, "spa_glitter.mp3"), 96)
    # a soft tap: a short falling wooden pop
    run(["sox", "-n", "-r", "44100", "-c", "1", w("tap.wav"), "synth", "0.09", "sine", "720-360", "sine", "1440-720",
         "remix", "1v0.8,2v0.2", "fade", "q", "0.002", "0.09", "0.08", "lowpass", "3000", "gain", "-n", "-4",
         "pad", "0.01", "0.03"])
    lame(w("tap.wav"), os.path.join(out_dir, "Tap.mp3"), 64)
    # play button: a happy upward whoop and a bright chord
    run(["sox", "-n", "-r", "44100", "-c", "1", w("whoop.wav"), "synth", "0.28", "sine", "330-990",
         "fade", "q", "0.01", "0.28", "0.06", "vol", "0.5"])
    notes = []
    for i, fr in enumerate((523.25, 659.25, 783.99, 1046.5)):
        fn = w("chord%d.wav" % i)
        run(["sox", "-n", "-r", "44100", "-c", "1", fn, "synth", "0.6", "pluck", str(fr), "fade", "q", "0.003",
             "0.6", "0.4", "vol", "0.45", "pad", "%.2f" % (0.22 + i * 0.04)])
        notes.append(fn)
    run(["sox", "-m", w("whoop.wav"), *notes, "-b", "16", "-r", "22050",
         os.path.join(out_dir, "PLay_button.wav"), "gain", "-n", "-2", "fade", "q", "0.003", "-0", "0.1"])


# ---- music: 16 bars of 4/4 at 120 bpm = 32 s, C major, I-V-vi-IV with a sing-along tune -------------
BEAT = 0.5
NOTE = {n: 261.63 * 2 ** (i / 12.0) for i, n in enumerate(
    ["C4", "C#4", "D4", "D#4", "E4", "F4", "F#4", "G4", "G#4", "A4", "A#4", "B4",
     "C5", "C#5", "D5", "D#5", "E5", "F5", "F#5", "G5", "G#5", "A5", "A#5", "B5", "C6"])}
for n in list(NOTE):
    if n.endswith("4"):
        NOTE[n[:-1] + "3"] = NOTE[n] / 2
        NOTE[n[:-1] + "2"] = NOTE[n] / 4
CHORDS = ["C", "G", "A", "F"] * 4
CHORD_NOTES = {"C": ("C2", "G2", "C3"), "G": ("G2", "D3", "G2"), "A": ("A2", "E3", "A2"), "F": ("F2", "C3", "F2")}
PAD = {"C": ("C4", "E4", "G4"), "G": ("B3", "D4", "G4"), "A": ("A3", "C4", "E4"), "F": ("A3", "C4", "F4")}
# melody in half beats: (note or None for rest, length in half beats); 8 half beats per bar
TUNE_A = [("E5", 2), ("G5", 2), ("G5", 2), ("E5", 2), ("D5", 2), ("G5", 2), ("B4", 2), ("D5", 2),
          ("C5", 2), ("E5", 2), ("A4", 2), ("C5", 2), ("A4", 2), ("C5", 2), ("F5", 4)]
TUNE_B = [("E5", 1), ("F5", 1), ("G5", 2), ("C6", 2), ("G5", 2), ("D5", 1), ("E5", 1), ("G5", 2), ("B4", 4),
          ("C5", 1), ("D5", 1), ("E5", 2), ("A5", 2), ("E5", 2), ("F5", 2), ("E5", 2), ("D5", 2), ("C5", 2)]
TUNE_C = [("G5", 1), ("E5", 1), ("G5", 1), ("E5", 1), ("C5", 2), ("E5", 2), ("D5", 2), ("B4", 2), ("D5", 2),
          ("G5", 2), ("A5", 2), ("G5", 2), ("E5", 2), ("C5", 2), ("F5", 2), ("A5", 2), ("G5", 2), ("F5", 2)]
TUNE_D = [("E5", 2), ("D5", 2), ("C5", 2), ("D5", 2), ("E5", 2), ("G5", 2), ("D5", 4),
          ("C5", 2), ("E5", 2), ("A4", 2), ("C5", 2), ("F5", 2), ("E5", 2), ("D5", 2), ("B4", 2)]
TUNE = TUNE_A + TUNE_B + TUNE_C + TUNE_D


def note_file(work, kind, note, length, vol):
    fn = os.path.join(work, "n_%s_%s_%d_%s.wav" % (kind, note or "rest", int(length * 1000), vol))
    if os.path.exists(fn):
        return fn
    if note is None:
        run(["sox", "-n", "-r", "44100", "-c", "1", fn, "trim", "0", "%.4f" % length])
    elif kind == "mel":
        run(["sox", "-n", "-r", "44100", "-c", "1", fn, "synth", "%.4f" % length, "sine", "%.3f" % NOTE[note],
             "sine", "%.3f" % (NOTE[note] * 2), "sine", "%.3f" % (NOTE[note] * 3), "remix", "1v0.7,2v0.2,3v0.08",
             "fade", "q", "0.004", "%.4f" % length, "%.4f" % (length * 0.85), "vol", vol])
    elif kind == "bass":
        run(["sox", "-n", "-r", "44100", "-c", "1", fn, "synth", "%.4f" % length, "pluck", "%.3f" % NOTE[note],
             "fade", "q", "0.003", "%.4f" % length, "%.4f" % (length * 0.3), "vol", vol])
    else:
        parts = []
        for k, nn in enumerate(note.split("+")):
            parts += ["sine", "%.3f" % NOTE[nn]]
        run(["sox", "-n", "-r", "44100", "-c", "1", fn, "synth", "%.4f" % length, *parts,
             "remix", "1v0.33,2v0.33,3v0.33", "fade", "h", "0.15", "%.4f" % length, "0.3", "vol", vol])
    return fn


def music(out_dir, work):
    mel = [(n, l * BEAT / 2) for n, l in TUNE]
    bass = []
    for c in CHORDS:
        a, b, cc = CHORD_NOTES[c]
        bass += [(a, BEAT), (b, BEAT), (cc, BEAT), (b, BEAT)]
    pad = [("+".join(PAD[c]), 4 * BEAT) for c in CHORDS]
    bell = []  # a little sparkle on the last half beat of every second bar
    for bar in range(16):
        bell += [(None, 3.5 * BEAT), ("C6" if bar % 4 == 1 else "G5", 0.5 * BEAT)] if bar % 2 else [(None, 4 * BEAT)]
    jobs = [("mel", n, l, "0.55") for n, l in mel] + [("bass", n, l, "0.8") for n, l in bass] + \
           [("pad", n, l, "0.16") for n, l in pad] + [("mel", n, l, "0.25") for n, l in bell]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as ex:
        files = list(ex.map(lambda j: note_file(work, *j), jobs))
    i = 0
    tracks = []
    for name, seq in (("mel", mel), ("bass", bass), ("pad", pad), ("bell", bell)):
        fl = files[i:i + len(seq)]
        i += len(seq)
        fn = os.path.join(work, "track_%s.wav" % name)
        run(["sox", *fl, fn])
        tracks.append(fn)
    one = os.path.join(work, "loop1.wav")
    run(["sox", "-m", *tracks, one])
    # render the loop twice with a light room, keep the second copy: it starts with the first
    # copy's tail, so the end runs into the beginning without a seam
    two = os.path.join(work, "loop2.wav")
    run(["sox", one, one, two, "reverb", "25", "50", "40", "remix", "-", "gain", "-n", "-2"])
    length = 16 * 4 * BEAT
    final = os.path.join(work, "kidtune.wav")
    run(["sox", two, final, "trim", "%.4f" % length, "%.4f" % length, "fade", "q", "0.012", "-0", "0.012"])
    lame(final, os.path.join(out_dir, "Kidtune.mp3"), 96)


def main():
    res, work = sys.argv[1], sys.argv[2]
    out = os.path.join(res, "sounds")
    os.makedirs(out, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as ex:
        fut_fx = ex.submit(effects, out, work)
        fut_mu = ex.submit(music, out, work)
        names = list(ex.map(speech, [(n, text, out, work) for n, text in table.table()]))
        fut_fx.result()
        fut_mu.result()
    print("\n".join(names + ["spa_glitter.mp3", "Tap.mp3", "PLay_button.wav", "Kidtune.mp3"]))


if __name__ == "__main__":
    main()
