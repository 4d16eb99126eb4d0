"""The spoken words of the game: the table in speech.tsv (file, words), how a letter's sound is
pronounced, and the measures of a sound file: its loudness the EBU R128 way (ffmpeg's ebur128
filter) and its length."""
import functools
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "speech.tsv")

# Letter sounds that are no dictionary words: the synthesiser's phones and the recogniser's.
SOUNDS = {
    "kuh": ("k ah", "K AH"),
    "fff": ("f", "F"),
    "huh": ("hh ah", "HH AH"),
    "puh": ("p ah", "P AH"),
    "rrr": ("er", "ER"),
    "sss": ("s", "S"),
    "tuh": ("t ah", "T AH"),
}

TARGET_LUFS = -16.0


def table():
    """[(file, words)] in table order."""
    rows = []
    with open(TABLE, encoding="utf-8") as fh:
        for line in fh:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            name, words = line.split("\t")
            rows.append((name, words))
    return rows


def words_of(text):
    """The words a listener hears, lower case, without punctuation: "Oh, wow!" -> "oh wow"."""
    return " ".join(re.findall(r"[a-z']+", text.lower()))


def measure(cmd, path):
    """Runs a tool that measures the sound file `path`; its output (stdout and stderr, as text),
    or RuntimeError saying why not."""
    r = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError("%s failed on %s: %s" % (cmd[0], path, r.stderr[-400:]))
    return r


def loudness(path):
    """Integrated loudness (LUFS) and true peak (dBTP) of a sound file. A file too quiet or too
    short to measure is -70 LUFS (the gate) or -inf; silence peaks at -inf."""
    err = measure(["ffmpeg", "-nostats", "-hide_banner", "-i", path, "-filter_complex", "ebur128=peak=true",
                   "-f", "null", "-"], path).stderr
    summary = err[err.rfind("Summary:"):]
    integrated = float(re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary).group(1))
    peak = float(re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1))
    return integrated, peak


@functools.lru_cache(maxsize=None)
def duration(path):
    """Seconds of a sound file (0 when ffprobe finds none)."""
    out = measure(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path], path).stdout
    return float(out.strip() or 0)
