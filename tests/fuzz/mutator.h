#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Deterministic mutations of a seed text, in the spirit of a coverage-blind fuzzer: flips,
// inserts, cuts, duplicated spans, and values chosen to break parsers of this game's files
// (numbers past every range, deep nesting, long and non-UTF-8 text, stray structure).
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    std::string mutate(const std::string& seed) {
        std::string text = seed;
        const int rounds = 1 + static_cast<int>(pick(4));
        for (int i = 0; i < rounds; ++i) once(text);
        return text;
    }

private:
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    void once(std::string& text) {
        static const std::vector<std::string> kTokens = {
            "1e999", "-1e999", "1e-400", "-0", "2147483648", "-2147483649", "4294967296", "18446744073709551616",
            "-9223372036854775809", "1e23", "NaN", "Infinity", "null", "true", "false", "\"\"", "[]", "{}", "[",
            "]", "{", "}", ",", ":", "\"", "\\", "\\u0000", "\\ud800", "\xff\xfe", "\xc0\xaf", "\x1b[2J", "\n",
            "-1", "0", "99999999", "0x1", "1e9", "-1e9", "\"x\":1,", std::string(300, '['), std::string(300, '{'),
            "\"" + std::string(4096, 'a') + "\""};
        const std::size_t at = pick(text.size() + 1);
        switch (pick(9)) {
            case 0:  // flip a bit
                if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1u << pick(8));
                break;
            case 1:  // a random byte in
                text.insert(at, 1, static_cast<char>(pick(256)));
                break;
            case 2:  // cut a span
                text.erase(at, pick(16) + 1);
                break;
            case 3: {  // repeat a span
                const std::size_t length = std::min<std::size_t>(pick(64) + 1, text.size() - std::min(at, text.size()));
                text.insert(at, text.substr(at, length));
                break;
            }
            case 4:  // cut the end off
                text.resize(at);
                break;
            case 5:
            case 6:  // a token in
                text.insert(at, kTokens[pick(kTokens.size())]);
                break;
            default: {  // a number replaced by one of the tokens
                const std::size_t digit = text.find_first_of("0123456789", at);
                if (digit == std::string::npos) break;
                std::size_t end = text.find_first_not_of("0123456789.eE+-", digit);
                if (end == std::string::npos) end = text.size();
                text.replace(digit, end - digit, kTokens[pick(12)]);
                break;
            }
        }
    }

    std::mt19937_64 random_;
};
