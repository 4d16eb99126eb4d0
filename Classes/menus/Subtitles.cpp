#include "menus/Subtitles.h"

#include <cstring>

#include "base/Log.h"
#include "base/Scheduler.h"
#include "core/Director.h"

namespace {
constexpr const char* kStepKey = "Subtitles::update";

bw::Scheduler* scheduler() {
    return bw::Director::getInstance()->getScheduler();
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

/// Bytes of the character a lead byte starts (an ASCII byte or NUL counts as one).
size_t characterBytes(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC0 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    return 4;
}
}  // namespace

Subtitles::Subtitles() {
    // Not a node: the component is never paused, so it keeps revealing while its owner's
    // scene is on its way out through a transition.
    scheduler()->schedule([this](float dt) { update(dt); }, this, kStepKey, 0,
                          bw::Scheduler::kRepeatForever, 0, false);
}

Subtitles::~Subtitles() {
    scheduler()->unschedule(kStepKey, this);
}

void Subtitles::setDialogueList(const std::vector<DialogueData>& list) {
    m_dialogueList = list;
    m_currentIndex = 0;
    m_buffer.reset();
    if (!m_dialogueList.empty()) {
        restartEntry();
    } else {
        m_shownLength = 0;
        m_elapsed = 0;
    }
}

size_t Subtitles::currentLength() const {
    // The text counts up to its first NUL, as the buffer (a C string) reports it.
    return std::strlen(m_dialogueList[m_currentIndex].text.c_str());
}

void Subtitles::restartEntry() {
    m_shownLength = 0;
    m_elapsed = 0;
    size_t size = currentLength() + 1;
    m_buffer.reset(new char[size]);
    std::memset(m_buffer.get(), 0, size);
}

void Subtitles::reportStep() {
    const DialogueData& entry = m_dialogueList[m_currentIndex];
    if (m_wordAppearEvent) m_wordAppearEvent(entry.name, m_buffer.get(), entry.userData);
}

void Subtitles::update(float dt) {
    if (!m_running || m_dialogueList.empty()) return;
    m_elapsed += dt;
    size_t length = currentLength();
    size_t shown = static_cast<size_t>(m_shownLength);
    if (m_elapsed < m_wordInterval || shown >= length) return;

    const char* text = m_dialogueList[m_currentIndex].text.c_str();
    int consumed = copyUtf8Word(m_buffer.get() + shown, text + shown, length - shown);
    m_shownLength += consumed;
    m_buffer[m_shownLength] = '\0';
    // The surplus time is dropped: at most one character per frame.
    m_elapsed = 0;

    reportStep();
    if (static_cast<size_t>(m_shownLength) >= length && m_dialogueEndEvent)
        m_dialogueEndEvent(m_currentIndex, m_dialogueList[m_currentIndex]);
}

int Subtitles::copyUtf8Word(char* out, const char* data, size_t available) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    size_t run = 0;
    while (run < available && isContinuation(bytes[run])) ++run;
    size_t total = run;
    if (run < available) {
        size_t n = characterBytes(bytes[run]);
        // A character cut off by the end of the text is only the bytes that are there.
        if (n > available - run) n = available - run;
        total += n;
    }
    std::memcpy(out, data, total);
    return static_cast<int>(total);
}

void Subtitles::showWholeDialogue() {
    if (m_dialogueList.empty()) {
        bw::log("Assert failed: %s", "Subtitles::m_dialogueList::size() must >0");
        bw::log("%s function:%s line:%d", "Classes/Subtitles", "showWholeDialogue", 37);
        return;
    }
    size_t length = currentLength();
    m_shownLength = static_cast<int>(length + 1);
    std::memcpy(m_buffer.get(), m_dialogueList[m_currentIndex].text.c_str(), length + 1);
    reportStep();
    if (m_dialogueEndEvent) m_dialogueEndEvent(m_currentIndex, m_dialogueList[m_currentIndex]);
}

bool Subtitles::nextDialogue() {
    if (m_dialogueList.empty() || m_currentIndex + 1 >= static_cast<int>(m_dialogueList.size()))
        return false;
    m_currentIndex += 1;
    restartEntry();
    return true;
}

bool Subtitles::jumpToDialogue(int index) {
    if (m_dialogueList.empty() || index < 0 || index >= static_cast<int>(m_dialogueList.size()))
        return false;
    m_currentIndex = index;
    restartEntry();
    return true;
}
