#!/usr/bin/env python3
"""The four celebration effects as particle-designer XML property lists, with their textures as
PNG files beside them; every list also embeds its texture (gzip + base64) as a fallback.
Usage: particles.py RESOURCES_DIR SVG_DIR"""
import base64
import gzip
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg import Pic, poly, star_pts, circle, rect  # noqa: E402


def tex_star():
    p = Pic(64, 64)
    p.defs.append('<radialGradient id="g"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.9"/>'
                  '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    p.add('<circle cx="32" cy="32" r="31" fill="url(#g)"/>')
    p.flat(poly(star_pts(32, 33, 28, 12), 3)[0], "#FFFFFF")
    return p


def tex_spark():
    p = Pic(64, 64)
    p.defs.append('<radialGradient id="g"><stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
                  '<stop offset="0.35" stop-color="#FFFFFF" stop-opacity="0.8"/>'
                  '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    p.add('<circle cx="32" cy="32" r="32" fill="url(#g)"/>')
    return p


def tex_confetti():
    p = Pic(32, 32)
    p.flat(rect(4, 9, 24, 14, 4)[0], "#FFFFFF")
    return p


TEXTURES = {"particle_star.png": tex_star, "particle_spark.png": tex_spark, "particle_confetti.png": tex_confetti}

BASE = dict(angle=90, angleVariance=0, speed=0, speedVariance=0, gravityx=0, gravityy=0,
            radialAcceleration=0, radialAccelVariance=0, tangentialAcceleration=0, tangentialAccelVariance=0,
            sourcePositionx=512, sourcePositiony=384, sourcePositionVariancex=0, sourcePositionVariancey=0,
            rotationStart=0, rotationStartVariance=0, rotationEnd=0, rotationEndVariance=0,
            startParticleSizeVariance=0, finishParticleSizeVariance=0, particleLifespanVariance=0,
            startColorVarianceRed=0, startColorVarianceGreen=0, startColorVarianceBlue=0, startColorVarianceAlpha=0,
            finishColorVarianceRed=0, finishColorVarianceGreen=0, finishColorVarianceBlue=0,
            finishColorVarianceAlpha=0, maxRadius=0, maxRadiusVariance=0, minRadius=0, minRadiusVariance=0,
            rotatePerSecond=0, rotatePerSecondVariance=0, yCoordFlipped=1, emitterType=0,
            blendFuncSource=770, blendFuncDestination=1)

# Emission rate is maxParticles / particleLifespan, so a large pool with a short duration gives a
# quick burst: e.g. 600 / 1.0 s = 600 per second for 0.12 s, about 72 particles.
EFFECTS = {
    "yanhua.plist": dict(texture="particle_spark.png", maxParticles=600, duration=0.12, particleLifespan=1.0,
                         particleLifespanVariance=0.25, angle=90, angleVariance=180, speed=230, speedVariance=70,
                         gravityy=-260, startParticleSize=26, startParticleSizeVariance=8, finishParticleSize=6,
                         startColorRed=1.0, startColorGreen=0.75, startColorBlue=0.3, startColorAlpha=1.0,
                         startColorVarianceRed=0.0, startColorVarianceGreen=0.25, startColorVarianceBlue=0.7,
                         finishColorRed=1.0, finishColorGreen=0.3, finishColorBlue=0.5, finishColorAlpha=0.0,
                         finishColorVarianceBlue=0.4),
    "dress.plist": dict(texture="particle_confetti.png", maxParticles=400, duration=0.3, particleLifespan=1.4,
                        particleLifespanVariance=0.25, angle=90, angleVariance=55, speed=320, speedVariance=110,
                        gravityy=-520, startParticleSize=20, startParticleSizeVariance=6, finishParticleSize=14,
                        rotationStart=0, rotationStartVariance=180, rotationEnd=360, rotationEndVariance=360,
                        startColorRed=0.6, startColorGreen=0.55, startColorBlue=0.55, startColorAlpha=1.0,
                        startColorVarianceRed=0.4, startColorVarianceGreen=0.45, startColorVarianceBlue=0.45,
                        finishColorRed=0.6, finishColorGreen=0.55, finishColorBlue=0.55, finishColorAlpha=0.2,
                        finishColorVarianceRed=0.4, finishColorVarianceGreen=0.45, finishColorVarianceBlue=0.45,
                        blendFuncSource=770, blendFuncDestination=771),
    "ExplodingRing.plist": dict(texture="particle_star.png", emitterType=1, maxParticles=480, duration=0.15,
                                particleLifespan=1.2, particleLifespanVariance=0.1, angle=0, angleVariance=180,
                                maxRadius=10, maxRadiusVariance=5, minRadius=230, minRadiusVariance=30,
                                rotatePerSecond=40, rotatePerSecondVariance=20,
                                startParticleSize=34, startParticleSizeVariance=8, finishParticleSize=12,
                                rotationStart=0, rotationStartVariance=90, rotationEnd=180, rotationEndVariance=90,
                                startColorRed=1.0, startColorGreen=0.9, startColorBlue=0.3, startColorAlpha=1.0,
                                startColorVarianceGreen=0.1, startColorVarianceBlue=0.2,
                                finishColorRed=1.0, finishColorGreen=0.45, finishColorBlue=0.2, finishColorAlpha=0.0),
    "Tool_Completion.plist": dict(texture="particle_star.png", maxParticles=260, duration=0.6, particleLifespan=1.0,
                                  particleLifespanVariance=0.3, angle=90, angleVariance=30, speed=130,
                                  speedVariance=60, gravityy=-300, sourcePositionVariancex=110,
                                  sourcePositionVariancey=20, startParticleSize=22, startParticleSizeVariance=8,
                                  finishParticleSize=4, rotationEnd=270, rotationEndVariance=90,
                                  startColorRed=1.0, startColorGreen=1.0, startColorBlue=0.85, startColorAlpha=1.0,
                                  startColorVarianceBlue=0.15, finishColorRed=1.0, finishColorGreen=0.8,
                                  finishColorBlue=0.3, finishColorAlpha=0.0),
}


def plist(name, params, tex_b64):
    d = dict(BASE)
    d.update(params)
    tex = d.pop("texture")
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '    <key>configName</key>', '    <string>%s</string>' % name[:-6]]
    for k in sorted(d):
        v = d[k]
        if isinstance(v, int) and k in ("maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination",
                                        "yCoordFlipped"):
            lines += ['    <key>%s</key>' % k, '    <integer>%d</integer>' % v]
        else:
            lines += ['    <key>%s</key>' % k, '    <real>%s</real>' % repr(float(v))]
    lines += ['    <key>textureFileName</key>', '    <string>%s</string>' % tex,
              '    <key>textureImageData</key>', '    <string>%s</string>' % tex_b64[tex], '</dict>', '</plist>', '']
    return "\n".join(lines)


def main():
    res, svg_dir = sys.argv[1], sys.argv[2]
    out = os.path.join(res, "particles")
    os.makedirs(out, exist_ok=True)
    os.makedirs(svg_dir, exist_ok=True)
    b64 = {}
    for name, fn in TEXTURES.items():
        pic = fn()
        svg = os.path.join(svg_dir, name[:-4] + ".svg")
        with open(svg, "w") as fh:
            fh.write(pic.svg())
        png = os.path.join(out, name)
        subprocess.run(["rsvg-convert", "-w", str(pic.w), "-h", str(pic.h), "-o", png, svg], check=True)
        subprocess.run(["optipng", "-quiet", "-o1", "-strip", "all", png], check=False)
        with open(png, "rb") as fh:
            b64[name] = base64.b64encode(gzip.compress(fh.read(), mtime=0)).decode("ascii")
        print("%s\t%d\t%d" % (name, pic.w, pic.h))
    for name, params in EFFECTS.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as fh:
            fh.write(plist(name, params, b64))
        print(name)


if __name__ == "__main__":
    main()
