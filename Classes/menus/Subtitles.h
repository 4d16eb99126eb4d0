#pragma once
// Dialogue revealed like typed subtitles: one UTF-8 character of the current entry's text
// every word interval, at most one per frame. The component draws nothing; its owner puts the
// text it reports into labels. It steps itself through the engine's scheduler from its
// construction to its destruction.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"

/// One piece of dialogue: who speaks, what is said, and an opaque pointer for the callbacks.
class DialogueData {
public:
    DialogueData() = default;
    DialogueData(const std::string& name, const std::string& text, void* userData)
        : name(name), text(text), userData(userData) {}

    std::string name;
    /// UTF-8 bytes, revealed up to the first NUL (the text is a C string).
    std::string text;
    /// Passed through to the callbacks; never dereferenced.
    void* userData = nullptr;
};

class Subtitles : public bw::Ref {
public:
    /// (speaker name, revealed text so far, user data): after every revealed character.
    using WordAppearEvent = std::function<void(const std::string&, const std::string&, void*)>;
    /// (entry index, entry): when the current entry's text is complete.
    using DialogueEndEvent = std::function<void(int, const DialogueData&)>;

    /// Idle, with an interval of 0.1 s; registers the per-frame step with the scheduler.
    Subtitles();
    /// Unregisters the per-frame step.
    ~Subtitles() override;

    /// Copies `list` and starts again at entry 0 with nothing revealed.
    void setDialogueList(const std::vector<DialogueData>& list);
    /// Seconds between two revealed characters.
    void setWordInterval(float seconds) { m_wordInterval = seconds; }
    void setRunning(bool running) { m_running = running; }
    void setWordAppearEvent(WordAppearEvent event) { m_wordAppearEvent = std::move(event); }
    void setDialogueEndEvent(DialogueEndEvent event) { m_dialogueEndEvent = std::move(event); }

    /// One frame of revealing; `dt` in seconds.
    void update(float dt);
    /// Reveals the rest of the current text at once (both events fire).
    void showWholeDialogue();
    /// Moves to the next entry, nothing revealed; false (nothing changed) on the last one.
    bool nextDialogue();
    /// Moves to entry `index`, nothing revealed; false (nothing changed) outside the list.
    bool jumpToDialogue(int index);

    /// Copies one UTF-8 character from `data` to `out`, reading and writing no more than
    /// `available` bytes, and returns the bytes consumed. Continuation bytes where a character
    /// should start are copied together with the character after them; a character cut off by
    /// the end is copied as the bytes that are there. Nothing is validated beyond lead bytes.
    static int copyUtf8Word(char* out, const char* data, size_t available);

    bool isRunning() const { return m_running; }
    float getWordInterval() const { return m_wordInterval; }
    int getCurrentIndex() const { return m_currentIndex; }
    /// The revealed part of the current text ("" when no list is set).
    std::string getShownText() const { return m_buffer ? std::string(m_buffer.get()) : ""; }
    const std::vector<DialogueData>& getDialogueList() const { return m_dialogueList; }

private:
    /// Changed only through setDialogueList: the buffer is sized for the current entry's text.
    std::vector<DialogueData> m_dialogueList;
    /// Fresh buffer for the current entry, nothing revealed, no time carried over.
    void restartEntry();
    size_t currentLength() const;
    void reportStep();

    bool m_running = false;
    float m_elapsed = 0;
    float m_wordInterval = 0.1f;
    int m_currentIndex = 0;
    std::unique_ptr<char[]> m_buffer;
    int m_shownLength = 0;
    WordAppearEvent m_wordAppearEvent;
    DialogueEndEvent m_dialogueEndEvent;
};
