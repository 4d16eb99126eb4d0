#pragma once
// The vertical fit: a screen asks the host every frame for its vertical scale until the host
// supplies one other than 1.0, then scales itself to it over 1 s. With the top-centre anchor the
// screen's top edge stays in place. Each step runs as a callback scheduled on the screen under
// the step's name, so it ends with the screen.

namespace bw {
class Node;
}

namespace vertical_fit {

/// Schedules `startPolling` once with delay 0 (it runs on the next scheduler tick), under the
/// key "delay_5_second".
void start(bw::Node* screen);
/// Schedules `poll` every frame under "getscale_method".
void startPolling(bw::Node* screen);
/// While scale_view is exactly 1.0: asks the host again and logs "continues call= %f". Once it
/// differs: stops polling, logs "not zero call= %f" and schedules `scaleToHost` every frame
/// under "view_scale".
void poll(bw::Node* screen);
/// While the screen's vertical scale is exactly 1.0: scales it over 1 s to window width / 1024
/// across and window height / 768 x scale_view up, stops, and logs "zorvan_VIEW_SCALE= %f".
void scaleToHost(bw::Node* screen);

}  // namespace vertical_fit
