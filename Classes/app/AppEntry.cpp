#include "app/AppEntry.h"

#include "app/AppDelegate.h"

#include "base/Log.h"
#include "core/Application.h"

void bramblewick_app_init(void* hostEnv) {
    bw::platformLog(bw::LogLevel::Debug, "main",
                    "bramblewick_app_init: starting the game (%s host)", hostEnv ? "native" : "no");
    // One delegate for the whole process: a second init (the tests start the game many times in
    // one process) keeps the one already there instead of leaking another.
    if (!dynamic_cast<AppDelegate*>(bw::Application::getInstance())) new AppDelegate();
}
