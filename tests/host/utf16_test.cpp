/*
 * Converts tables of text between UTF-8 and UTF-16 in both directions; ill-formed input is not
 * refused but yields U+FFFD, and the good text around it is kept.
 */
#include "platform/host/utf16.h"

#include <gtest/gtest.h>

using platform::host::utf16ToUtf8;
using platform::host::utf8ToUtf16;

TEST(Utf16, Utf8IsConvertedAndEachIllFormedSubsequenceBecomesOneReplacement) {
    struct Case {
        const char* what;
        std::string in;
        std::u16string out;
    };
    // A valid beginning that is cut short gives one replacement in all, as F0 9F 98 before z does.
    // Bytes that can never form a character are replaced one by one: ED A0 would start a
    // surrogate, so ED, A0 and 80 give three.
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii with NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"chinese", "三国", u"三国"},
        {"supplementary plane", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"lone continuation", "a\x80z", u"a\xFFFDz"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"overlong two bytes", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"truncated at the end", "\xE4\xB8", u"\xFFFD"},
        {"truncated before ascii", "\xF0\x9F\x98z", u"\xFFFDz"},
        {"truncated before a new lead", "\xE4\xB8\xE4\xB8\x89", u"\xFFFD三"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.in), c.out) << c.what;
}

TEST(Utf16, Utf16IsConvertedAndUnpairedSurrogatesBecomeReplacements) {
    struct Case {
        const char* what;
        std::u16string in;
        std::string out;
    };
    // U+FFFF is a noncharacter yet converts normally; only unpaired surrogates are replaced, each
    // on its own, so a reversed pair gives two.
    const Case cases[] = {
        {"empty", u"", ""},
        {"bmp", u"a三\xFFFF", "a三\xEF\xBF\xBF"},
        {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"high alone in the middle", u"a\xD800z", "a\xEF\xBF\xBDz"},
        {"high at the end", u"a\xD800", "a\xEF\xBF\xBD"},
        {"low alone", u"\xDC00", "\xEF\xBF\xBD"},
        {"reversed pair", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf16ToUtf8(c.in), c.out) << c.what;
}
