#include "scene/NodeRuntime.h"

#include "base/Scheduler.h"
#include "scene/ActionManager.h"
#include "scene/EventDispatcher.h"

namespace bw {

NodeRuntime& NodeRuntime::get() {
    static NodeRuntime* runtime = new NodeRuntime();  // lives for the process
    return *runtime;
}

NodeRuntime::NodeRuntime()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()) {}

}  // namespace bw
