// The tokeniser of tags: splits the inside of a tag into its name and its
// parameter tokens ('a href = "x.htm"  name=top' gives 'a', 'href="x.htm"'
// and 'name=top'). A value may be quoted with double quotes or, right after
// its "=", with single quotes; white space inside quotes stays in the token.
#pragma once

#include "html/byte_stream.h"

#include <string>

namespace sl {

class HtmlTokenizer {
public:
    static constexpr std::size_t kMaxToken = 255;

    explicit HtmlTokenizer(ByteStream& stream) : stream_(stream) {}

    // Reads one token. `more` tells whether more tokens of the same tag
    // follow (false when the token ended the tag with ">"). Returns false
    // when the file ended inside the token.
    [[nodiscard]] bool Next(std::string& token, bool& more);

    // Skips tab, LF, CR and space; false at the end of the file.
    [[nodiscard]] bool SkipWhite();
    // Consumes everything up to and including the next ">"; false at the end.
    bool SkipToTagEnd();

    [[nodiscard]] ByteStream& stream() { return stream_; }

private:
    ByteStream& stream_;
};

[[nodiscard]] inline bool IsHtmlWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace sl
