// The scans that cut text into runs: the unit they stop at, wherever it stands in the blocks of
// eight they read, and at the end when there is none.
#include "model/TextScan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vantri;

TEST(TextScan, EachScanStopsAtItsFirstUnitWhereverItStands) {
    struct Case {
        const char* name;
        char16_t unit;
        bool stopsTableText;
        bool stopsSpecials;
    };
    const Case cases[] = {
        {"a line feed", u'\n', true, true},
        {"the last table character", u'\u00FE', false, false},
        {"the first character after the table", u'\u00FF', true, false},
        {"a CJK character", u'\u4E2D', true, false},
        {"a byte-order mark", u'\uFEFF', true, true},
        {"the highest unit", u'\uFFFF', true, false},
        {"NUL", u'\0', false, true},
        {"a carriage return", u'\r', false, true},
        {"a tab", u'\t', false, false},
    };
    for (const Case& c : cases) {
        for (std::size_t at = 0; at < 20; ++at) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << at);
            std::u16string text(20, u'x');
            text[at] = c.unit;
            // A second one later, which the scans must not prefer.
            if (at + 3 < text.size())
                text[at + 3] = c.unit;
            const WCHAR* begin = text.data();
            const WCHAR* end = begin + text.size();
            const WCHAR* table = TextScan::FindLineFeedOrFrom(begin, end, 0x00FF);
            const WCHAR* special = TextScan::FindAnyOf(begin, end, 0, u'\r', 0xFEFF, u'\n');
            EXPECT_EQ(table - begin, c.stopsTableText ? std::ptrdiff_t(at) : std::ptrdiff_t(text.size()));
            EXPECT_EQ(special - begin, c.stopsSpecials ? std::ptrdiff_t(at) : std::ptrdiff_t(text.size()));
        }
    }
}

TEST(TextScan, AnEmptyStretchEndsAtOnce) {
    const char16_t text[] = u"\n";
    EXPECT_EQ(TextScan::FindLineFeedOrFrom(text, text, 0x00FF), text);
    EXPECT_EQ(TextScan::FindAnyOf(text, text, 0, 0, 0, 0), text);
}

} // namespace
