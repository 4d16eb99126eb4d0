// The real host activity (platform/android/app/src/main/java) in a JVM, on stand-ins of the Android
// and SDL classes it uses (tests/jvm/standins), reached by the game's own AdmobHelper through
// the JNI host bridge: every operation the game calls finds its method with the signature the
// game asks for, and does on the stand-ins what it does on a phone (intents, dialogs, the
// parental gate, at most one full-screen ad per 30 s, the scale from the display).

#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GateCases.h"
#include "TestJvm.h"
#include "app/AdmobHelper.h"
#include "app/Globals.h"

#include "base/Log.h"
#include "platform/HostBridge.h"
#include "platform/jni/JniHostBridge.h"

namespace bw {
namespace {

// ActivityProbe (tests/jvm/org/bramblewick/game) through plain JNI; every reference is deleted.
class Probe {
    // Looks up one of the probe's static methods and runs `body` with it.
    template <class F>
    auto with(const char* name, const char* signature, F body) {
        jclass cls = env_->FindClass("org/bramblewick/game/ActivityProbe");
        EXPECT_NE(cls, nullptr) << "the probe class is not on the class path";
        jmethodID method = cls ? env_->GetStaticMethodID(cls, name, signature) : nullptr;
        EXPECT_NE(method, nullptr) << name << signature;
        using Result = decltype(body(cls, method));
        Result result{};
        if (method) result = body(cls, method);
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            env_->ExceptionClear();
            ADD_FAILURE() << name << " threw";
        }
        if (cls) env_->DeleteLocalRef(cls);
        return result;
    }
    // A string result, once the call is known not to have thrown (left for `with` to report).
    std::string toString(jobject result) {
        auto str = static_cast<jstring>(result);
        if (env_->ExceptionCheck() || !str) return "";
        const char* chars = env_->GetStringUTFChars(str, nullptr);
        std::string out = chars ? chars : "";
        if (chars) env_->ReleaseStringUTFChars(str, chars);
        env_->DeleteLocalRef(str);
        return out;
    }

public:
    explicit Probe(JNIEnv* env) : env_(env) {}

    void call(const char* name) {
        with(name, "()V", [&](jclass c, jmethodID m) {
            env_->CallStaticVoidMethod(c, m);
            return 0;
        });
    }
    bool flag(const char* name) {
        return with(name, "()Z", [&](jclass c, jmethodID m) {
            return env_->CallStaticBooleanMethod(c, m) == JNI_TRUE;
        });
    }
    int count(const char* name) {
        return with(name, "()I",
                    [&](jclass c, jmethodID m) { return int(env_->CallStaticIntMethod(c, m)); });
    }
    std::string text(const char* name) {
        return with(name, "()Ljava/lang/String;", [&](jclass c, jmethodID m) {
            return toString(env_->CallStaticObjectMethod(c, m));
        });
    }
    bool withText(const char* name, const std::string& argument) {
        return with(name, "(Ljava/lang/String;)Z", [&](jclass c, jmethodID m) {
            jstring arg = env_->NewStringUTF(argument.c_str());
            bool result = env_->CallStaticBooleanMethod(c, m, arg) == JNI_TRUE;
            env_->DeleteLocalRef(arg);
            return result;
        });
    }
    void advanceClock(long long ms) {
        with("advanceClock", "(J)V", [&](jclass c, jmethodID m) {
            env_->CallStaticVoidMethod(c, m, jlong(ms));
            return 0;
        });
    }
    void setDisplay(int height, int banner) {
        with("setDisplay", "(II)V", [&](jclass c, jmethodID m) {
            env_->CallStaticVoidMethod(c, m, jint(height), jint(banner));
            return 0;
        });
    }
    void setApps(bool store, bool any) {
        with("setApps", "(ZZ)V", [&](jclass c, jmethodID m) {
            env_->CallStaticVoidMethod(c, m, jboolean(store), jboolean(any));
            return 0;
        });
    }
    std::string gateQuestion(int first, int second) {
        return with("gateQuestion", "(II)Ljava/lang/String;", [&](jclass c, jmethodID m) {
            return toString(env_->CallStaticObjectMethod(c, m, jint(first), jint(second)));
        });
    }
    bool gateAccepts(int first, int second, const std::string& typed) {
        return with("gateAccepts", "(IILjava/lang/String;)Z", [&](jclass c, jmethodID m) {
            jstring arg = env_->NewStringUTF(typed.c_str());
            bool result =
                env_->CallStaticBooleanMethod(c, m, jint(first), jint(second), arg) == JNI_TRUE;
            env_->DeleteLocalRef(arg);
            return result;
        });
    }
    std::string gateLockMessage(long long afterMs) {
        return with("gateLockMessage", "(J)Ljava/lang/String;", [&](jclass c, jmethodID m) {
            return toString(env_->CallStaticObjectMethod(c, m, jlong(afterMs)));
        });
    }
    std::vector<std::string> libraries() {
        return with("libraries", "()[Ljava/lang/String;", [&](jclass c, jmethodID m) {
            auto array = static_cast<jobjectArray>(env_->CallStaticObjectMethod(c, m));
            std::vector<std::string> names;
            if (env_->ExceptionCheck()) return names;
            for (jsize i = 0; array && i < env_->GetArrayLength(array); ++i)
                names.push_back(toString(env_->GetObjectArrayElement(array, i)));
            if (array) env_->DeleteLocalRef(array);
            return names;
        });
    }

private:
    JNIEnv* env_;
};

const char* const kGateTitle = "For grown-ups: What is ";
const char* const kGateWrong =
    "For grown-ups: That is not the answer. The grown-ups' buttons open again in 30 seconds.";
const char* const kGateShut =
    "For grown-ups: The grown-ups' buttons are shut after a wrong answer. Try again in ";
const char* const kShare =
    "android.intent.action.CHOOSER INTENT=[android.intent.action.SEND type=text/plain "
    "TEXT=[Bramblewick: https://play.google.com/store/apps/details?id=org.bramblewick.game]] "
    "TITLE=[Share Bramblewick]\n";

// What the activity told the game of its gate, "open" and "closed" one a line: the activity's
// native gateShown, which the game's library provides on a phone, is this recorder here.
std::string gateEvents;

void JNICALL recordGateShown(JNIEnv*, jclass, jboolean open) {
    gateEvents += open ? "open\n" : "closed\n";
}

class AppActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = testJvmEnv();
        ASSERT_NE(env_, nullptr) << "the JVM did not start";
        jclass activity = env_->FindClass("org/bramblewick/game/AppActivity");
        ASSERT_NE(activity, nullptr);
        JNINativeMethod gateShown{const_cast<char*>("gateShown"), const_cast<char*>("(Z)V"),
                                  reinterpret_cast<void*>(recordGateShown)};
        ASSERT_EQ(env_->RegisterNatives(activity, &gateShown, 1), JNI_OK);
        env_->DeleteLocalRef(activity);
        gateEvents.clear();
        setHostBridge(std::make_unique<JniHostBridge>(testJavaVM()));
        setHostObserver([this](const HostMethod& m) { lookups_.push_back(m); });
        sink_ = addLogSink([this](const LogLine& l) {
            if (l.channel == LogChannel::Platform && l.tag == "host") errors_.push_back(l.text);
        });
        probe_.call("start");
    }
    void TearDown() override {
        probe_.call("stop");
        removeLogSink(sink_);
        setHostObserver(nullptr);
        setHostBridge(nullptr);
        scale_view = 1.0f;
        EXPECT_TRUE(errors_.empty()) << errors_.front();
    }
    bool gateShowing() { return probe_.text("dialog").rfind(kGateTitle, 0) == 0; }

    JNIEnv* env_ = nullptr;
    Probe probe_{testJvmEnv()};
    std::vector<HostMethod> lookups_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

TEST_F(AppActivityTest, EveryOperationOfTheGameFindsItsMethodAndReturnsAtOnce) {
    const std::vector<std::function<void()>> operations = {
        AdmobHelper::isDataConnection,
        AdmobHelper::getScale_View,
        AdmobHelper::hideAd,
        AdmobHelper::showAd,
        AdmobHelper::showAdFullScreen,
        AdmobHelper::Prealod_fullad,
        AdmobHelper::shareApp,
        AdmobHelper::rateUs,
        AdmobHelper::moreGames,
        AdmobHelper::game_desc,
        AdmobHelper::playphone_showLederBoard,
        AdmobHelper::playphone_submitscore,
        AdmobHelper::exitDialog,
        AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN,
        AdmobHelper::SHOW_SHARTBOOST_MOREAPP,
        AdmobHelper::SHOW_SHARTBOOST_VIDEO_ADD,
        AdmobHelper::SHOW_SHARTBOOST_REWARDED_VIDEO,
        AdmobHelper::SHOW_ADCOLONY_REWARDED_VIDEO,
        AdmobHelper::APPNEXT_VIDEO_AD,
        AdmobHelper::AppLovin_FullAd,
        AdmobHelper::LeaderBoard,
        AdmobHelper::showVideo,
        AdmobHelper::viewBoard,
        AdmobHelper::shareTwitter,
        AdmobHelper::ShareFb,
        [] { AdmobHelper::isSignedIn(); },
        AdmobHelper::signIn,
        AdmobHelper::signOut,
        [] { AdmobHelper::submitScore(1234567890123L); },
        [] { AdmobHelper::unlockAchievement("first"); },
        [] { AdmobHelper::incrementAchievement("steps", 3); },
        AdmobHelper::showAchievements,
        AdmobHelper::showLeaderboards,
        [] { AdmobHelper::showLeaderboard("board"); },
    };
    ASSERT_EQ(operations.size(), 34u);  // every operation of AdmobHelper
    for (const auto& operation : operations) operation();

    std::set<std::pair<std::string, std::string>> methods;
    for (const HostMethod& m : lookups_) {
        EXPECT_TRUE(m.found) << m.name << m.signature;
        EXPECT_EQ(m.className, "org/bramblewick/game/AppActivity");
        methods.insert({m.name, m.signature});
    }
    EXPECT_EQ(lookups_.size(), operations.size());
    EXPECT_EQ(methods.size(), 32u);  // some operations share a host method
    EXPECT_TRUE(methods.count({"getScaleLevel", "()F"}));
    EXPECT_TRUE(methods.count({"Submit_Score", "(J)V"}));
    // Nothing was shown on the game's thread: everything waits for the UI thread.
    EXPECT_EQ(probe_.count("dialogs"), 0);
    EXPECT_GT(probe_.count("runUi"), 0);
    EXPECT_EQ(probe_.text("intents"), "");  // rating, sharing and the rest wait for the gate
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(probe_.libraries(), (std::vector<std::string>{"c++_shared", "SDL2", "bramblewick"}));
}

TEST_F(AppActivityTest, PagesOutsideTheGameOpenOnlyAfterAGrownUpsAnswer) {
    const struct {
        void (*operation)();
        const char* intent;
    } pages[] = {
        {AdmobHelper::rateUs,
         "android.intent.action.VIEW market://details?id=org.bramblewick.game\n"},
        {AdmobHelper::moreGames, "android.intent.action.VIEW market://search?q=pub:Bramblewick\n"},
        {AdmobHelper::shareApp, kShare},
        {AdmobHelper::ShareFb, kShare},
        {AdmobHelper::shareTwitter, kShare},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.intent);
        probe_.call("start");
        page.operation();
        probe_.count("runUi");
        ASSERT_TRUE(gateShowing()) << probe_.text("dialog");
        EXPECT_NE(probe_.text("dialog").find("? Type the answer in numbers."), std::string::npos);
        ASSERT_TRUE(probe_.flag("solveGate"));
        EXPECT_EQ(probe_.text("intents"), page.intent);

        // A wrong answer, an empty one or Cancel open nothing; a wrong or empty one says so and
        // shuts the gate for 30 s.
        for (const char* typed : {"1", ""}) {  // no sum is below 32
            SCOPED_TRACE(typed);
            page.operation();
            probe_.count("runUi");
            ASSERT_TRUE(probe_.withText("answer", typed));
            EXPECT_EQ(probe_.text("dialog"), kGateWrong);
            ASSERT_TRUE(probe_.withText("press", "OK"));
            EXPECT_EQ(probe_.count("dialogs"), 0);
            probe_.advanceClock(30'000);
        }
        page.operation();
        probe_.count("runUi");
        ASSERT_TRUE(probe_.withText("press", "Cancel"));
        EXPECT_EQ(probe_.count("dialogs"), 0);
        EXPECT_EQ(probe_.text("intents"), page.intent);
    }
    EXPECT_NE(probe_.text("log").find("parental gate: wrong answer"), std::string::npos);
}

TEST_F(AppActivityTest, AWrongAnswerShutsEveryButtonBehindTheGateFor30Seconds) {
    AdmobHelper::rateUs();
    probe_.count("runUi");
    ASSERT_TRUE(probe_.withText("answer", "1"));
    ASSERT_TRUE(probe_.withText("press", "OK"));
    // Another button, 29.999 s later: no question, only how long to wait.
    probe_.advanceClock(29'999);
    for (auto operation : {AdmobHelper::shareApp, AdmobHelper::showVideo}) {
        operation();
        probe_.count("runUi");
        EXPECT_EQ(probe_.text("dialog"), std::string(kGateShut) + "1 second.");
        EXPECT_EQ(probe_.count("dialogs"), 1);  // one at a time, the message too
        operation();
        probe_.count("runUi");
        EXPECT_EQ(probe_.count("dialogs"), 1);
        ASSERT_TRUE(probe_.withText("press", "OK"));
    }
    EXPECT_EQ(probe_.text("intents"), "");
    EXPECT_EQ(probe_.text("ads"), "");
    probe_.advanceClock(1);
    AdmobHelper::shareApp();
    probe_.count("runUi");
    ASSERT_TRUE(gateShowing());
    ASSERT_TRUE(probe_.flag("solveGate"));
    EXPECT_EQ(probe_.text("intents"), kShare);
}

TEST_F(AppActivityTest, WithoutAStoreAppTheStoresWebPageOpensAndWithoutAnyAppNothingBreaks) {
    probe_.setApps(false, true);
    AdmobHelper::rateUs();
    probe_.count("runUi");
    ASSERT_TRUE(probe_.flag("solveGate"));
    EXPECT_EQ(probe_.text("intents"),
              "android.intent.action.VIEW "
              "https://play.google.com/store/apps/details?id=org.bramblewick.game\n");

    probe_.setApps(false, false);
    for (auto operation : {AdmobHelper::rateUs, AdmobHelper::shareApp}) {
        operation();
        probe_.count("runUi");
        ASSERT_TRUE(probe_.flag("solveGate"));
    }
    std::string log = probe_.text("log");
    EXPECT_NE(log.find("no app opens the store page"), std::string::npos) << log;
    EXPECT_NE(log.find("no app to share with"), std::string::npos) << log;
}

TEST_F(AppActivityTest, AtMostOneFullScreenAdRequestIsHonouredPer30Seconds) {
    for (int i = 0; i < 5; ++i) AdmobHelper::showAdFullScreen();
    AdmobHelper::AppLovin_FullAd();
    AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN();
    probe_.count("runUi");
    EXPECT_EQ(probe_.count("dialogs"), 1);
    ASSERT_TRUE(probe_.flag("solveGate"));
    EXPECT_EQ(probe_.text("ads"), "full screen\n");

    probe_.advanceClock(29'999);
    AdmobHelper::showAdFullScreen();
    AdmobHelper::AppLovin_FullAd();
    probe_.count("runUi");
    EXPECT_EQ(probe_.count("dialogs"), 0);

    probe_.advanceClock(1);  // 30 s after the honoured one
    AdmobHelper::AppLovin_FullAd();
    probe_.count("runUi");
    ASSERT_TRUE(gateShowing());
    ASSERT_TRUE(probe_.flag("solveGate"));
    EXPECT_EQ(probe_.text("ads"), "full screen\nfull screen\n");
}

TEST_F(AppActivityTest, VideosAndTheMoreAppsPageAskTheGateTheBannerDoesNot) {
    const std::pair<void (*)(), const char*> gated[] = {
        {AdmobHelper::showVideo, "video\n"},
        {AdmobHelper::SHOW_SHARTBOOST_REWARDED_VIDEO, "video\n"},
        {AdmobHelper::SHOW_ADCOLONY_REWARDED_VIDEO, "video\n"},
        {AdmobHelper::APPNEXT_VIDEO_AD, "video\n"},
        {AdmobHelper::SHOW_SHARTBOOST_MOREAPP, "more apps\n"},
        {AdmobHelper::SHOW_SHARTBOOST_VIDEO_ADD, "more apps\n"},  // the more-apps method
    };
    for (const auto& [operation, shown] : gated) {
        SCOPED_TRACE(shown);
        probe_.call("start");
        operation();
        probe_.count("runUi");
        ASSERT_TRUE(gateShowing());
        EXPECT_EQ(probe_.text("ads"), "");
        ASSERT_TRUE(probe_.withText("press", "Cancel"));
        EXPECT_EQ(probe_.text("ads"), "");
        operation();
        probe_.count("runUi");
        ASSERT_TRUE(probe_.flag("solveGate"));
        EXPECT_EQ(probe_.text("ads"), shown);
    }
    probe_.call("start");
    AdmobHelper::showAd();
    AdmobHelper::hideAd();
    AdmobHelper::Prealod_fullad();
    probe_.count("runUi");
    EXPECT_EQ(probe_.count("dialogs"), 0);
    EXPECT_EQ(probe_.text("ads"), "banner\nhide banner\npreload\n");
    EXPECT_FALSE(AdmobHelper::isAdShowing);
    AdmobHelper::showAd();
    EXPECT_TRUE(AdmobHelper::isAdShowing);
}

TEST_F(AppActivityTest, OneGateAtATime) {
    AdmobHelper::rateUs();
    AdmobHelper::rateUs();
    AdmobHelper::shareApp();
    probe_.count("runUi");
    EXPECT_EQ(probe_.count("dialogs"), 1);
    ASSERT_TRUE(probe_.withText("press", "Cancel"));
    AdmobHelper::shareApp();
    probe_.count("runUi");
    EXPECT_EQ(probe_.count("dialogs"), 1);
    ASSERT_TRUE(probe_.flag("solveGate"));
    EXPECT_EQ(probe_.text("intents"), kShare);
}

// The game is paused under the gate: the activity says so as the gate opens, and once it has
// closed, however it closes; the message after a wrong answer and the one while the gate is
// shut are the gate too.
TEST_F(AppActivityTest, TheGameHearsTheGateOpenAndCloseHoweverItCloses) {
    const struct {
        const char* name;
        std::function<bool(Probe&)> close;
        int dialogsAfterAnswer;  // the gate's dialogs still showing after the first step
    } ways[] = {
        {"right answer", [](Probe& p) { return p.flag("solveGate"); }, 0},
        {"cancel", [](Probe& p) { return p.withText("press", "Cancel"); }, 0},
        {"dismissed", [](Probe& p) { return p.flag("dismiss"); }, 0},
        {"wrong answer", [](Probe& p) { return p.withText("answer", "1"); }, 1},
        {"empty answer", [](Probe& p) { return p.withText("answer", ""); }, 1},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        probe_.call("start");
        gateEvents.clear();
        AdmobHelper::rateUs();
        EXPECT_EQ(gateEvents, "");  // nothing before the UI thread shows it
        probe_.count("runUi");
        ASSERT_TRUE(gateShowing());
        EXPECT_EQ(gateEvents, "open\n");
        ASSERT_TRUE(way.close(probe_));
        EXPECT_EQ(probe_.count("dialogs"), way.dialogsAfterAnswer);
        if (way.dialogsAfterAnswer) {
            // The game stays paused while the grown-up reads why nothing opened.
            EXPECT_EQ(gateEvents, "open\n");
            ASSERT_TRUE(probe_.withText("press", "OK"));
            // Shut for 30 s: the message that says so pauses the game as well.
            AdmobHelper::shareApp();
            probe_.count("runUi");
            EXPECT_EQ(probe_.text("dialog"), std::string(kGateShut) + "30 seconds.");
            EXPECT_EQ(gateEvents, "open\nclosed\nopen\n");
            ASSERT_TRUE(probe_.flag("dismiss"));
            EXPECT_EQ(gateEvents, "open\nclosed\nopen\nclosed\n");
            probe_.advanceClock(30'000);
        } else {
            EXPECT_EQ(gateEvents, "open\nclosed\n");
        }
    }
    // The activity going away with the gate open closes it for the game, once.
    probe_.call("start");
    gateEvents.clear();
    AdmobHelper::moreGames();
    probe_.count("runUi");
    ASSERT_TRUE(gateShowing());
    probe_.call("stop");
    EXPECT_EQ(gateEvents, "open\nclosed\n");
    probe_.flag("dismiss");  // the dialog going after it says nothing more
    EXPECT_EQ(gateEvents, "open\nclosed\n");
    probe_.call("start");
    // Asked again while one is open: one gate, one pause.
    gateEvents.clear();
    AdmobHelper::rateUs();
    AdmobHelper::shareApp();
    probe_.count("runUi");
    ASSERT_TRUE(probe_.withText("press", "Cancel"));
    EXPECT_EQ(gateEvents, "open\nclosed\n");
}

TEST_F(AppActivityTest, TheScaleLeavesTheBannersBandFreeAndIsOneWithoutBanner) {
    probe_.setDisplay(900, 90);
    AdmobHelper::getScale_View();
    EXPECT_FLOAT_EQ(scale_view, 0.9f);

    const struct { int height, banner; } full[] = {{900, 0}, {900, 900}, {900, -5}, {0, 0}};
    for (const auto& display : full) {
        probe_.setDisplay(display.height, display.banner);
        scale_view = 0.5f;
        AdmobHelper::getScale_View();
        EXPECT_EQ(scale_view, 1.0f) << display.height << " " << display.banner;
    }
    probe_.call("stop");  // no activity on the screen: no band to leave
    probe_.setDisplay(900, 90);
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 1.0f);
    probe_.call("start");
}

TEST_F(AppActivityTest, TheExitDialogAsksAndOnlyYesLeaves) {
    AdmobHelper::exitDialog();
    probe_.count("runUi");
    EXPECT_EQ(probe_.text("dialog"), "Bramblewick: Leave the game?");
    ASSERT_TRUE(probe_.withText("press", "No"));
    EXPECT_FALSE(probe_.flag("finishing"));
    AdmobHelper::exitDialog();
    probe_.count("runUi");
    ASSERT_TRUE(probe_.withText("press", "Yes"));
    EXPECT_TRUE(probe_.flag("finishing"));
    // A leaving activity shows nothing more.
    AdmobHelper::rateUs();
    probe_.count("runUi");
    EXPECT_EQ(probe_.count("dialogs"), 0);
}

// The UI thread outlives an activity destroyed without finishing (the system reclaiming it, the
// game launched again in the same process): what the game asked of the old one before it went
// is not shown on it, nor on the new one.
TEST_F(AppActivityTest, WorkLeftQueuedForADestroyedActivityIsDropped) {
    probe_.count("runUi");  // what earlier tests left queued
    AdmobHelper::showAd();
    AdmobHelper::rateUs();
    probe_.call("stop");
    probe_.call("start");
    EXPECT_EQ(probe_.count("runUi"), 2);
    EXPECT_EQ(probe_.text("ads"), "");
    EXPECT_EQ(probe_.count("dialogs"), 0);
    EXPECT_EQ(gateEvents, "");
    // The new activity does what it is asked.
    AdmobHelper::showAd();
    probe_.count("runUi");
    EXPECT_EQ(probe_.text("ads"), "banner\n");
}

TEST_F(AppActivityTest, BackReachesTheGameAndTheSoundFocusFollowsTheScreen) {
    probe_.call("back");
    EXPECT_EQ(probe_.text("keys"), "down 4\nup 4\n");  // KEYCODE_BACK, SDL's AC_BACK
    EXPECT_FALSE(probe_.flag("finishing"));
    EXPECT_TRUE(probe_.flag("audioFocus"));
    probe_.call("pause");
    EXPECT_FALSE(probe_.flag("audioFocus"));
    probe_.call("resume");
    EXPECT_TRUE(probe_.flag("audioFocus"));
}

TEST_F(AppActivityTest, TheGateAgreesWithTheSharedCases) {
    std::vector<GateCase> cases = readGateCases();
    ASSERT_GE(cases.size(), 20u);
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.question + " typed \"" + c.typed + "\"");
        EXPECT_EQ(probe_.gateQuestion(c.first, c.second), c.question);
        EXPECT_EQ(probe_.gateAccepts(c.first, c.second, c.typed), c.accepted);
    }
    EXPECT_FALSE(probe_.flag("gateTakesOutOfRange"));
    std::vector<GateLockCase> lockCases = readGateLockCases();
    ASSERT_GE(lockCases.size(), 8u);
    for (const GateLockCase& c : lockCases) {
        SCOPED_TRACE(c.afterMs);
        EXPECT_EQ(probe_.gateLockMessage(c.afterMs), c.opens ? "" : c.message);
    }
}

// Android 15 draws the app under a display cutout: SDL's layout is padded by the cutout's safe
// insets, so the canvas stretched to SDL's view is whole; older versions keep apps out of it.
TEST_F(AppActivityTest, SdlsViewKeepsOutOfADisplayCutout) {
    EXPECT_EQ(probe_.text("cutoutPadding"), "96 0 0 0\n0 0 0 0\ndoes not listen");
}

}  // namespace
}  // namespace bw
