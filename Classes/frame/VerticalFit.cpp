#include "frame/VerticalFit.h"

#include "app/AdmobHelper.h"
#include "app/Globals.h"
#include "frame/CanvasScale.h"

#include "action/CompositeActions.h"
#include "action/IntervalActions.h"
#include "base/Log.h"
#include "core/Director.h"
#include "scene/Node.h"

namespace {

// Keys of the scheduled steps.
constexpr const char* kDelayKey = "delay_5_second";
constexpr const char* kPollKey = "getscale_method";
constexpr const char* kViewScaleKey = "view_scale";

constexpr float kViewScaleSeconds = 1.0f;
}  // namespace

namespace vertical_fit {

void start(bw::Node* screen) {
    screen->scheduleOnce([screen](float) { startPolling(screen); }, 0, kDelayKey);
}

void startPolling(bw::Node* screen) {
    screen->schedule([screen](float) { poll(screen); }, kPollKey);
}

void poll(bw::Node* screen) {
    if (scale_view == 1.0f) {
        AdmobHelper::getScale_View();
        bw::log("continues call= %f", scale_view);
        return;
    }
    screen->unschedule(kPollKey);
    bw::log("not zero call= %f", scale_view);
    screen->schedule([screen](float) { scaleToHost(screen); }, kViewScaleKey);
}

void scaleToHost(bw::Node* screen) {
    if (screen->getScaleY() != 1.0f) return;
    CanvasScale canvas = CanvasScale::current();
    screen->runAction(bw::Sequence::create(
        bw::ScaleTo::create(kViewScaleSeconds, canvas.x, canvas.y * scale_view), nullptr));
    screen->unschedule(kViewScaleKey);
    bw::log("zorvan_VIEW_SCALE= %f", scale_view);
}

}  // namespace vertical_fit
