#!/usr/bin/env python3
"""Checks every spoken file of the game against the table in speech.tsv: the offline recogniser
(pocketsphinx, its en-us model, a closed grammar of all the game's phrases) hears each file as
its own phrase, also with the sparkle over the words of praise; each file is about -16 LUFS
integrated, all within 1 LU of each other; the two "nice" files are two different words.

Usage: speech_check.py SOUNDS_DIR [WORK_DIR]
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


def heard(path, jsgf, dic, work, over=None):
    """What the recogniser hears in `path` (optionally mixed with `over` starting together),
    as a room would hear it: a little silence before and after."""
    wav = os.path.join(work, "heard_%s%s.wav" % (os.path.basename(path)[:-4].replace(" ", "_"), "_over" if over else ""))
    inputs = ["-i", path] + (["-i", over] if over else [])
    mix = "[0:a][1:a]amix=inputs=2:duration=longest:normalize=0," if over else "[0:a]"
    run(["ffmpeg", "-loglevel", "error", "-y", *inputs, "-filter_complex",
         mix + "adelay=300,apad=pad_dur=0.5,aresample=16000,aformat=channel_layouts=mono[o]",
         "-map", "[o]", "-c:a", "pcm_s16le", wav])
    out = run(["pocketsphinx_continuous", "-infile", wav, "-jsgf", jsgf, "-dict", dic,
               "-hmm", os.path.join(MODEL, "en-us"), "-logfn", os.devnull])
    return " ".join(out.split())


def main():
    if not shutil.which("pocketsphinx_continuous") or not shutil.which("ffmpeg") or not os.path.isdir(MODEL):
        print("skipped: pocketsphinx (with pocketsphinx-en-us) or ffmpeg is not installed")
        return 77
    sounds = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
    os.makedirs(work, exist_ok=True)
    rows = speech.table()
    phrases = [speech.words_of(w) for _, w in rows]
    jsgf, dic = grammar_and_dict(phrases, work)
    failures = []
    levels = {}
    present = [(name, want) for (name, _), want in zip(rows, phrases) if os.path.exists(os.path.join(sounds, name))]
    failures += ["%s: missing" % name for name, _ in rows if not os.path.exists(os.path.join(sounds, name))]

    def listen(row):
        path = os.path.join(sounds, row[0])
        return heard(path, jsgf, dic, work), speech.loudness(path)[0]

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as ex:
        results = list(ex.map(listen, present))
    for (name, want), (got, level) in zip(present, results):
        if got != want:
            failures.append("%s: heard %r, said %r" % (name, got, want))
        levels[name] = level
        if abs(levels[name] - speech.TARGET_LUFS) > LOUDNESS_TOLERANCE:
            failures.append("%s: %.1f LUFS, not about %.0f" % (name, levels[name], speech.TARGET_LUFS))
    if levels:
        quiet, loud = min(levels, key=levels.get), max(levels, key=levels.get)
        if levels[loud] - levels[quiet] > LOUDNESS_SPREAD:
            failures.append("loudness spread %.1f LU (%s %.1f, %s %.1f)" % (
                levels[loud] - levels[quiet], quiet, levels[quiet], loud, levels[loud]))
    sparkle = os.path.join(sounds, "spa_glitter.mp3")
    sparkle_level, _ = speech.loudness(sparkle)
    for name in PRAISE:
        if name not in levels:
            continue
        want = speech.words_of(dict(rows)[name])
        got = heard(os.path.join(sounds, name), jsgf, dic, work, over=sparkle)
        if got != want:
            failures.append("%s with the sparkle: heard %r, said %r" % (name, got, want))
        if levels[name] - sparkle_level < SPARKLE_BELOW:
            failures.append("%s: the sparkle (%.1f LUFS) is not %.0f LU under it" % (name, sparkle_level, SPARKLE_BELOW))
    if speech.words_of(dict(rows).get("nice.mp3", "")) == speech.words_of(dict(rows).get("nice1.mp3", "")):
        failures.append("nice.mp3 and nice1.mp3 say the same word")
    for f in failures:
        print("FAIL " + f)
    spread = max(levels.values()) - min(levels.values()) if levels else 0
    print("%d spoken files, %d failures; loudness %.1f .. %.1f LUFS (spread %.1f LU), sparkle %.1f LUFS" % (
        len(rows), len(failures), min(levels.values(), default=0), max(levels.values(), default=0), spread,
        sparkle_level))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
