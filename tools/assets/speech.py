"""The spoken words of the game: the table in speech.tsv (file, words), how a letter's sound is
pronounced, and loudness measured the EBU R128 way (ffmpeg's ebur128 filter)."""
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


def loudness(path):
    """Integrated loudness (LUFS) and true peak (dBTP) of a sound file."""
    r = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", "-i", path, "-filter_complex",
                        "ebur128=peak=true", "-f", "null", "-"],
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError("ffmpeg failed on %s: %s" % (path, r.stderr[-400:]))
    summary = r.stderr[r.stderr.rfind("Summary:"):]
    integrated = float(re.search(r"I:\s+(-?[\d.]+) LUFS", summary).group(1))
    peak = float(re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1))
    return integrated, peak
