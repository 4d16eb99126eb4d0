// The host call bridge with the desktop backend: stand-ins called through lookups, failed
// lookups logged and observed, class references balanced.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/DesktopHostBridge.h"
#include "platform/HostBridge.h"

namespace bw {
namespace {

const char* const kApp = "org/bramblewick/app/AppActivity";

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto desktop = std::make_unique<DesktopHostBridge>();
        desktop_ = desktop.get();
        desktop_->addVoid("showAd", "()V", [this] { ++shown_; });
        desktop_->addFloat("getScaleLevel", "()F", [] { return 0.9f; });
        desktop_->addVoidLong("Submit_Score", "(J)V", [this](int64_t s) { score_ = s; });
        setHostBridge(std::move(desktop));
        setHostObserver([this](const HostMethod& m) {
            seen_.push_back(m.name + m.signature + (m.found ? " found" : " missing"));
        });
        sink_ = addLogSink([this](const LogLine& l) {
            if (l.channel == LogChannel::Platform && l.tag == "host") errors_.push_back(l);
        });
    }
    void TearDown() override {
        removeLogSink(sink_);
        setHostObserver(nullptr);
        setHostBridge(nullptr);
    }

    DesktopHostBridge* desktop_ = nullptr;
    int shown_ = 0;
    int64_t score_ = 0;
    std::vector<std::string> seen_;
    std::vector<LogLine> errors_;
    int sink_ = 0;
};

TEST_F(HostTest, FoundMethodsAreCalledAndTheirClassReleased) {
    HostBridge* bridge = hostBridge();
    HostMethod show = bridge->getStaticMethodInfo(kApp, "showAd", "()V");
    ASSERT_TRUE(show.found);
    EXPECT_EQ(show.className, kApp);
    bridge->callStaticVoid(show);
    bridge->releaseClass(show);
    EXPECT_EQ(show.classRef, nullptr);
    EXPECT_EQ(shown_, 1);

    HostMethod scale = bridge->getStaticMethodInfo(kApp, "getScaleLevel", "()F");
    EXPECT_EQ(bridge->callStaticFloat(scale), 0.9f);
    bridge->releaseClass(scale);
    bridge->releaseClass(scale);  // a second release changes nothing

    HostMethod submit = bridge->getStaticMethodInfo(kApp, "Submit_Score", "(J)V");
    bridge->callStaticVoidLong(submit, (int64_t{1} << 40) + 7);
    bridge->releaseClass(submit);
    EXPECT_EQ(score_, (int64_t{1} << 40) + 7);

    EXPECT_EQ(desktop_->liveClassRefs(), 0);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(seen_, (std::vector<std::string>{"showAd()V found", "getScaleLevel()F found",
                                               "Submit_Score(J)V found"}));
}

TEST_F(HostTest, FailedLookupsLogOnceAndCallNothing) {
    HostBridge* bridge = hostBridge();
    const struct {
        const char* name;
        const char* sig;
    } missing[] = {
        {"extiDialog", "()V"},  // not in this table
        {"showAd", "()F"},      // right name, other signature
        {"", "()V"},
    };
    for (const auto& m : missing) {
        errors_.clear();
        HostMethod method = bridge->getStaticMethodInfo(kApp, m.name, m.sig);
        EXPECT_FALSE(method.found);
        bridge->callStaticVoid(method);
        EXPECT_EQ(bridge->callStaticFloat(method), 0.0f);
        bridge->callStaticVoidLong(method, 5);
        bridge->releaseClass(method);
        ASSERT_EQ(errors_.size(), 1u) << m.name;
        EXPECT_EQ(errors_[0].level, LogLevel::Error);
        EXPECT_EQ(errors_[0].text,
                  std::string("method ") + m.name + m.sig + " not found on " + kApp);
    }
    EXPECT_EQ(shown_, 0);
    EXPECT_EQ(score_, 0);
    EXPECT_EQ(seen_.back(), "()V missing");
    EXPECT_EQ(desktop_->liveClassRefs(), 0);
}

TEST_F(HostTest, ACallOfTheWrongKindDoesNothing) {
    HostBridge* bridge = hostBridge();
    HostMethod show = bridge->getStaticMethodInfo(kApp, "showAd", "()V");
    EXPECT_EQ(bridge->callStaticFloat(show), 0.0f);
    bridge->callStaticVoidLong(show, 1);
    EXPECT_EQ(shown_, 0);
    EXPECT_EQ(errors_.size(), 2u);
    bridge->releaseClass(show);
}

TEST_F(HostTest, TheDefaultBridgeHasNoMethods) {
    setHostBridge(nullptr);
    HostMethod m = hostBridge()->getStaticMethodInfo(kApp, "showAd", "()V");
    EXPECT_FALSE(m.found);
    hostBridge()->callStaticVoid(m);
    EXPECT_EQ(shown_, 0);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(seen_, std::vector<std::string>{"showAd()V missing"});
}

}  // namespace
}  // namespace bw
