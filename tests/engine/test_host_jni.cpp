// The JNI host bridge against a real JVM running the Java stand-in of the host activity
// (tests/jvm), in the test process's one JVM (TestJvm.h).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdarg>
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

// Counts the local references the calling thread's own code holds through JNI: a counting copy
// of the JNI function table goes in front of the JVM's for as long as it lives, so a reference
// made and not deleted shows on every JVM (current JDKs no longer warn about local references
// beyond a frame's capacity under -Xcheck:jni). Only the outermost calls count: what the JDK's
// own native methods make while Java code runs inside a call (loading a class, building an
// exception) goes with their frames.
class LocalRefCount {
public:
    explicit LocalRefCount(JNIEnv* env) : env_(env), jvm_(env->functions), table_(*jvm_) {
        active() = this;
        table_.FindClass = [](JNIEnv* e, const char* name) {
            Call call;
            return call.made(jvm()->FindClass(e, name));
        };
        table_.GetObjectClass = [](JNIEnv* e, jobject o) {
            Call call;
            return call.made(jvm()->GetObjectClass(e, o));
        };
        table_.ExceptionOccurred = [](JNIEnv* e) {
            Call call;
            return call.made(jvm()->ExceptionOccurred(e));
        };
        table_.NewLocalRef = [](JNIEnv* e, jobject o) {
            Call call;
            return call.made(jvm()->NewLocalRef(e, o));
        };
        table_.NewStringUTF = [](JNIEnv* e, const char* text) {
            Call call;
            return call.made(jvm()->NewStringUTF(e, text));
        };
        table_.GetStaticMethodID = [](JNIEnv* e, jclass c, const char* name, const char* sig) {
            Call call;  // may initialise the class: Java code runs
            return jvm()->GetStaticMethodID(e, c, name, sig);
        };
        table_.GetMethodID = [](JNIEnv* e, jclass c, const char* name, const char* sig) {
            Call call;
            return jvm()->GetMethodID(e, c, name, sig);
        };
        table_.CallObjectMethodV = [](JNIEnv* e, jobject o, jmethodID m, va_list args) {
            Call call;
            return call.made(jvm()->CallObjectMethodV(e, o, m, args));
        };
        table_.CallObjectMethodA = [](JNIEnv* e, jobject o, jmethodID m, const jvalue* args) {
            Call call;
            return call.made(jvm()->CallObjectMethodA(e, o, m, args));
        };
        table_.CallStaticVoidMethodV = [](JNIEnv* e, jclass c, jmethodID m, va_list args) {
            Call call;
            jvm()->CallStaticVoidMethodV(e, c, m, args);
        };
        table_.CallStaticVoidMethodA = [](JNIEnv* e, jclass c, jmethodID m, const jvalue* args) {
            Call call;
            jvm()->CallStaticVoidMethodA(e, c, m, args);
        };
        table_.CallStaticFloatMethodV = [](JNIEnv* e, jclass c, jmethodID m, va_list args) {
            Call call;
            return jvm()->CallStaticFloatMethodV(e, c, m, args);
        };
        table_.CallStaticFloatMethodA = [](JNIEnv* e, jclass c, jmethodID m, const jvalue* args) {
            Call call;
            return jvm()->CallStaticFloatMethodA(e, c, m, args);
        };
        table_.DeleteLocalRef = [](JNIEnv* e, jobject o) {
            Call call;
            if (o && call.outermost()) --active()->live_;
            jvm()->DeleteLocalRef(e, o);
        };
        table_.PushLocalFrame = [](JNIEnv* e, jint capacity) {
            Call call;
            jint rc = jvm()->PushLocalFrame(e, capacity);
            if (rc == 0 && call.outermost()) active()->frames_.push_back(active()->live_);
            return rc;
        };
        table_.PopLocalFrame = [](JNIEnv* e, jobject result) {
            Call call;
            LocalRefCount* me = active();
            if (call.outermost() && !me->frames_.empty()) {
                me->live_ = me->frames_.back();
                me->frames_.pop_back();
            }
            return call.made(jvm()->PopLocalFrame(e, result));
        };
        env_->functions = &table_;
    }
    ~LocalRefCount() {
        env_->functions = jvm_;
        active() = nullptr;
    }
    LocalRefCount(const LocalRefCount&) = delete;
    LocalRefCount& operator=(const LocalRefCount&) = delete;
    /// References made and not yet let go since the count began.
    long live() const { return live_; }

private:
    static LocalRefCount*& active() {
        static LocalRefCount* count = nullptr;
        return count;
    }
    static const JNINativeInterface_* jvm() { return active()->jvm_; }
    // One JNI call of the table; calls made while another runs are nested in Java code.
    struct Call {
        Call() { ++active()->depth_; }
        ~Call() { --active()->depth_; }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        bool outermost() const { return active()->depth_ == 1; }
        template <class T>
        T made(T ref) const {
            if (ref && outermost()) ++active()->live_;
            return ref;
        }
    };

    JNIEnv* env_;
    const JNINativeInterface_* jvm_;
    JNINativeInterface_ table_;
    long live_ = 0;
    int depth_ = 0;
    std::vector<long> frames_;
};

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
    int thrown = host.count("throwingCalls");  // the stand-in's count lasts the whole program
    HostMethod throwing = bridge->getStaticMethodInfo(kHost, "throwing", "()V");
    bridge->callStaticVoid(throwing);
    bridge->releaseClass(throwing);
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(host.count("throwingCalls"), thrown + 1);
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
    long leftBehind = -1;
    std::string clean = jvmOutputDuring([&] {
        LocalRefCount refs(env_);
        for (int i = 0; i < 2000; ++i) {
            HostMethod hide = bridge->getStaticMethodInfo(kHost, "hideAd", "()V");
            bridge->callStaticVoid(hide);
            bridge->releaseClass(hide);
            HostMethod scale = bridge->getStaticMethodInfo(kHost, "getScaleLevel", "()F");
            bridge->callStaticFloat(scale);
            bridge->releaseClass(scale);
            HostMethod missing = bridge->getStaticMethodInfo(kHost, "nothing", "()V");
            bridge->releaseClass(missing);
            HostMethod throwing = bridge->getStaticMethodInfo(kHost, "throwing", "()V");
            bridge->callStaticVoid(throwing);
            bridge->releaseClass(throwing);
        }
        leftBehind = refs.live();
    });
    setLogEcho(LogLevel::Debug);
    EXPECT_EQ(host.count("hideAdCalls"), before + 2000);
    EXPECT_EQ(leftBehind, 0);
    // -Xcheck:jni's other warnings (a call made with an exception pending) stay silent too.
    EXPECT_EQ(clean.find("WARNING"), std::string::npos) << clean.substr(0, 2000);

    // The count works: references kept on purpose are seen, and a popped frame takes its own.
    LocalRefCount refs(env_);
    env_->PushLocalFrame(16);
    for (int i = 0; i < 100; ++i) bridge->getStaticMethodInfo(kHost, "hideAd", "()V");
    EXPECT_GE(refs.live(), 100);
    env_->PopLocalFrame(nullptr);
    EXPECT_EQ(refs.live(), 0);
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

// The class at `name` ("org.x.Host") through a class loader of its own over `folder`, as an
// app's classes are loaded on a phone (a local reference of the caller's); nullptr when it is
// not there. Every other reference made on the way goes with the local frame.
jclass loadWithOwnClassLoader(JNIEnv* env, const char* folder, const char* name) {
    if (env->PushLocalFrame(32) != 0) return nullptr;
    // Each call is checked before the next, as JNI asks.
    auto failed = [env] {
        if (!env->ExceptionCheck()) return false;
        env->ExceptionClear();
        return true;
    };
    jobject cls = nullptr;
    jclass fileClass = env->FindClass("java/io/File");
    jobject file =
        env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                       env->NewStringUTF(folder));
    jobject uri =
        env->CallObjectMethod(file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"));
    if (!failed()) {
        jclass uriClass = env->FindClass("java/net/URI");
        jobject url =
            env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"));
        if (!failed()) {
            jobjectArray urls = env->NewObjectArray(1, env->FindClass("java/net/URL"), url);
            jclass loaderClass = env->FindClass("java/net/URLClassLoader");
            jobject loader = env->NewObject(
                loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
            cls = env->CallObjectMethod(
                loader,
                env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;"),
                env->NewStringUTF(name));
            if (failed()) cls = nullptr;
        }
    }
    return static_cast<jclass>(env->PopLocalFrame(cls));
}

TEST_F(JniHostTest, AKeptClassIsFoundFromAThreadTheBridgeAttachesItself) {
    const char* const kKept = "org/bramblewick/hidden/KeptHost";
    jclass appClass =
        loadWithOwnClassLoader(env_, BW_JVM_HIDDEN_CLASS_DIR, "org.bramblewick.hidden.KeptHost");
    ASSERT_NE(appClass, nullptr);
    // What each bridge finds on a thread of its own, attached by the bridge.
    auto lookUpElsewhere = [kKept](JniHostBridge& bridge) {
        float scale = -1;
        std::thread other([&] {
            HostMethod method = bridge.getStaticMethodInfo(kKept, "scale", "()F");
            if (method.found) scale = bridge.callStaticFloat(method);
            bridge.releaseClass(method);
        });
        other.join();
        return scale;
    };
    {
        // There FindClass sees only the JVM's class path: the app's class is not found.
        JniHostBridge bridge(testJavaVM());
        EXPECT_EQ(lookUpElsewhere(bridge), -1.0f);
    }
    JniHostBridge bridge(testJavaVM());
    ASSERT_TRUE(bridge.keepClass(kKept, appClass));
    EXPECT_EQ(lookUpElsewhere(bridge), 0.75f);
    EXPECT_EQ(lookUpElsewhere(bridge), 0.75f);  // each call's own reference was released only
    // Kept by name on this thread: a class on the class path.
    EXPECT_TRUE(bridge.keepClass("org.bramblewick.test.BridgeHost"));
    EXPECT_FALSE(bridge.keepClass("org/bramblewick/NoSuchClass"));
    env_->DeleteLocalRef(appClass);
}

}  // namespace
}  // namespace bw
