#include "ParentalGate.h"

#include <SDL.h>

#include <random>

#include "base/Log.h"

namespace bw {
namespace {

const int kSmallest = 2, kLargest = 9;
const char* const kWords[] = {"zero", "one", "two",   "three", "four",
                              "five", "six", "seven", "eight", "nine"};

GateAnswerer& answerer() {
    static GateAnswerer a;
    return a;
}

/// The message box: the question and three sums to choose from, or Cancel. The chosen sum as
/// text; "" when cancelled or when no box could be shown.
std::string askInMessageBox(SDL_Window* window, const GateQuestion& question) {
    std::vector<int> choices = question.choices();
    std::vector<std::string> labels;
    for (int c : choices) labels.push_back(std::to_string(c));
    std::vector<SDL_MessageBoxButtonData> buttons;
    buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, -1, "Cancel"});
    for (size_t i = 0; i < labels.size(); ++i) buttons.push_back({0, int(i), labels[i].c_str()});
    std::string message = question.text() + " Choose the answer.";
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = "For grown-ups";
    box.message = message.c_str();
    box.numbuttons = int(buttons.size());
    box.buttons = buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        platformLog(LogLevel::Warn, "host", "parental gate could not be shown: %s", SDL_GetError());
        return "";
    }
    return chosen >= 0 && chosen < int(labels.size()) ? labels[size_t(chosen)] : "";
}

}  // namespace

std::string GateQuestion::text() const {
    return std::string("What is ") + kWords[first] + " plus " + kWords[second] + "?";
}

bool GateQuestion::accepts(const std::string& typed) const {
    // Spaces and control characters around the number are dropped, as Java's trim() does.
    size_t begin = 0, end = typed.size();
    while (begin < end && static_cast<unsigned char>(typed[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(typed[end - 1]) <= ' ') --end;
    if (begin == end) return false;
    std::string digits = typed.substr(begin, end - begin);
    if (digits.size() > 2) return false;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value == first + second;
}

std::vector<int> GateQuestion::choices() const {
    // The sum with its neighbours, one of them shifted by the first number so that the right
    // answer is not always in the middle.
    int sum = first + second;
    if (first % 3 == 0) return {sum, sum + 1, sum + 2};
    if (first % 3 == 1) return {sum - 1, sum, sum + 1};
    return {sum - 2, sum - 1, sum};
}

GateQuestion drawGateQuestion() {
    static std::mt19937 numbers{std::random_device{}()};
    std::uniform_int_distribution<int> pick(kSmallest, kLargest);
    GateQuestion q;
    q.first = pick(numbers);
    q.second = pick(numbers);
    return q;
}

void setGateAnswerer(GateAnswerer a) {
    answerer() = std::move(a);
}

bool passParentalGate(SDL_Window* window, const char* what) {
    GateQuestion question = drawGateQuestion();
    std::string typed;
    if (answerer()) {
        typed = answerer()(question);
    } else if (window) {
        typed = askInMessageBox(window, question);
    } else {
        platformLog(LogLevel::Info, "host", "%s: refused, no grown-up to ask without a window",
                    what);
        return false;
    }
    if (question.accepts(typed)) return true;
    platformLog(LogLevel::Info, "host", "%s: refused by the parental gate", what);
    return false;
}

}  // namespace bw
