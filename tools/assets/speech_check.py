#!/usr/bin/env python3
"""Checks every spoken file of the game against the table in speech.tsv: the offline recogniser
(pocketsphinx, its en-us model, a closed grammar of all the game's phrases) hears each file as
its own phrase in both of its decodings (live, as a microphone would feed it, and batch, the
whole utterance at once), the praise words also under the sparkle; each file is about -16 LUFS
integrated, all within 1 LU of each other; the two "nice" files are two different words.

It also counts how many files the batch decoding hears over the music as the game mixes it
(the tune at the game's volume, lowered under speech as the mixer does), and with --music-live
the live decoding too. That is a figure, not a check: this recogniser's closed grammar mistakes
short counting words for others under any tune (it hears "four" as "five" with the music 20 LU
under the word), so it cannot stand for a child's ears there.

Usage: speech_check.py [--music-live] SOUNDS_DIR [WORK_DIR]
Exit 0 all good, 1 a check failed, 77 when the recogniser or ffmpeg is not installed (skipped)."""
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import speech  # noqa: E402

MODEL = "/usr/share/pocketsphinx/model/en-us"
PRAISE = ["Fantastic!.mp3", "good.mp3", "I like it.mp3", "nice.mp3", "nice1.mp3", "ohwow.mp3", "Perfect.mp3"]
LOUDNESS_TOLERANCE = 1.0   # LU around the target
LOUDNESS_SPREAD = 1.0      # LU between the quietest and the loudest file
SPARKLE_BELOW = 8.0        # LU the sparkle stays under the praise
# The music under a line as the game mixes it: the tune at the volume the game starts it with,
# lowered by the mixer while a line plays (engine/audio/Mixing.h, kDuckDb).
MUSIC = "Kidtune.mp3"
MUSIC_VOLUME = 0.5
MUSIC_DUCK_DB = -15.0
MUSIC_STEP = 7.3           # seconds between the places in the tune the lines are put over
# As a room would hear it: a little silence (or music) before and after the words.
BEFORE, AFTER = 0.3, 0.5


def run(cmd):
    r = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (cmd[0], r.stderr[-400:]))
    return r.stdout


def grammar_and_dict(phrases, work):
    lexicon = {}
    with open(os.path.join(MODEL, "cmudict-en-us.dict"), encoding="utf-8") as fh:
        for line in fh:
            word, _, phones = line.strip().partition(" ")
            lexicon.setdefault(word, phones)
    for word, (_, phones) in speech.SOUNDS.items():
        lexicon[word] = phones
    words = sorted({w for p in phrases for w in p.split()})
    missing = [w for w in words if w not in lexicon]
    if missing:
        sys.exit("words the recogniser has no pronunciation for: %s" % missing)
    dic = os.path.join(work, "game.dict")
    with open(dic, "w", encoding="utf-8") as fh:
        fh.write("".join("%s %s\n" % (w, lexicon[w]) for w in words))
    jsgf = os.path.join(work, "game.jsgf")
    with open(jsgf, "w", encoding="utf-8") as fh:
        fh.write("#JSGF V1.0;\ngrammar game;\npublic <phrase> = %s;\n" % " | ".join(sorted(set(phrases))))
    return jsgf, dic


def recording(path, wav, over=None, over_gain=1.0, over_from=0.0, over_first=False):
    """`path` as the recogniser gets it (16 kHz mono, with room before and after), written to
    `wav`; with `over` mixed in at `over_gain` from `over_from` seconds into it: from the first
    word on (`over_first`, the sparkle starting with the praise) or all along (the music)."""
    inputs = ["-i", path]
    if over:
        inputs += ["-ss", "%.3f" % over_from, "-i", over]
    pad = "adelay=%d,apad=pad_dur=%.2f" % (BEFORE * 1000, AFTER)
    if not over:
        graph = "[0:a]%s," % pad
    elif over_first:
        graph = "[1:a]volume=%.4f[b];[0:a][b]amix=inputs=2:duration=first:normalize=0,%s," % (over_gain, pad)
    else:
        graph = "[0:a]%s[a];[1:a]volume=%.4f[b];[a][b]amix=inputs=2:duration=first:normalize=0," % (pad, over_gain)
    run(["ffmpeg", "-loglevel", "error", "-y", *inputs, "-filter_complex",
         graph + "aresample=16000,aformat=channel_layouts=mono[o]", "-map", "[o]", "-c:a", "pcm_s16le", wav])
    return wav


def hmm():
    return os.path.join(MODEL, "en-us")


def heard_live(wav, jsgf, dic):
    """What the recogniser hears decoding `wav` as it comes (its live decoder)."""
    out = run(["pocketsphinx_continuous", "-infile", wav, "-jsgf", jsgf, "-dict", dic, "-hmm", hmm(),
               "-logfn", os.devnull])
    return " ".join(out.split())


def heard_batch(wavs, jsgf, dic, work, part=0):
    """What the recogniser hears decoding each of `wavs` whole (its batch decoder, one run)."""
    ctl = os.path.join(work, "batch%d.ctl" % part)
    hyp = os.path.join(work, "batch%d.hyp" % part)
    keys = [os.path.relpath(w, work)[:-4] for w in wavs]
    with open(ctl, "w", encoding="utf-8") as fh:
        fh.write("".join(k + "\n" for k in keys))
    run(["pocketsphinx_batch", "-adcin", "yes", "-cepdir", work, "-cepext", ".wav", "-ctl", ctl,
         "-jsgf", jsgf, "-dict", dic, "-hmm", hmm(), "-hyp", hyp, "-logfn", os.devnull])
    got = {}
    with open(hyp, encoding="utf-8") as fh:
        for line in fh:  # "words (key score)"
            words, _, rest = line.strip().rpartition(" (")
            got[rest.split()[0]] = " ".join(words.split())
    # Keys are numbered by the decoder for files in folders: match them by their last part.
    by_name = {k.rpartition("/")[2]: v for k, v in got.items()}
    return [got.get(k, by_name.get(k.rpartition("/")[2], "")) for k in keys]


def duration(path):
    out = run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path])
    return float(out.strip())


def main():
    if not all(shutil.which(t) for t in ("pocketsphinx_continuous", "pocketsphinx_batch", "ffmpeg", "ffprobe")) \
            or not os.path.isdir(MODEL):
        print("skipped: pocketsphinx (with pocketsphinx-en-us) or ffmpeg is not installed")
        return 77
    args = [a for a in sys.argv[1:] if a != "--music-live"]
    music_live = len(args) < len(sys.argv) - 1
    sounds = args[0]
    work = args[1] if len(args) > 1 else tempfile.mkdtemp()
    for sub in ("alone", "music", "sparkle"):
        os.makedirs(os.path.join(work, sub), exist_ok=True)
    rows = speech.table()
    phrases = [speech.words_of(w) for _, w in rows]
    jsgf, dic = grammar_and_dict(phrases, work)
    failures = []
    present = [(name, want) for (name, _), want in zip(rows, phrases) if os.path.exists(os.path.join(sounds, name))]
    failures += ["%s: missing" % name for name, _ in rows if not os.path.exists(os.path.join(sounds, name))]
    music = os.path.join(sounds, MUSIC)
    if not os.path.exists(music):
        failures.append("%s: missing" % MUSIC)
        music = None
    music_gain = MUSIC_VOLUME * 10 ** (MUSIC_DUCK_DB / 20)
    music_room = max(0.0, duration(music) - 6) if music else 0
    if music:  # decoded once, not for every line
        bed = os.path.join(work, "music.wav")
        run(["ffmpeg", "-loglevel", "error", "-y", "-i", music, "-c:a", "pcm_s16le", bed])
        music = bed
    sparkle = os.path.join(sounds, "spa_glitter.mp3")

    def prepare(job):
        i, (name, _) = job
        path = os.path.join(sounds, name)
        base = name[:-4].replace(" ", "_").replace("!", "")
        wavs = {"alone": recording(path, os.path.join(work, "alone", base + ".wav"))}
        if music:
            wavs["music"] = recording(path, os.path.join(work, "music", base + ".wav"), music, music_gain,
                                      (i * MUSIC_STEP) % music_room if music_room else 0)
        if name in PRAISE:
            wavs["sparkle"] = recording(path, os.path.join(work, "sparkle", base + ".wav"), sparkle,
                                        over_first=True)
        return wavs, speech.loudness(path)[0]

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as ex:
        prepared = list(ex.map(prepare, enumerate(present)))
        # The live decoder, one run a recording; the batch decoder over the plain and the music ones.
        live = [(i, kind, ex.submit(heard_live, wav, jsgf, dic))
                for i, (wavs, _) in enumerate(prepared) for kind, wav in wavs.items()
                if kind != "music" or music_live]
        batch_jobs = [(i, kind, wav) for i, (wavs, _) in enumerate(prepared) for kind, wav in wavs.items()]
        # The batch decoder in a few runs side by side (each loads the model once).
        parts = max(1, min(8, os.cpu_count() or 2))
        wavs = [w for _, _, w in batch_jobs]
        runs = [ex.submit(heard_batch, wavs[p::parts], jsgf, dic, work, p) for p in range(parts)]
        heard = [f.result() for f in runs]
        batch = [heard[k % parts][k // parts] for k in range(len(wavs))]
        live = [(i, kind, f.result()) for i, kind, f in live]
    where = {"alone": "", "music": " over the music", "sparkle": " with the sparkle"}
    over_music = {}  # decoder: [files heard over the music, files tried]
    misheard = []
    for decoder, results in (("live", live), ("batch", [(i, k, got) for (i, k, _), got in zip(batch_jobs, batch)])):
        for i, kind, got in results:
            name, want = present[i]
            line = "%s%s: heard %r (%s), said %r" % (name, where[kind], got, decoder, want)
            if kind == "music":
                counts = over_music.setdefault(decoder, [0, 0])
                counts[0] += got == want
                counts[1] += 1
                if got != want:
                    misheard.append(line)
            elif got != want:
                failures.append(line)

    levels = {name: level for (name, _), (_, level) in zip(present, prepared)}
    for name, level in levels.items():
        if abs(level - speech.TARGET_LUFS) > LOUDNESS_TOLERANCE:
            failures.append("%s: %.1f LUFS, not about %.0f" % (name, level, speech.TARGET_LUFS))
    if levels:
        quiet, loud = min(levels, key=levels.get), max(levels, key=levels.get)
        if levels[loud] - levels[quiet] > LOUDNESS_SPREAD:
            failures.append("loudness spread %.1f LU (%s %.1f, %s %.1f)" % (
                levels[loud] - levels[quiet], quiet, levels[quiet], loud, levels[loud]))
    sparkle_level, _ = speech.loudness(sparkle)
    for name in PRAISE:
        if name in levels and levels[name] - sparkle_level < SPARKLE_BELOW:
            failures.append("%s: the sparkle (%.1f LUFS) is not %.0f LU under it" % (name, sparkle_level, SPARKLE_BELOW))
    if speech.words_of(dict(rows).get("nice.mp3", "")) == speech.words_of(dict(rows).get("nice1.mp3", "")):
        failures.append("nice.mp3 and nice1.mp3 say the same word")
    for f in misheard:
        print("over the music (a figure, not a check): " + f)
    for f in failures:
        print("FAIL " + f)
    spread = max(levels.values()) - min(levels.values()) if levels else 0
    print("%d spoken files, each heard live and batch; %d failures; loudness %.1f .. %.1f LUFS (spread %.1f LU), "
          "sparkle %.1f LUFS" % (len(rows), len(failures), min(levels.values(), default=0),
                                 max(levels.values(), default=0), spread, sparkle_level))
    print("heard over the music at the game's level (music %.0f dB down under speech): %s" % (
        -MUSIC_DUCK_DB, ", ".join("%s %d of %d" % (d, c[0], c[1]) for d, c in sorted(over_music.items()))))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
