#pragma once
// How the window stands to the design canvas the screens are laid out on (bw::kDesignCanvas,
// 1024 x 768 points): per axis and the average of the two. Under the exact-fit canvas the
// window size every scene reads is the canvas, so all three are 1; the screens scale their
// pictures by them all the same, so a layout made for the canvas keeps its place on any window.

#include "base/Types.h"
#include "core/Director.h"

struct CanvasScale {
    float x = 1, y = 1, average = 1;

    /// The scale of the running window.
    static CanvasScale current() {
        bw::Size size = bw::Director::getInstance()->getWinSize();
        CanvasScale s;
        s.x = size.width / bw::kDesignCanvas.width;
        s.y = size.height / bw::kDesignCanvas.height;
        s.average = (s.x + s.y) / 2;
        return s;
    }
};
