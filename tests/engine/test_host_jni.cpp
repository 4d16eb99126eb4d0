// The JNI host bridge against a real JVM running the Java stand-in of the host activity
// (tests/jvm), in the test process's one JVM (TestJvm.h).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestJvm.h"

#include "base/Log.h"
#include "platform/HostBridge.h"
#include "platform/TempFolder.h"
#include "platform/jni/JniHostBridge.h"

namespace bw {
namespace {

const char* const kHost = "org/bramblewick/test/BridgeHost";

// Reads and writes the stand-in's static fields, deleting every reference it makes.
struct Host {
    JNIEnv* env;
    template <class F>
    auto field(const char* name, const char* sig, F get) {
        jclass cls = env->FindClass(kHost);
        jfieldID id = env->GetStaticFieldID(cls, name, sig);
        auto value = get(cls, id);
        env->DeleteLocalRef(cls);
        return value;
    }
    int count(const char* name) {
        return field(name, "I", [&](jclass c, jfieldID f) { return env->GetStaticIntField(c, f); });
    }
    int64_t lastScore() {
        return field("lastScore", "J",
                     [&](jclass c, jfieldID f) { return (int64_t)env->GetStaticLongField(c, f); });
    }
    void setScale(float value) {
        field("scale", "F", [&](jclass c, jfieldID f) {
            env->SetStaticFloatField(c, f, value);
            return 0;
        });
    }
};

// Everything the JVM writes to standard output while `body` runs (where -Xcheck:jni warns).
template <class F>
std::string jvmOutputDuring(F body) {
    std::fflush(stdout);
    const std::string dir = bw::makeTempFolder("bw_jvm_out");
    const std::string name = dir + "/stdout.txt";
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int saved = ::dup(1);
    ::dup2(fd, 1);
    body();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(fd);
    std::ifstream in(name);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return out;
}

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = testJvmEnv();
        ASSERT_NE(env_, nullptr) << "the JVM did not start";
        setHostBridge(std::make_unique<JniHostBridge>(testJavaVM()));
        sink_ = addLogSink([this](const LogLine& l) {
            if (l.channel == LogChannel::Platform && l.tag == "host") errors_.push_back(l.text);
        });
    }
    void TearDown() override {
        removeLogSink(sink_);
        setHostBridge(nullptr);
    }

    JNIEnv* env_ = nullptr;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

TEST_F(JniHostTest, FoundMethodsReachJavaWithTheirArguments) {
    Host host{env_};
    HostBridge* bridge = hostBridge();
    int before = host.count("showAdCalls");
    HostMethod show = bridge->getStaticMethodInfo(kHost, "showAd", "()V");
    ASSERT_TRUE(show.found);
    bridge->callStaticVoid(show);
    bridge->releaseClass(show);
    EXPECT_EQ(host.count("showAdCalls"), before + 1);

    host.setScale(0.9f);
    HostMethod scale = bridge->getStaticMethodInfo("org.bramblewick.test.BridgeHost",  // dots too
                                                   "getScaleLevel", "()F");
    ASSERT_TRUE(scale.found);
    EXPECT_EQ(bridge->callStaticFloat(scale), 0.9f);
    bridge->releaseClass(scale);

    for (int64_t score : {(int64_t{1} << 40) + 7, int64_t{-5}, INT64_MAX}) {
        HostMethod submit = bridge->getStaticMethodInfo(kHost, "Submit_Score", "(J)V");
        bridge->callStaticVoidLong(submit, score);
        bridge->releaseClass(submit);
        EXPECT_EQ(host.lastScore(), score);
    }
    EXPECT_TRUE(errors_.empty());
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(JniHostTest, AMissingMethodOrClassFailsCleanly) {
    Host host{env_};
    HostBridge* bridge = hostBridge();
    int before = host.count("showAdCalls");
    const struct {
        const char* cls;
        const char* name;
        const char* sig;
    } missing[] = {
        {kHost, "showAdd", "()V"},
        {kHost, "showAd", "()F"},  // the method exists with another signature
        {"org/bramblewick/test/NoSuchActivity", "showAd", "()V"},
    };
    for (const auto& m : missing) {
        errors_.clear();
        HostMethod method = bridge->getStaticMethodInfo(m.cls, m.name, m.sig);
        EXPECT_FALSE(method.found);
        EXPECT_FALSE(env_->ExceptionCheck()) << "exception left pending";
        bridge->callStaticVoid(method);
        EXPECT_EQ(bridge->callStaticFloat(method), 0.0f);
        bridge->releaseClass(method);
        EXPECT_EQ(errors_, std::vector<std::string>{std::string("method ") + m.name + m.sig +
                                                    " not found on " + m.cls});
    }
    EXPECT_EQ(host.count("showAdCalls"), before);
}

TEST_F(JniHostTest, ExceptionsAndWrongCallsAreContained) {
    Host host{env_};
    HostBridge* bridge = hostBridge();
    HostMethod throwing = bridge->getStaticMethodInfo(kHost, "throwing", "()V");
    bridge->callStaticVoid(throwing);
    bridge->releaseClass(throwing);
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(host.count("throwingCalls"), 1);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("IllegalStateException: host is busy"), std::string::npos);

    int before = host.count("showAdCalls");
    HostMethod show = bridge->getStaticMethodInfo(kHost, "showAd", "()V");
    EXPECT_EQ(bridge->callStaticFloat(show), 0.0f);  // refused: a ()V method is not ()F
    bridge->callStaticVoidLong(show, 1);
    bridge->releaseClass(show);
    EXPECT_EQ(host.count("showAdCalls"), before);
}

TEST_F(JniHostTest, AThousandCallsLeakNoLocalReference) {
    Host host{env_};
    HostBridge* bridge = hostBridge();
    int before = host.count("hideAdCalls");
    setLogEcho(LogLevel::Error, true);
    std::string clean = jvmOutputDuring([&] {
        for (int i = 0; i < 2000; ++i) {
            HostMethod hide = bridge->getStaticMethodInfo(kHost, "hideAd", "()V");
            bridge->callStaticVoid(hide);
            bridge->releaseClass(hide);
            HostMethod scale = bridge->getStaticMethodInfo(kHost, "getScaleLevel", "()F");
            bridge->callStaticFloat(scale);
            bridge->releaseClass(scale);
            HostMethod missing = bridge->getStaticMethodInfo(kHost, "nothing", "()V");
            bridge->releaseClass(missing);
        }
    });
    setLogEcho(LogLevel::Debug);
    EXPECT_EQ(host.count("hideAdCalls"), before + 2000);
    EXPECT_EQ(clean.find("WARNING"), std::string::npos) << clean.substr(0, 2000);

    // The watch works: references kept on purpose are reported by the JVM.
    std::string leaky = jvmOutputDuring([&] {
        env_->PushLocalFrame(16);
        for (int i = 0; i < 100; ++i) bridge->getStaticMethodInfo(kHost, "hideAd", "()V");
        env_->PopLocalFrame(nullptr);
    });
    EXPECT_NE(leaky.find("JNI local refs"), std::string::npos);
}

TEST_F(JniHostTest, AThreadUnknownToTheJvmIsAttached) {
    Host host{env_};
    int before = host.count("showAdCalls");
    std::thread other([] {
        HostBridge* bridge = hostBridge();
        HostMethod show = bridge->getStaticMethodInfo(kHost, "showAd", "()V");
        bridge->callStaticVoid(show);
        bridge->releaseClass(show);
    });
    other.join();
    EXPECT_EQ(host.count("showAdCalls"), before + 1);
}

}  // namespace
}  // namespace bw
