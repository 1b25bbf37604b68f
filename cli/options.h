// Options: the one parser of command-line words, for the global options and
// every command's. "--name value" and "--name=value" give a value, a bare
// "--name" is a flag; numbers and ports are taken wholly or refused.
#pragma once

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace sl::cli {

// True when `text` is wholly a decimal whole number (an optional "-", then
// digits; no blanks, no "+", nothing after) from `low` to `high`.
[[nodiscard]] bool ParseWholeNumber(const std::string& text, long long low, long long high, long long& out);

// Whether a port option may be 0, which lets the system choose a free port.
enum class AnyPort {
    Refused,
    Allowed
};

class Options {
public:
    // Words after a lone "--" are never options.
    explicit Options(std::vector<std::string> args);

    // Takes the flag; true when it was given. Given twice, it is refused.
    [[nodiscard]] bool flag(const std::string& name);
    // Takes the one flag of `names` that was given into `chosen` ("" when
    // none). False, with the reason on stderr, when two were given: they
    // contradict each other ("--yes --no") or repeat.
    [[nodiscard]] bool oneOf(std::initializer_list<const char*> names, std::string& chosen);
    // Takes the option's value; false (and `out` untouched) when it is absent,
    // so a default placed in `out` beforehand stands. An option given twice,
    // or last with no value after it, is refused on stderr and makes
    // complete() false.
    bool value(const std::string& name, std::string& out);

    // Takes a whole-number option from `low` to `high`. When the option is
    // absent, `out` keeps what it holds. False, with the reason on stderr,
    // when the value is not wholly a number in that range.
    template <std::integral Int>
    [[nodiscard]] bool number(const std::string& name, Int low, Int high, Int& out) {
        std::optional<Int> given;
        if (!number(name, low, high, given)) return false;
        if (given) out = *given;
        return true;
    }
    template <std::integral Int>
    [[nodiscard]] bool number(const std::string& name, Int low, Int high, std::optional<Int>& out) {
        static_assert(sizeof(Int) < sizeof(long long) || std::is_signed_v<Int>, "the range must fit a long long");
        long long n = 0;
        bool given = false;
        if (!take(name, "a whole number", low, high, n, given)) return false;
        if (given) out = static_cast<Int>(n);
        return true;
    }
    // A TCP port, 1 to 65535 (0 too with AnyPort::Allowed), taken as number() takes one.
    [[nodiscard]] bool port(const std::string& name, int& out, AnyPort any = AnyPort::Refused);
    [[nodiscard]] bool port(const std::string& name, std::optional<int>& out, AnyPort any = AnyPort::Refused);

    // Everything that is not an option, after options were taken.
    [[nodiscard]] std::vector<std::string> positional() const;
    // Options left untaken; a command fails on them.
    [[nodiscard]] std::vector<std::string> unknown() const;
    // True when every option was taken well. False after a refused option,
    // or with the first option left untaken named on stderr.
    [[nodiscard]] bool complete() const;

private:
    // Takes the option as a number from `low` to `high`; `what` names the
    // number in the refusal ("a port number").
    bool take(const std::string& name, const char* what, long long low, long long high, long long& out, bool& given);

    [[nodiscard]] bool isOption(std::size_t i) const { return i < literalFrom_ && !taken_[i]; }
    // Refuses the option, on stderr.
    void refuse(const std::string& text);

    std::vector<std::string> args_;
    std::vector<bool> taken_;
    std::size_t literalFrom_;  // the first word after "--"
    bool refused_ = false;
};

}  // namespace sl::cli
