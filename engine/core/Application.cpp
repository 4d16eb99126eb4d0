#include "core/Application.h"

namespace bw {
namespace {
Application* sharedApplication = nullptr;
}

Application::Application() {
    sharedApplication = this;
}

Application::~Application() {
    if (sharedApplication == this) sharedApplication = nullptr;
}

Application* Application::getInstance() {
    return sharedApplication;
}

}  // namespace bw
