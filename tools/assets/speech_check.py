#!/usr/bin/env python3
"""Checks every spoken file of the game against the table in speech.tsv: the offline recogniser
(pocketsphinx, its en-us model, a closed grammar of all the game's phrases) hears each file as
its own phrase in both of its decodings (live, as a microphone would feed it, and batch, the
whole utterance at once), alone, the praise words also under the sparkle, and every line over
the music as the game mixes it; each file is about -16 LUFS integrated, all within 1 LU of each
other; the two "nice" files are two different words.

Over the music the lines are said one after the other into the tune, which plays on between
them as it does in the game: at the game's music volume, lowered under each line by the
mixer's duck and back up after it, at the mixer's sample rate and clipped to 16 bits as the
mixer does (the numbers are read from the game's source). The recogniser hears that stream
from its start, so its normalisation has settled on the tune before the first line as a
listener's ear has. A tune keeps the live decoder's voice detector open (a new note is always
"speech" to it), so it would make one utterance of the whole stream; the check gives each line
its own utterance instead, from a little before its first word to a little after its last, and
the tune in between its own utterances, heard but not compared (no word is said there).

Usage: speech_check.py SOUNDS_DIR [WORK_DIR]
Exit 0 all good, 1 a check failed or could not run (a tool missing: it says which)."""
import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import speech  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MODEL = "/usr/share/pocketsphinx/model/en-us"
PRAISE = ["Fantastic!.mp3", "good.mp3", "I like it.mp3", "nice.mp3", "nice1.mp3", "ohwow.mp3", "Perfect.mp3"]
LOUDNESS_TOLERANCE = 1.0   # LU around the target
LOUDNESS_SPREAD = 1.0      # LU between the quietest and the loudest file
SPARKLE_BELOW = 8.0        # LU the sparkle stays under the praise
# As a room would hear it: a little silence (or music) before and after the words.
BEFORE, AFTER = 0.3, 0.5
RATE = 16000               # what the recogniser takes
# The music under the lines: the tune it plays, and where the game's source says how it is mixed
# (file, constant): its volume while the sound is on (the home screen's settings panel sets it
# before any line is said; the game starts the tune louder only for the loading screen), the
# mixer's rate, and the duck under a spoken line.
MUSIC = "Kidtune.mp3"
MIXING = {
    "volume": ("Classes/menus/Baby_setting_panel.cpp", "kMusicVolumeOn"),
    "rate": ("engine/audio/sdl/SdlMixerAudio.cpp", "kSampleRate"),
    "duck_db": ("engine/audio/Mixing.h", "kDuckDb"),
    "down": ("engine/audio/Mixing.h", "kDuckDownSeconds"),
    "up": ("engine/audio/Mixing.h", "kDuckUpSeconds"),
    "hold": ("engine/audio/Mixing.h", "kDuckHoldSeconds"),
}
# The lines are spread over a few streams decoded side by side (always as many, whatever the
# machine, so that every line lands on the same place of the tune everywhere). In each the tune
# plays LEAD seconds before the first line, and a line starts every SLOT seconds, so one file's
# length never moves another's place.
STREAMS = 8
LEAD = 10.0
SLOT = 6.0
STREAM_TUNE_STEP = 3.7     # seconds further into the tune each stream starts (off its beat each by another amount)
LIVE_BLOCK = 2048          # samples the live decoder is fed at a time, as from a microphone


def run(cmd):
    r = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (cmd[0], r.stderr[-400:]))
    return r.stdout


def game_mixing():
    """How the game mixes its music under speech, read from its source: {name: number}."""
    found = {}
    for name, (path, constant) in MIXING.items():
        with open(os.path.join(ROOT, path), encoding="utf-8") as fh:
            m = re.search(r"\b%s\s*=\s*(-?[\d.]+)f?\s*;" % constant, fh.read())
        if not m:
            raise RuntimeError("%s: no %s to read the game's mixing from" % (path, constant))
        found[name] = float(m.group(1))
    return found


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


def recording(path, wav, over=None, over_first=False):
    """`path` as the recogniser gets it (16 kHz mono, with room before and after), written to
    `wav`; with `over` mixed in from the first word on (the sparkle starting with the praise)."""
    inputs = ["-i", path]
    if over:
        inputs += ["-i", over]
    pad = "adelay=%d,apad=pad_dur=%.2f" % (BEFORE * 1000, AFTER)
    if not over:
        graph = "[0:a]%s," % pad
    else:
        graph = "[0:a][1:a]amix=inputs=2:duration=first:normalize=0,%s," % pad
    run(["ffmpeg", "-loglevel", "error", "-y", *inputs, "-filter_complex",
         graph + "aresample=%d,aformat=channel_layouts=mono[o]" % RATE, "-map", "[o]", "-c:a", "pcm_s16le", wav])
    return wav


def under_music(lines, music, mix, start, wav):
    """The lines [(path, seconds long)] said over the music as the game mixes them, into `wav`
    (16 kHz mono): the tune from `start` seconds into it, looping, at the game's volume; line k
    starting at LEAD + k * SLOT; under each the music lowered by the duck from the moment it
    starts, held while it plays and a moment after, then back up; the sum clipped to 16 bits
    at the mixer's rate, then to the recogniser's. Returns each line's (start, end) in seconds."""
    spans, duck = [], []
    for k, (_, seconds) in enumerate(lines):
        s = LEAD + k * SLOT
        e = s + seconds
        held = e + mix["hold"]
        spans.append((s, e))
        # dB: down in `down` seconds from the line's start, up in `up` seconds once held
        duck.append("between(t,%.4f,%.4f)*if(lt(t,%.4f),%.3f*clip((t-%.4f)/%.4f,0,1),%.3f*(1-clip((t-%.4f)/%.4f,0,1)))"
                    % (s, held + mix["up"], held, mix["duck_db"], s, mix["down"], mix["duck_db"], held, mix["up"]))
    total = LEAD + len(lines) * SLOT
    rate = int(mix["rate"])
    graph = ["[0:a]aresample=%d,asetpts=N/SR/TB,atrim=0:%.4f,asetnsamples=n=32,"
             "volume='%.4f*pow(10,(%s)/20)':eval=frame[m]" % (rate, total, mix["volume"], "+".join(duck))]
    inputs = ["-stream_loop", "-1", "-ss", "%.3f" % start, "-i", music]
    for k, ((path, _), (s, _)) in enumerate(zip(lines, spans)):
        inputs += ["-i", path]
        graph.append("[%d:a]aresample=%d,adelay=%d:all=1[s%d]" % (k + 1, rate, round(s * 1000), k))
    graph.append("[m]%samix=inputs=%d:duration=first:normalize=0,aformat=sample_fmts=s16,"
                 "aresample=%d,aformat=sample_fmts=s16:channel_layouts=mono[o]"
                 % ("".join("[s%d]" % k for k in range(len(lines))), len(lines) + 1, RATE))
    run(["ffmpeg", "-loglevel", "error", "-y", *inputs, "-filter_complex", ";".join(graph),
         "-map", "[o]", "-c:a", "pcm_s16le", wav])
    return spans


def hmm():
    return os.path.join(MODEL, "en-us")


def heard_live(wav, jsgf, dic):
    """What the recogniser hears decoding `wav` as it comes (its live decoder)."""
    out = run(["pocketsphinx_continuous", "-infile", wav, "-jsgf", jsgf, "-dict", dic, "-hmm", hmm(),
               "-logfn", os.devnull])
    return " ".join(out.split())


def heard_live_spans(wav, jsgf, dic, spans):
    """What the live decoder hears in each (start, end) of `wav`, given the whole stream as it
    comes: the stretches between the spans are utterances of their own (heard, not returned).
    Runs in a process of its own (the recogniser's library keeps state of its own)."""
    out = run([sys.executable, os.path.abspath(__file__), "--live-spans", wav, jsgf, dic,
               *["%.3f:%.3f" % span for span in spans]])
    heard = out.splitlines()
    if len(heard) != len(spans):
        raise RuntimeError("the live decoder answered %d of %d lines" % (len(heard), len(spans)))
    return heard


class LiveDecoder:
    """The recogniser's library decoding one stream as it comes, utterance by utterance."""

    def __init__(self, jsgf, dic):
        sphinxbase = ctypes.CDLL("libsphinxbase.so.3")
        ps = self.ps = ctypes.CDLL("libpocketsphinx.so.3")
        sphinxbase.cmd_ln_init.restype = ctypes.c_void_p
        ps.ps_args.restype = ctypes.c_void_p
        ps.ps_init.restype = ctypes.c_void_p
        ps.ps_init.argtypes = [ctypes.c_void_p]
        for name in ("ps_start_stream", "ps_start_utt", "ps_end_utt", "ps_free"):
            getattr(ps, name).argtypes = [ctypes.c_void_p]
        ps.ps_process_raw.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int]
        ps.ps_get_hyp.restype = ctypes.c_char_p
        ps.ps_get_hyp.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int32)]
        args = ["-hmm", hmm(), "-jsgf", jsgf, "-dict", dic, "-logfn", os.devnull]
        config = sphinxbase.cmd_ln_init(None, ctypes.c_void_p(ps.ps_args()), 1,
                                        *[ctypes.c_char_p(a.encode()) for a in args], None)
        self.decoder = ps.ps_init(config) if config else None
        if not self.decoder:
            raise RuntimeError("the recogniser did not start with %s" % args)
        ps.ps_start_stream(self.decoder)

    def utterance(self, pcm):
        """Decodes `pcm` (16-bit samples) as one utterance, fed LIVE_BLOCK samples at a time."""
        ps, block = self.ps, LIVE_BLOCK * 2
        ps.ps_start_utt(self.decoder)
        for at in range(0, len(pcm), block):
            part = pcm[at:at + block]
            ps.ps_process_raw(self.decoder, part, len(part) // 2, 0, 0)
        ps.ps_end_utt(self.decoder)
        words = ps.ps_get_hyp(self.decoder, ctypes.byref(ctypes.c_int32()))
        return " ".join((words or b"").decode().split())


def live_spans_main(wav, jsgf, dic, spans):
    decoder = LiveDecoder(jsgf, dic)
    with wave.open(wav) as fh:
        pcm = fh.readframes(fh.getnframes())
    at = 0  # in samples
    for span in spans:
        start, end = (max(0, int(float(t) * RATE)) for t in span.split(":"))
        if start > at:
            decoder.utterance(pcm[at * 2:start * 2])  # the tune alone between two lines
        print(decoder.utterance(pcm[start * 2:end * 2]), flush=True)
        at = end
    return 0


def heard_batch(wavs, jsgf, dic, work, part=0, spans=None):
    """What the recogniser hears decoding each of `wavs` whole (its batch decoder, one run), or
    with `spans` each (start, end) of the one wav in `wavs`."""
    ctl = os.path.join(work, "batch%s.ctl" % part)
    hyp = os.path.join(work, "batch%s.hyp" % part)
    if spans:
        key = os.path.relpath(wavs[0], work)[:-4]
        keys = ["line%d" % k for k in range(len(spans))]
        lines = ["%s %d %d %s\n" % (key, int(s * 100), int(e * 100), k) for (s, e), k in zip(spans, keys)]
    else:
        keys = [os.path.relpath(w, work)[:-4] for w in wavs]
        lines = [k + "\n" for k in keys]
    with open(ctl, "w", encoding="utf-8") as fh:
        fh.write("".join(lines))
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


def cannot_run():
    """Why the check cannot run here, or None."""
    tools = [t for t in ("pocketsphinx_continuous", "pocketsphinx_batch", "ffmpeg", "ffprobe") if not shutil.which(t)]
    if tools:
        return "%s not installed (tools/install-deps.sh test installs pocketsphinx and ffmpeg)" % ", ".join(tools)
    if not os.path.isdir(MODEL):
        return "the recogniser's English model is not installed (pocketsphinx-en-us)"
    for lib in ("libsphinxbase.so.3", "libpocketsphinx.so.3"):
        try:
            ctypes.CDLL(lib)
        except OSError as e:
            return "the recogniser's library %s cannot be loaded: %s" % (lib, e)
    return None


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--live-spans":
        return live_spans_main(*sys.argv[2:5], sys.argv[5:])
    why = cannot_run()
    if why:
        print("FAIL the speech check cannot run: %s" % why)
        return 1
    sounds = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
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
    mix = game_mixing()
    sparkle = os.path.join(sounds, "spa_glitter.mp3")

    def prepare(job):
        name, _ = job
        path = os.path.join(sounds, name)
        base = name[:-4].replace(" ", "_").replace("!", "")
        wavs = {"alone": recording(path, os.path.join(work, "alone", base + ".wav"))}
        if name in PRAISE:
            wavs["sparkle"] = recording(path, os.path.join(work, "sparkle", base + ".wav"), sparkle, over_first=True)
        return wavs, speech.loudness(path)[0], speech.duration(path)

    def stream(part):
        """The lines of one stream over the music: [(index into present, (start, end))], wav."""
        mine = list(range(part, len(present), STREAMS))
        lines = [(os.path.join(sounds, present[i][0]), prepared[i][2]) for i in mine]
        wav = os.path.join(work, "music", "stream%d.wav" % part)
        spans = under_music(lines, music, mix, part * STREAM_TUNE_STEP, wav)
        return list(zip(mine, spans)), wav

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as ex:
        prepared = list(ex.map(prepare, present))
        too_long = [name for (name, _), (_, _, seconds) in zip(present, prepared)
                    if seconds + mix["hold"] + mix["up"] + 1.0 > SLOT]
        failures += ["%s: too long for the music check's %.0f s a line" % (name, SLOT) for name in too_long]
        streams = list(ex.map(stream, range(STREAMS))) if music and not too_long else []
        # Alone and with the sparkle: the live decoder, one run a recording; the batch decoder in
        # a few runs side by side (each loads the model once).
        live = [(i, kind, ex.submit(heard_live, wav, jsgf, dic))
                for i, (wavs, _, _) in enumerate(prepared) for kind, wav in wavs.items()]
        batch_jobs = [(i, kind, wav) for i, (wavs, _, _) in enumerate(prepared) for kind, wav in wavs.items()]
        parts = max(1, min(8, os.cpu_count() or 2))
        wavs = [w for _, _, w in batch_jobs]
        runs = [ex.submit(heard_batch, wavs[p::parts], jsgf, dic, work, p) for p in range(parts)]
        # Over the music: each stream whole, by both decoders.
        music_live = [ex.submit(heard_live_spans, wav, jsgf, dic, [span for _, span in lines])
                      for lines, wav in streams]
        music_batch = [ex.submit(heard_batch, [wav], jsgf, dic, work, parts + p, [span for _, span in lines])
                       for p, (lines, wav) in enumerate(streams)]
        heard = [f.result() for f in runs]
        batch = [heard[k % parts][k // parts] for k in range(len(wavs))]
        live = [(i, kind, f.result()) for i, kind, f in live]
        for (lines, _), by_live, by_batch in zip(streams, music_live, music_batch):
            for (i, _), got_live, got_batch in zip(lines, by_live.result(), by_batch.result()):
                live.append((i, "music", got_live))
                batch_jobs.append((i, "music", None))
                batch.append(got_batch)
    where = {"alone": "", "music": " over the music", "sparkle": " with the sparkle"}
    over_music = {}  # decoder: [files heard over the music, files tried]
    for decoder, results in (("live", live), ("batch", [(i, k, got) for (i, k, _), got in zip(batch_jobs, batch)])):
        for i, kind, got in results:
            name, want = present[i]
            if kind == "music":
                counts = over_music.setdefault(decoder, [0, 0])
                counts[0] += got == want
                counts[1] += 1
            if got != want:
                failures.append("%s%s: heard %r (%s), said %r" % (name, where[kind], got, decoder, want))

    levels = {name: level for (name, _), (_, level, _) in zip(present, prepared)}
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
    for f in failures:
        print("FAIL " + f)
    spread = max(levels.values()) - min(levels.values()) if levels else 0
    print("%d spoken files, each heard live and batch, alone and over the music; %d failures; loudness %.1f .. %.1f "
          "LUFS (spread %.1f LU), sparkle %.1f LUFS" % (len(rows), len(failures), min(levels.values(), default=0),
                                                       max(levels.values(), default=0), spread, sparkle_level))
    heard_over = ", ".join("%s %d of %d" % (d, c[0], c[1]) for d, c in sorted(over_music.items()))
    print("heard over the music at the game's volume %.2f, %.0f dB down under speech: %s" % (
        mix["volume"], -mix["duck_db"], heard_over or "not tried"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
