#include "Trace.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <streambuf>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/Transition.h"
#include "platform/HostBridge.h"
#include "scene/EventDispatcher.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "storage/KeyValueStore.h"

namespace bw {

// --- JSON ---------------------------------------------------------------------------------

std::string formatNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

namespace {

// The length of the well-formed UTF-8 character at text[i] (2 to 4 bytes, no overlong form, no
// surrogate, nothing past U+10FFFF); 0 when the bytes there are not one.
size_t utf8Length(const std::string& text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) lo = 0xA0;  // overlong below U+0800
        if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) lo = 0x90;  // overlong below U+10000
        if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string quoteJson(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Text from files (a description, a name) may hold any bytes; a byte that starts
            // no well-formed character becomes U+FFFD, so every line stays valid JSON.
            size_t length = utf8Length(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(text, i, length);
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void JsonObject::key(const char* key) {
    if (body_.size() > 1) body_ += ",";
    body_ += quoteJson(key) + ":";
}

JsonObject& JsonObject::add(const char* k, const std::string& value) {
    key(k);
    body_ += quoteJson(value);
    return *this;
}

JsonObject& JsonObject::add(const char* k, double value) {
    key(k);
    body_ += formatNumber(value);
    return *this;
}

JsonObject& JsonObject::add(const char* k, bool value) {
    key(k);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::addNull(const char* k) {
    key(k);
    body_ += "null";
    return *this;
}

JsonObject& JsonObject::addRaw(const char* k, const std::string& json) {
    key(k);
    body_ += json;
    return *this;
}

std::string dumpNode(const Node* node) {
    JsonObject o;
    o.add("class", node->getDescription());
    std::string image = node->getImageName();
    if (image.empty())
        o.addNull("image");
    else
        o.add("image", image);
    if (dynamic_cast<const Label*>(node) || !node->getText().empty())
        o.add("text", node->getText());
    Rect box = node->getBoundingBoxOnCanvas();
    std::string bbox = "[" + formatNumber(box.origin.x) + "," + formatNumber(box.origin.y) + "," +
                       formatNumber(box.size.width) + "," + formatNumber(box.size.height) + "]";
    o.add("x", node->getPositionX())
        .add("y", node->getPositionY())
        .add("sx", node->getScaleX())
        .add("sy", node->getScaleY())
        .add("rot", node->getRotation())
        .add("opacity", double(node->getOpacity()))
        .add("visible", node->isVisible())
        .add("tag", double(node->getTag()))
        .add("z", double(node->getLocalZOrder()))
        .addRaw("bbox", bbox);
    std::string children = "[";
    for (const Node* child : node->getChildren()) {
        if (children.size() > 1) children += ",";
        children += dumpNode(child);
    }
    o.addRaw("children", children + "]");
    return o.str();
}

// --- Trace --------------------------------------------------------------------------------

namespace {

const char* channelName(LogChannel channel) {
    switch (channel) {
        case LogChannel::Debug:
            return "debug";
        case LogChannel::Platform:
            return "platform";
        case LogChannel::Stdout:
            return "stdout";
    }
    return "debug";
}

const char* levelName(LogLevel level) {
    static const char* const kNames[] = {"verbose", "debug", "info", "warn", "error"};
    int i = static_cast<int>(level);
    return i >= 0 && i < 5 ? kNames[i] : "info";
}

}  // namespace

TraceWriter::TraceWriter(std::function<void(const std::string&)> out) : out_(std::move(out)) {}

TraceWriter::~TraceWriter() {
    uninstall();
}

void TraceWriter::write(const char* ev, JsonObject fields) {
    JsonObject line;
    line.add("t", time_).add("ev", ev);
    std::string head = line.str();
    std::string rest = fields.str();
    // Join {"t":..,"ev":..} and the fields' object into one.
    if (rest.size() > 2) head = head.substr(0, head.size() - 1) + "," + rest.substr(1);
    if (out_) out_(head);
}

void TraceWriter::install() {
    if (installed_) return;
    installed_ = true;
    Director::getInstance()->setSceneObserver(
        [this](Scene* scene, const std::string& transition, float duration) {
            JsonObject o;
            o.add("class", scene ? scene->getScreenClass() : std::string());
            if (transition.empty())
                o.addNull("transition");
            else
                o.add("transition", transition);
            o.add("duration", double(duration));
            write("scene", o);
        });
    AudioEngine::getInstance()->setObserver([this](const AudioCall& call) {
        JsonObject o;
        if (call.op == "playEffect") {
            o.add("file", call.file).add("loop", call.loop);
            // The id names the sound in a later sound_stop; a spoken line lowers the music.
            if (call.id) o.add("id", double(call.id));
            if (call.speech) o.add("speech", true);
            write("sound", o);
        } else if (call.op == "stopEffect") {
            o.add("id", double(call.id));
            write("sound_stop", o);
        } else if (call.op == "stopAllEffects") {
            write("sound_stop_all", o);
        } else if (call.op == "musicVolume" || call.op == "effectsVolume") {
            o.add("target", call.op == "musicVolume" ? "music" : "effects")
                .add("value", double(call.value));
            write("volume", o);
        } else {
            static const char* const kOps[][2] = {{"playMusic", "play"},
                                                  {"pauseMusic", "pause"},
                                                  {"resumeMusic", "resume"},
                                                  {"stopMusic", "stop"}};
            std::string op = call.op;
            for (auto& row : kOps)
                if (call.op == row[0]) op = row[1];
            o.add("op", op).add("file", call.file).add("loop", call.loop);
            write("music", o);
        }
    });
    setHostObserver([this](const HostMethod& method) {
        JsonObject o;
        o.add("method", method.name).add("signature", method.signature).add("found", method.found);
        write("host", o);
    });
    KeyValueStore::getInstance()->setObserver(
        [this](const char* op, const std::string& key, const std::string& value) {
            JsonObject o;
            o.add("op", op).add("key", key).add("value", value);
            write("store", o);
        });
    logSink_ = addLogSink([this](const LogLine& line) {
        JsonObject o;
        o.add("channel", channelName(line.channel)).add("text", line.text);
        if (line.channel == LogChannel::Platform)
            o.add("tag", line.tag).add("level", levelName(line.level));
        write("log", o);
    });
    Director::getInstance()->getEventDispatcher()->setEnabledObserver([this](bool enabled) {
        JsonObject o;
        o.add("enabled", enabled);
        write("input", o);
    });
    ParticleSystem::setStartObserver([this](const std::string& file, Vec2 at) {
        JsonObject o;
        o.add("file", file).add("x", double(at.x)).add("y", double(at.y));
        write("particles", o);
    });
}

void TraceWriter::uninstall() {
    if (!installed_) return;
    installed_ = false;
    Director::getInstance()->setSceneObserver(nullptr);
    AudioEngine::getInstance()->setObserver(nullptr);
    setHostObserver(nullptr);
    KeyValueStore::getInstance()->setObserver(nullptr);
    removeLogSink(logSink_);
    Director::getInstance()->getEventDispatcher()->setEnabledObserver(nullptr);
    ParticleSystem::setStartObserver(nullptr);
}

void TraceWriter::stopSceneEvents() {
    Director::getInstance()->setSceneObserver(nullptr);
    Director::getInstance()->getEventDispatcher()->setEnabledObserver(nullptr);
    ParticleSystem::setStartObserver(nullptr);
}

void TraceWriter::writeDump() {
    Scene* scene = Director::getInstance()->getRunningScene();
    JsonObject o;
    // While a transition runs, the scene that comes is the one to look at.
    bool inTransition = false;
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        scene = transition->getInScene();
        inTransition = true;
    }
    if (!scene) {
        o.addNull("scene").addNull("root");
    } else {
        o.add("scene", scene->getScreenClass()).addRaw("root", dumpNode(scene));
    }
    if (inTransition) o.add("in_transition", true);
    write("dump", o);
}

// --- A trace on standard output ------------------------------------------------------------

namespace {

// Writes to a file descriptor, in blocks; a write that fails fails the stream.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~DescriptorBuffer() override {
        sync();
        ::close(fd_);
    }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        for (const char* at = pbase(); at < pptr();) {
            const ssize_t wrote = ::write(fd_, at, size_t(pptr() - at));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            at += wrote;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return true;
    }
    int fd_;
    char buffer_[1 << 16];
};

class DescriptorStream : public std::ostream {
public:
    explicit DescriptorStream(int fd) : std::ostream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

private:
    DescriptorBuffer buffer_;
};

}  // namespace

std::unique_ptr<std::ostream> takeStandardOutputForTrace() {
    std::cout.flush();
    std::fflush(stdout);
    const int trace = ::dup(STDOUT_FILENO);
    if (trace < 0) return nullptr;
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    return std::make_unique<DescriptorStream>(trace);
}

}  // namespace bw
