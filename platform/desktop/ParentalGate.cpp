#include "ParentalGate.h"

#include "GatePanel.h"

#include "base/Log.h"

namespace bw {

const char* const kGateTitle = "For grown-ups";
const char* const kGateInstruction = "Type the answer in numbers.";

namespace {

const char* const kOnes[] = {"zero",    "one",     "two",       "three",    "four",
                             "five",    "six",     "seven",     "eight",    "nine",
                             "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                             "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                             "fifty", "sixty", "seventy", "eighty", "ninety"};

struct GateAsking {
    GateAnswerer answerer;
    GatePanel* panel = nullptr;
};

GateAsking& asking() {
    static GateAsking a;
    return a;
}

// Shows `message` on the panel, and says so in the log (which the trace keeps).
void tellOn(GatePanel& panel, const std::string& message) {
    platformLog(LogLevel::Info, "host", "the parental gate says \"%s\"", message.c_str());
    panel.tell(message);
}

}  // namespace

std::string numberInWords(int n) {
    if (n < 0 || n > 99) return std::to_string(n);
    if (n < 20) return kOnes[n];
    std::string words = kTens[n / 10];
    if (n % 10 != 0) words += std::string("-") + kOnes[n % 10];
    return words;
}

std::string GateQuestion::text() const {
    return "What is " + numberInWords(first) + " plus " + numberInWords(second) + "?";
}

bool GateQuestion::accepts(const std::string& typed) const {
    // Spaces and control characters around the number are dropped, as Java's trim() does.
    size_t begin = 0, end = typed.size();
    while (begin < end && static_cast<unsigned char>(typed[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(typed[end - 1]) <= ' ') --end;
    if (begin == end || end - begin > kGateAnswerDigits) return false;
    int value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (typed[i] < '0' || typed[i] > '9') return false;
        value = value * 10 + (typed[i] - '0');
    }
    return value == answer();
}

GateQuestion drawGateQuestion(std::mt19937& numbers) {
    std::uniform_int_distribution<int> first(kGateFirstSmallest, kGateFirstLargest);
    std::uniform_int_distribution<int> second(kGateSecondSmallest, kGateSecondLargest);
    GateQuestion q;
    q.first = first(numbers);
    q.second = second(numbers);
    return q;
}

GateQuestion drawGateQuestion() {
    static std::mt19937 numbers{std::random_device{}()};
    return drawGateQuestion(numbers);
}

void GateLock::wrongAnswer() {
    locked_ = true;
    lockedAt_ = millis_();
}

uint64_t GateLock::waitMs() const {
    if (!locked_) return 0;
    const uint64_t since = millis_() - lockedAt_;
    return since >= kGateLockoutMs ? 0 : kGateLockoutMs - since;
}

namespace {

// A wait as the grown-up reads it, rounded up to whole seconds: "30 seconds", "1 second".
std::string wholeSeconds(uint64_t ms) {
    const uint64_t seconds = (ms + 999) / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace

std::string gateWrongMessage() {
    return "That is not the answer. The grown-ups' buttons open again in " +
           wholeSeconds(kGateLockoutMs) + ".";
}

std::string gateLockedMessage(uint64_t waitMs) {
    return "The grown-ups' buttons are shut after a wrong answer. Try again in " +
           wholeSeconds(waitMs) + ".";
}

void setGateAnswerer(GateAnswerer a) {
    asking().answerer = std::move(a);
}

void setGatePanel(GatePanel* panel) {
    asking().panel = panel;
}

void askParentalGate(const std::shared_ptr<GateLock>& lock, const char* what,
                     std::function<void()> pass) {
    GateAsking& how = asking();
    if (how.panel && how.panel->isOpen()) {
        platformLog(LogLevel::Info, "host", "%s: dropped, the parental gate is already open", what);
        return;
    }
    if (const uint64_t wait = lock->waitMs()) {
        platformLog(LogLevel::Info, "host", "%s: refused, the parental gate is shut for %llu ms",
                    what, static_cast<unsigned long long>(wait));
        if (how.panel && !how.answerer) tellOn(*how.panel, gateLockedMessage(wait));
        return;
    }
    GateQuestion question = drawGateQuestion();
    if (how.answerer) {
        if (question.accepts(how.answerer(question))) {
            pass();
            return;
        }
        lock->wrongAnswer();
        platformLog(LogLevel::Info, "host", "%s: refused by the parental gate", what);
        return;
    }
    if (!how.panel) {
        platformLog(LogLevel::Info, "host", "%s: refused, no grown-up to ask without a window",
                    what);
        return;
    }
    GatePanel* panel = how.panel;
    std::string name = what;
    platformLog(LogLevel::Info, "host", "%s: the parental gate asks \"%s\"", what,
                question.text().c_str());
    panel->ask(question, [lock, panel, name, pass = std::move(pass)](GateOutcome outcome) {
        switch (outcome) {
            case GateOutcome::Right:
                pass();
                break;
            case GateOutcome::Wrong:
                lock->wrongAnswer();
                platformLog(LogLevel::Info, "host", "%s: refused by the parental gate",
                            name.c_str());
                tellOn(*panel, gateWrongMessage());
                break;
            case GateOutcome::Cancelled:
                platformLog(LogLevel::Info, "host", "%s: the parental gate was closed",
                            name.c_str());
                break;
        }
    });
}

}  // namespace bw
