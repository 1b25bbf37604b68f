#include "html/tokenizer.h"

#include <algorithm>

namespace sl {
namespace {

// A byte that a token takes as it is, in quotes or not. A single quote is
// looked at on its own: it opens a value only right after "=".
inline bool isOrdinary(unsigned char c) { return c > ' ' && c != '>' && c != '"' && c != '\''; }

}  // namespace

bool HtmlTokenizer::SkipWhite() {
    for (;;) {
        int c = stream_.Peek();
        if (c < 0) return false;
        if (!IsHtmlWhite(c)) return true;
        stream_.Skip(1);
    }
}

bool HtmlTokenizer::SkipToTagEnd() {
    if (stream_.SkipUntil('>') < 0) return false;
    stream_.Skip(1);
    return true;
}

bool HtmlTokenizer::Next(std::string& token, bool& more) {
    token.clear();
    more = false;
    // The quote that opened the value being read, 0 outside quotes. A value
    // may be quoted with double or single quotes; the other kind of quote
    // is an ordinary character inside it.
    char quote = 0;
    int c = stream_.Get();
    if (c < 0) return false;
    if (c == '!') {
        token.assign(1, '!');  // (a literal here trips a false -Wrestrict in g++ 12)
        more = true;
        return true;
    }
    for (;; c = stream_.Get()) {
        if (c < 0) return false;
        if (c == '>') return true;  // ends the tag, also inside quotes
        const bool inQuotes = quote != 0;
        if (c == '"' && quote != '\'') {
            quote = quote ? 0 : '"';
            token.push_back('"');
        } else if (c == '\'' && (quote == '\'' || (!inQuotes && !token.empty() && token.back() == '='))) {
            quote = quote ? 0 : '\'';
            token.push_back('\'');
        } else if (inQuotes && (c < 32 || c == ' ')) {
            // Inside quotes a space stays; a line break or tab (and the
            // white space after it) becomes one space.
            if (c != ' ' && !SkipWhite()) return false;
            token.push_back(' ');
        } else if (c < 32 || c == ' ') {
            // Outside quotes a tab or line break separates tokens as a space
            // does, so parameters may stand on lines of their own.
            if (!SkipWhite()) return false;
            if (!token.empty() && token.back() == '=') continue;  // spaces after "=" vanish
            int next = stream_.Get();
            if (next == '=') {
                token.push_back('=');  // spaces before "=" vanish
            } else {
                stream_.Unget();
                more = true;
                return true;
            }
        } else {
            token.push_back(static_cast<char>(c));
            // The ordinary bytes that follow in the buffer are taken in one
            // stretch, up to the token's limit.
            const char* p = stream_.data();
            const std::size_t limit = std::min(stream_.available(), kMaxToken - std::min(kMaxToken, token.size()));
            std::size_t n = 0;
            while (n < limit && isOrdinary(static_cast<unsigned char>(p[n]))) ++n;
            token.append(p, n);
            stream_.Skip(n);
        }
        if (token.size() >= kMaxToken) {
            more = true;
            return true;
        }
    }
}

}  // namespace sl
