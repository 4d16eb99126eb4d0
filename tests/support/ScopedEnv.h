#pragma once
// An environment variable set (or unset) for as long as the object lives; its value before, or
// its absence, comes back after. The tests of one program share one environment: a test that
// sets one leaves the next test what it found.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
public:
    /// Sets `name` to `value`; nullptr unsets it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) before_ = was;
        set(value);
    }
    ~ScopedEnv() { set(before_ ? before_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* value) {
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> before_;
};
