#include "gfx/Plist.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "gfx/Inflate.h"

namespace bw {

PlistValue PlistValue::makeDict() {
    PlistValue v;
    v.type_ = Type::Dict;
    return v;
}
PlistValue PlistValue::makeArray() {
    PlistValue v;
    v.type_ = Type::Array;
    return v;
}
PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.string_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}
PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}
PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue v;
    v.type_ = Type::Data;
    v.data_ = std::move(bytes);
    return v;
}

bool PlistValue::isNumber() const {
    return type_ == Type::Real || type_ == Type::Integer || type_ == Type::Bool;
}

double PlistValue::asNumber() const {
    switch (type_) {
        case Type::Real:
            return real_;
        case Type::Integer:
            return double(integer_);
        case Type::Bool:
            return bool_ ? 1 : 0;
        default:
            return 0;
    }
}

const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return &items_[i];
    }
    return nullptr;
}

double PlistValue::number(const std::string& key, double fallback) const {
    const PlistValue* v = find(key);
    return v && v->isNumber() ? v->asNumber() : fallback;
}

std::string PlistValue::string(const std::string& key, const std::string& fallback) const {
    const PlistValue* v = find(key);
    return v && v->type_ == Type::String ? v->string_ : fallback;
}

void PlistValue::set(const std::string& key, PlistValue value) {
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            items_[i] = std::move(value);
            return;
        }
    }
    keys_.push_back(key);
    items_.push_back(std::move(value));
}

namespace {

constexpr size_t kMaxInputBytes = size_t(64) << 20;

// Text of an element with surrounding whitespace removed.
std::string trimmedText(const pugi::xml_node& node) {
    std::string s = node.text().get();
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Converts one element to a value, or sets `error`. Recursion is bounded by kPlistMaxDepth.
bool convert(const pugi::xml_node& node, int depth, PlistValue& out, std::string& error) {
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
        if (depth >= kPlistMaxDepth) {
            error = "nesting deeper than " + std::to_string(kPlistMaxDepth) + " levels";
            return false;
        }
    }
    if (std::strcmp(name, "dict") == 0) {
        out = PlistValue::makeDict();
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (!haveKey) {
                if (std::strcmp(child.name(), "key") != 0) {
                    error = std::string("<key> expected in <dict>, found <") + child.name() + ">";
                    return false;
                }
                key = child.text().get();
                haveKey = true;
                continue;
            }
            PlistValue value;
            if (!convert(child, depth + 1, value, error)) {
                if (error.find(" (key ") == std::string::npos) error += " (key \"" + key + "\")";
                return false;
            }
            out.set(key, std::move(value));
            haveKey = false;
        }
        if (haveKey) {
            error = "key \"" + key + "\" has no value";
            return false;
        }
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        out = PlistValue::makeArray();
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue value;
            if (!convert(child, depth + 1, value, error)) return false;
            out.push(std::move(value));
        }
        return true;
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        out = PlistValue::makeString(node.text().get());
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        std::string text = trimmedText(node);
        errno = 0;
        char* end = nullptr;
        double d = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') {
            error = "<real> is not a number: \"" + text.substr(0, 40) + "\"";
            return false;
        }
        // strtod accepts "inf" and "nan" and overflows to HUGE_VAL; none of them is usable.
        if (!std::isfinite(d) || (errno == ERANGE && std::fabs(d) > 1)) {
            error = "<real> is not a finite number: \"" + text.substr(0, 40) + "\"";
            return false;
        }
        out = PlistValue::makeReal(d);
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        std::string text = trimmedText(node);
        errno = 0;
        char* end = nullptr;
        long long i = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0') {
            error = "<integer> is not an integer: \"" + text.substr(0, 40) + "\"";
            return false;
        }
        if (errno == ERANGE) {
            error = "<integer> out of range: \"" + text.substr(0, 40) + "\"";
            return false;
        }
        out = PlistValue::makeInteger(int64_t(i));
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out = PlistValue::makeBool(name[0] == 't');
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        auto bytes = decodeBase64(node.text().get());
        if (!bytes) {
            error = "<data> is not valid base64";
            return false;
        }
        out = PlistValue::makeData(std::move(*bytes));
        return true;
    }
    error = std::string("unknown element <") + name + ">";
    return false;
}

}  // namespace

PlistResult parsePlist(const std::vector<uint8_t>& xmlBytes) {
    PlistResult result;
    if (xmlBytes.empty()) {
        result.error = "empty file";
        return result;
    }
    if (xmlBytes.size() > kMaxInputBytes) {
        result.error = "file larger than 64 MiB";
        return result;
    }
    pugi::xml_document doc;
    // No DOCTYPE processing beyond skipping it: pugixml never fetches external entities.
    pugi::xml_parse_result parsed =
        doc.load_buffer(xmlBytes.data(), xmlBytes.size(), pugi::parse_default);
    if (!parsed) {
        result.error = std::string("not XML: ") + parsed.description() + " at byte " +
                       std::to_string(parsed.offset);
        return result;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        result.error = "no root element";
        return result;
    }
    pugi::xml_node top = root;
    if (std::strcmp(root.name(), "plist") == 0) {
        top = pugi::xml_node();
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element) continue;
            if (top) {
                result.error = "<plist> holds more than one value";
                return result;
            }
            top = child;
        }
        if (!top) {
            result.error = "<plist> is empty";
            return result;
        }
    } else if (std::strcmp(root.name(), "dict") != 0 && std::strcmp(root.name(), "array") != 0) {
        result.error = std::string("root element is <") + root.name() + ">, not <plist> or <dict>";
        return result;
    }
    PlistValue value;
    if (!convert(top, 0, value, result.error)) return result;
    result.value = std::move(value);
    return result;
}

}  // namespace bw
