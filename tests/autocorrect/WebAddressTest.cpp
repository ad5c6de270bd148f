/*
 * Checks the character classes behind web address recognition, then the walks built on them. The
 * sets below are written out independently of the Url classes, and the first test compares each
 * class with them, one probe character at a time. The second moves from single characters to whole
 * segments, where a percent sign counts only as the start of a complete escape. The last gives
 * whole words to CouldBeDomain, which depends on both the classes and the escapes. The tests share
 * only constants, so they can run in any order.
 */
#include "autocorrect/UrlRule.h"
#include "autocorrect/VisitorCapsWord.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace Vantri;

// RFC 1738, section 5, as the RFC writes its classes; the national class with the broken bar
// in place of the vertical line, as the recogniser has it.
constexpr std::u16string_view c_lowalpha = u"abcdefghijklmnopqrstuvwxyz";
constexpr std::u16string_view c_hialpha = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::u16string_view c_digit = u"0123456789";
constexpr std::u16string_view c_safe = u"$-_.+";
constexpr std::u16string_view c_extra = u"!*'(),";
constexpr std::u16string_view c_national = u"{}\u00A6\\^~[]`";
constexpr std::u16string_view c_punctuation = u"<>#%\"";
constexpr std::u16string_view c_reserved = u";/?:@&=";

// The views are made from literals without their terminating zero, so character 0 is in none of
// the sets.
bool In(std::u16string_view set, char16_t ch) { return set.find(ch) != std::u16string_view::npos; }

// Every character the tests look at: the printable ASCII range, space, the controls around it,
// the Latin-1 neighbours of the broken bar, and a letter beyond ASCII.
std::u16string Probes() {
    // Starts at 1 because character 0 gets its own check at the end of the class test. The loop
    // gives 127 characters and the line after it adds six more. The last of them, U+0430, is a
    // Cyrillic letter that looks like a Latin "a", so a class that accepted letters beyond ASCII
    // would be caught.
    std::u16string probes;
    for (char16_t ch = 0x01; ch <= 0x7F; ++ch)
        probes += ch;
    probes += u"\u00A0\u00A5\u00A6\u00A7\u00E9\u0430";
    return probes;
}

TEST(WebAddressTest, TheCharacterClassesAreRfc1738s) {
    const UrlLoAlpha lowalpha;
    const UrlHiAlpha hialpha;
    const UrlAlpha alpha;
    const UrlDigit digit;
    const UrlAlphaDigit alphaDigit;
    const UrlSafe safe;
    const UrlExtra extra;
    const UrlNational national;
    const UrlPunctuation punctuation;
    const UrlReserved reserved;
    const UrlUnreserved unreserved;
    const UrlUserPassword userPassword;
    const UrlHSegment hsegment;
    for (const char16_t ch : Probes()) {
        const bool isAlpha = In(c_lowalpha, ch) || In(c_hialpha, ch);
        // The percent sign is missing here because it belongs to the punctuation set. A class
        // built on the unreserved characters refuses a lone '%' and takes it only in the form of
        // Matches that sees the following characters.
        const bool isUnreserved = isAlpha || In(c_digit, ch) || In(c_safe, ch) || In(c_extra, ch);
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << unsigned(ch));
        EXPECT_EQ(lowalpha.Matches(ch), In(c_lowalpha, ch));
        EXPECT_EQ(hialpha.Matches(ch), In(c_hialpha, ch));
        EXPECT_EQ(alpha.Matches(ch), isAlpha);
        EXPECT_EQ(digit.Matches(ch), In(c_digit, ch));
        EXPECT_EQ(alphaDigit.Matches(ch), isAlpha || In(c_digit, ch));
        EXPECT_EQ(safe.Matches(ch), In(c_safe, ch));
        EXPECT_EQ(extra.Matches(ch), In(c_extra, ch));
        EXPECT_EQ(national.Matches(ch), In(c_national, ch));
        EXPECT_EQ(punctuation.Matches(ch), In(c_punctuation, ch));
        EXPECT_EQ(reserved.Matches(ch), In(c_reserved, ch));
        EXPECT_EQ(unreserved.Matches(ch), isUnreserved);
        // user and password: *[ uchar | ";" | "?" | "&" | "=" ]; hsegment: *[ uchar | ";" | ":" | "@" | "&" | "=" ],
        // the commercial at and the solidus left to the walk that splits the word.
        EXPECT_EQ(userPassword.Matches(ch), isUnreserved || In(u";?&=", ch));
        // Differs from the user and password class by the colon alone. That one character decides
        // between "host:80" and "user:pass@" in the domain test below.
        EXPECT_EQ(hsegment.Matches(ch), isUnreserved || In(u";:?&=", ch));
        // The union of all the sets, so it also takes characters that no segment may hold, such as
        // '<', '#', '/' and '%'. Being an internet character is thus a much weaker condition than
        // being part of a segment.
        EXPECT_EQ(VisitorCapsWord::IsInternetChar(ch), isAlpha || In(c_digit, ch) || In(c_safe, ch) ||
                                                           In(c_extra, ch) || In(c_national, ch) ||
                                                           In(c_punctuation, ch) || In(c_reserved, ch));
    }
    // These four are stated outright, so they still hold the recogniser to the broken bar if
    // someone edits the national set above.
    EXPECT_TRUE(VisitorCapsWord::IsInternetChar(u'\u00A6'));
    EXPECT_FALSE(VisitorCapsWord::IsInternetChar(u'|'));
    EXPECT_FALSE(VisitorCapsWord::IsInternetChar(u' '));
    EXPECT_FALSE(VisitorCapsWord::IsInternetChar(0));
}

TEST(WebAddressTest, EscapesAreAPercentAndTwoHexadecimalDigits) {
    const UrlHSegment segment;
    struct Case {
        const char16_t* text;
        bool matches;
    };
    // The empty text matches because a segment is a repetition that may occur zero times. In
    // "a%4fb" the walk takes "a", then the three characters "%4f" as one unit, then "b". In "%%41"
    // the second percent sign stands where a hexadecimal digit must be, so the valid escape behind
    // it does not help.
    const Case cases[] = {
        {u"", true},          {u"%41", true},    {u"a%4fb", true},  {u"%4F%4f", true}, {u"%", false},
        {u"%4", false},       {u"a%4", false},   {u"%4g", false},   {u"%G1", false},   {u"%%41", false},
        {u"a b", false},      {u"a|b", false},   {u"a\u00A6b", false},
    };
    for (const Case& c : cases) {
        const std::u16string_view text(c.text);
        EXPECT_EQ(segment.Matches(text.data(), unsigned(text.size())), c.matches) << CString(c.text).ToUtf8();
    }
    // The length bounds the walk: an escape cut by it does not match.
    EXPECT_FALSE(segment.Matches(u"%41", 2));
    // Only "ab" is within the length. The percent sign at index 2 is never judged, although it
    // would fail as an unfinished escape.
    EXPECT_TRUE(segment.Matches(u"ab%", 2));
}

TEST(WebAddressTest, AWordCouldBeADomainWithThreeDottedSegments) {
    struct Case {
        const char16_t* word;
        bool domain;
        const char* why;
    };
    const Case cases[] = {
        {u"www.example.com.", true, "three segments each followed by a stop, the last of three letters"},
        {u"www.example.com", false, "only two segments are followed by a stop"},
        {u"user@example.com.", true, "the user part counts as a segment"},
        {u"user@example.com", false, "a user part and one dotted segment"},
        {u"a.b.example.co.", false, "the segment before the last stop has two letters"},
        {u"a.b.example.com.", true, "four dotted segments, the last of three letters"},
        {u"www.example.com..", false, "an empty segment before the last stop"},
        {u"http://www.example.com.", true, "a scheme of letters"},
        {u"HTTPS://www.example.com.", true, "a scheme in capitals"},
        {u"ht1p://www.example.com.", false, "a digit in the scheme"},
        {u"h-t://www.example.com.", false, "a hyphen in the scheme"},
        {u"file:\\www.example.com.", true, "a colon and a backslash end the scheme too"},
        {u"http://", false, "a scheme and nothing else"},
        {u"x:\\", false, "the skip past the mark runs beyond the word"},
        {u"www.ex%41mple.com.", true, "an escape in a segment"},
        {u"www.ex%4.com.", false, "an escape cut short by the stop"},
        {u"www.ex%zzmple.com.", false, "an escape of no hexadecimal digits"},
        {u"www.ex\u00A6mple.com.", false, "the broken bar is no segment character"},
        {u"www.ex|mple.com.", false, "nor is the vertical line"},
        {u"a@b@example.com.", false, "a second commercial at lies in a segment"},
        {u"us er@example.com.", false, "a space in the user part"},
        {u"user:pass@example.com.", false, "a colon is no user-part character"},
        {u"www.exa mple.com.", false, "a space in a segment"},
        {u"www.example.com/index.", false, "a solidus is no segment character"},
        {u"host:80.example.com.", true, "a colon is a segment character"},
        {u"...", false, "three empty segments"},
        {u"", false, "empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisitorCapsWord::CouldBeDomain(c.word), c.domain) << CString(c.word).ToUtf8() << ": " << c.why;
}

} // namespace
