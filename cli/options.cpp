#include "cli/options.h"

#include "cli/cli.h"

#include <charconv>

namespace sl::cli {

bool ParseWholeNumber(const std::string& text, long long low, long long high, long long& out) {
    long long n = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no blank and no "+", and refuses what overflows.
    const auto [stop, error] = std::from_chars(text.data(), end, n);
    if (text.empty() || error != std::errc() || stop != end || n < low || n > high) return false;
    out = n;
    return true;
}

Options::Options(std::vector<std::string> args) : args_(std::move(args)), taken_(args_.size(), false) {}

bool Options::flag(const std::string& name) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (!taken_[i] && args_[i] == name) {
            taken_[i] = true;
            return true;
        }
    }
    return false;
}

std::string Options::lastFlagOf(std::initializer_list<const char*> names) {
    std::string last;
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (taken_[i]) continue;
        for (const char* name : names) {
            if (args_[i] == name) {
                taken_[i] = true;
                last = name;
            }
        }
    }
    return last;
}

bool Options::value(const std::string& name, std::string& out) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (taken_[i]) continue;
        if (args_[i] == name && i + 1 < args_.size()) {
            taken_[i] = taken_[i + 1] = true;
            out = args_[i + 1];
            return true;
        }
        if (args_[i].rfind(name + "=", 0) == 0) {
            taken_[i] = true;
            out = args_[i].substr(name.size() + 1);
            return true;
        }
    }
    return false;
}

bool Options::take(const std::string& name, const char* what, long long low, long long high, long long& out,
                   bool& given) {
    std::string text;
    given = value(name, text);
    // A number option as the last word has lost its value: that is the same
    // fault as a value that is no number.
    if (given ? !ParseWholeNumber(text, low, high, out) : flag(name)) {
        Fail(name + " needs " + what + " from " + std::to_string(low) + " to " + std::to_string(high));
        given = false;
        return false;
    }
    return true;
}

bool Options::port(const std::string& name, int& out, AnyPort any) {
    std::optional<int> given;
    if (!port(name, given, any)) return false;
    if (given) out = *given;
    return true;
}

bool Options::port(const std::string& name, std::optional<int>& out, AnyPort any) {
    long long n = 0;
    bool given = false;
    if (!take(name, "a port number", any == AnyPort::Allowed ? 0 : 1, 65535, n, given)) return false;
    if (given) out = static_cast<int>(n);
    return true;
}

std::vector<std::string> Options::positional() const {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < args_.size(); ++i)
        if (!taken_[i] && (args_[i].empty() || args_[i][0] != '-' || args_[i] == "-")) r.push_back(args_[i]);
    return r;
}

std::vector<std::string> Options::unknown() const {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < args_.size(); ++i)
        if (!taken_[i] && args_[i].size() > 1 && args_[i][0] == '-') r.push_back(args_[i]);
    return r;
}

}  // namespace sl::cli
