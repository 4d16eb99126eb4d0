#include "scene/ActionManager.h"

#include <algorithm>

#include "base/Log.h"
#include "scene/Action.h"
#include "scene/Node.h"

namespace bw {

// Removal during a pass only marks: the slot keeps its reference until the sweep after the
// pass, so neither the action being stepped nor its node can be freed under it.
struct ActionManager::Entry {
    struct Slot {
        Action* action;  // retained
        bool started;    // startWithTarget ran (on its first step)
        bool fresh;      // added during the current pass: first step on the next frame
        bool removed;
    };
    Node* target;  // retained while the entry exists
    std::vector<Slot> slots;
    bool paused;
};

namespace {

// Drops the references of everything swept out. Done last and outside any list walk: a
// release may destroy a node or a callback's captures, which can call back into the manager.
void releaseAll(std::vector<Ref*>& refs) {
    for (Ref* r : refs) r->release();
    refs.clear();
}

}  // namespace

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (Entry* e : entries_)
        if (e->target == target) return e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    for (const Entry* e : entries_) {
        for (const Entry::Slot& s : e->slots) {
            if (s.action == action && !s.removed) {
                log("ActionManager: an action runs on one node at a time; ignored");
                return;
            }
        }
    }
    Entry* entry = find(target);
    if (!entry) {
        target->retain();
        entry = new Entry{target, {}, paused};
        entries_.push_back(entry);
    } else if (paused) {
        entry->paused = true;
    }
    action->retain();
    entry->slots.push_back({action, false, updating_, false});
}

void ActionManager::removeAllActions() {
    for (Entry* e : entries_)
        for (auto& s : e->slots) s.removed = true;
    for (size_t i = 0; i < entries_.size(); ++i) stopRemoved(entries_[i]);
    if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (auto& s : entry->slots) s.removed = true;
    stopRemoved(entry);
    if (!updating_) sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* e : entries_) {
        for (auto& s : e->slots) {
            if (s.action == action && !s.removed) {
                s.removed = true;
                stopRemoved(e);
                if (!updating_) sweep();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (auto& s : entry->slots) {
        if (!s.removed && s.action->getTag() == tag) {
            s.removed = true;
            stopRemoved(entry);
            if (!updating_) sweep();
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return nullptr;
    for (const auto& s : entry->slots)
        if (!s.removed && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return 0;
    return std::count_if(entry->slots.begin(), entry->slots.end(),
                         [](const Entry::Slot& s) { return !s.removed; });
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

size_t ActionManager::size() const {
    size_t n = 0;
    for (const Entry* e : entries_)
        for (const auto& s : e->slots) n += s.removed ? 0 : 1;
    return n;
}

void ActionManager::update(float dt) {
    if (updating_) return;  // an action stepping the manager again would step itself twice
    updating_ = true;
    // Indexes, not iterators: actions started during the pass grow both lists.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* entry = entries_[i];
        if (entry->paused) continue;
        for (size_t j = 0; j < entry->slots.size(); ++j) {
            Entry::Slot slot = entry->slots[j];
            if (slot.removed || slot.fresh) continue;
            if (entry->paused) break;  // an earlier action of this node paused it
            Action* action = slot.action;
            if (!slot.started) {
                entry->slots[j].started = true;
                action->startWithTarget(entry->target);
            }
            action->step(dt);
            Entry::Slot& after = entry->slots[j];  // the list may have grown
            if (!after.removed && action->isDone()) {
                after.removed = true;
                after.started = false;
                action->stop();
            }
        }
    }
    for (Entry* e : entries_)
        for (auto& s : e->slots) s.fresh = false;
    updating_ = false;
    sweep();
}

void ActionManager::stopRemoved(Entry* entry) {
    for (auto& s : entry->slots) {
        if (s.removed && s.started) {
            s.started = false;
            s.action->stop();
        }
    }
}

void ActionManager::sweep() {
    std::vector<Ref*> released;
    for (size_t i = 0; i < entries_.size();) {
        Entry* entry = entries_[i];
        auto& slots = entry->slots;
        for (auto& s : slots)
            if (s.removed) released.push_back(s.action);
        slots.erase(std::remove_if(slots.begin(), slots.end(),
                                   [](const Entry::Slot& s) { return s.removed; }),
                    slots.end());
        if (slots.empty()) {
            released.push_back(entry->target);
            delete entry;
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    releaseAll(released);
}

}  // namespace bw
