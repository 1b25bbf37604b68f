/*
 * Parses command-line words by elimination. Each taking method scans the words before "--" and
 * marks the option, and its value, in taken_; what stays unmarked is either positional or unknown.
 * So a command must take all its options before it calls positional() or complete(), or an
 * option's value would be listed as a positional word. A refusal prints its reason at once and
 * sets refused_, which complete() later turns into false.
 */
#include "cli/options.h"

#include "cli/cli.h"

#include <charconv>

namespace sl::cli {

bool ParseWholeNumber(const std::string& text, long long low, long long high, long long& out) {
    long long n = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no blank and no "+", and refuses what overflows.
    const auto [stop, error] = std::from_chars(text.data(), end, n);
    // With a range of 1 to 65535, "80" passes, "80x" stops at the x before the end, and "70000"
    // parses but exceeds the range. On failure `out` is untouched.
    if (text.empty() || error != std::errc() || stop != end || n < low || n > high) return false;
    out = n;
    return true;
}

// taken_ gets its size from args_, which works because args_ is declared, and so initialised,
// first.
Options::Options(std::vector<std::string> args) : args_(std::move(args)), taken_(args_.size(), false) {
    literalFrom_ = args_.size();
    for (std::size_t i = 0; i < args_.size(); ++i)
        if (args_[i] == "--") {
            // Marked as taken so that unknown() does not report the "--" itself. A second "--" is
            // an ordinary positional word.
            taken_[i] = true;
            literalFrom_ = i + 1;
            break;
        }
}

void Options::refuse(const std::string& text) {
    Fail(text);
    refused_ = true;
}

bool Options::flag(const std::string& name) {
    int count = 0;
    for (std::size_t i = 0; i < literalFrom_; ++i)
        if (isOption(i) && args_[i] == name) {
            taken_[i] = true;
            ++count;
        }
    if (count > 1) refuse(name + " is given more than once");
    return count > 0;
}

bool Options::oneOf(std::initializer_list<const char*> names, std::string& chosen) {
    std::vector<std::string> given;
    for (std::size_t i = 0; i < literalFrom_; ++i) {
        if (!isOption(i)) continue;
        for (const char* name : names)
            if (args_[i] == name) {
                taken_[i] = true;
                given.push_back(name);
            }
    }
    chosen = given.empty() ? std::string() : given.front();
    if (given.size() < 2) return true;
    refuse(given[0] == given[1] ? given[0] + " is given more than once"
                                : given[0] + " and " + given[1] + " cannot be given together");
    return false;
}

bool Options::value(const std::string& name, std::string& out) {
    bool found = false;
    std::string first;
    for (std::size_t i = 0; i < literalFrom_; ++i) {
        if (!isOption(i)) continue;
        std::string v;
        if (args_[i] == name) {
            taken_[i] = true;
            // The value must also stand before the "--".
            if (i + 1 >= literalFrom_) {
                refuse(name + " needs a value");
                return false;
            }
            // The next word is the value even when it starts with "-": "--drain-ms -5" gets as far
            // as the range check. Marking it keeps the loop from reading it as an option.
            taken_[i + 1] = true;
            v = args_[i + 1];
        } else if (args_[i].rfind(name + "=", 0) == 0) {
            taken_[i] = true;
            // "--name=" counts as given, with an empty value.
            v = args_[i].substr(name.size() + 1);
        } else {
            continue;
        }
        if (found) {
            refuse(name + " is given more than once");
            return false;
        }
        found = true;
        first = v;
    }
    if (found) out = first;
    return found;
}

bool Options::take(const std::string& name, const char* what, long long low, long long high, long long& out,
                   bool& given) {
    std::string text;
    // value() returns false both for an absent option and for a refused one; a refused_ that has
    // just turned true tells them apart.
    const bool wasRefused = refused_;
    given = value(name, text);
    if (refused_ && !wasRefused) return false;
    if (given && !ParseWholeNumber(text, low, high, out)) {
        refuse(name + " needs " + what + " from " + std::to_string(low) + " to " + std::to_string(high));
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
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (taken_[i]) continue;
        const std::string& a = args_[i];
        // A lone "-" is a positional word, and unknown() skips it by asking for more than one
        // character.
        if (i >= literalFrom_ || a.empty() || a[0] != '-' || a == "-") r.push_back(a);
    }
    return r;
}

std::vector<std::string> Options::unknown() const {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < literalFrom_; ++i)
        if (!taken_[i] && args_[i].size() > 1 && args_[i][0] == '-') r.push_back(args_[i]);
    return r;
}

bool Options::complete() const {
    // The reason was printed when the option was refused.
    if (refused_) return false;
    const std::vector<std::string> left = unknown();
    if (left.empty()) return true;
    Fail("unknown option " + left.front() + " (see siteloom-cli " + CommandName() + " --help)");
    return false;
}

}  // namespace sl::cli
