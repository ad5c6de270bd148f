/*
 * Tests the parser that cuts a string into items at a separator, a bar unless another is given.
 * Items are taken one after another until GetNext answers false, and the parser keeps its place
 * between calls.
 */
#include "common/ParseStringList.h"

#include <gtest/gtest.h>

#include <vector>

namespace Platform {
namespace {

std::vector<CString> Items(const CString& list) {
    std::vector<CString> items;
    ZKParseStringList parser(list);
    for (CString item; parser.GetNext(item);)
        items.push_back(item);
    return items;
}

TEST(ZKParseStringListTest, SplitsAtTheSeparator) {
    struct Case {
        const WCHAR* list;
        std::vector<CString> items;
    };
    // A separator ends an item and does not start another: "a|" would give one item, "|" gives one
    // empty item, and the empty string gives none.
    const Case cases[] = {
        {u"\u2018|\u2019|\u201C|\u201D|", {u"\u2018", u"\u2019", u"\u201C", u"\u201D"}},
        {u"\u00AB\u00A0|\u00A0\u00BB", {u"\u00AB\u00A0", u"\u00A0\u00BB"}},
        {u"a||b", {u"a", u"", u"b"}},
        {u"|", {u""}},
        {u"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Items(c.list), c.items) << CString(c.list).ToUtf8();
}

TEST(ZKParseStringListTest, ShortListGivesEmptyItemsAfterItsEnd) {
    ZKParseStringList quotes(u"\u2018|\u2019");
    EXPECT_EQ(quotes.GetNext(), CString(u"\u2018"));
    EXPECT_EQ(quotes.GetNext(), CString(u"\u2019"));
    EXPECT_FALSE(quotes.HasMore());
    // Filled beforehand to show that a failing GetNext empties its target.
    CString item(u"stale");
    EXPECT_FALSE(quotes.GetNext(item));
    EXPECT_TRUE(item.IsEmpty());
}

TEST(ZKParseStringListTest, OtherSeparator) {
    ZKParseStringList list(u"x;y", u';');
    EXPECT_EQ(list.GetNext(), CString(u"x"));
    EXPECT_EQ(list.GetNext(), CString(u"y"));
}

} // namespace
} // namespace Platform
