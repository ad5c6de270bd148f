/*
 * Checks how CVantriException builds its text and hands it out: copied into a caller's buffer
 * under a length limit, expanded from a format with one insert, and read back through its base
 * class after a throw. The cases share no state. Several take their text from resource strings, so
 * the expected texts depend on those strings as well.
 */
#include "model/VantriException.h"
#include "resources/ResourceModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

using namespace Vantri;

namespace {

TEST(VantriExceptionTest, TheMessageIsCutToTheBufferAndTerminated) {
    const CVantriException e(LoadResourceString(32));
    ASSERT_EQ(e.GetErrorText(), CString(u"That format is no longer available"));
    // Two characters longer than the length passed below, so the fill shows where writing stopped.
    WCHAR buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), u'!');
    UINT helpContext = 7;
    EXPECT_TRUE(e.GetErrorMessage(buffer, 10, &helpContext));
    // A length of 10 counts the terminator: nine characters fit, and index 10 keeps its fill.
    EXPECT_EQ(std::u16string(buffer), u"That form");
    EXPECT_EQ(buffer[10], u'!');
    EXPECT_EQ(helpContext, 0u);

    WCHAR whole[64];
    EXPECT_TRUE(e.GetErrorMessage(whole, 64));
    EXPECT_EQ(std::u16string(whole), u"That format is no longer available");
}

TEST(VantriExceptionTest, WithoutRoomNothingIsWritten) {
    const CVantriException e(CString(u"message"));
    WCHAR buffer[4] = {u'!', u'!', u'!', u'!'};
    EXPECT_FALSE(e.GetErrorMessage(buffer, 0));
    EXPECT_EQ(buffer[0], u'!');
    EXPECT_FALSE(e.GetErrorMessage(nullptr, 4));
    // An empty message is still a message.
    const CVantriException empty{CString()};
    EXPECT_TRUE(empty.GetErrorMessage(buffer, 4));
    EXPECT_EQ(buffer[0], u'\0');
}

TEST(VantriExceptionTest, TheFormattingFormReplacesItsInsert) {
    const CString format = LoadResourceString(35);
    EXPECT_EQ(CVantriException(format, u"fonttbl").GetErrorText(), CString(u"RTF Import: Bad Hex Digit in fonttbl"));
    // A null insert is spelled out as a marker, not dropped.
    EXPECT_EQ(CVantriException(format, nullptr).GetErrorText(), CString(u"RTF Import: Bad Hex Digit in <NULL>"));
}

TEST(VantriExceptionTest, TheHostCatchesItAsAnEngineException) {
    try {
        // String 34 is the format, string 33 its insert.
        throw CVantriException(LoadResourceString(34), LoadResourceString(33));
    } catch (const CException& e) {
        EXPECT_STREQ(e.GetRuntimeClass()->m_lpszClassName, "CVantriException");
        EXPECT_TRUE(e.IsKindOf(RuntimeClassOf<CException>()));
        EXPECT_FALSE(e.GetRuntimeClass()->IsSerializable());
        EXPECT_EQ(e.GetRuntimeClass()->CreateObject(), nullptr);
        EXPECT_EQ(e.GetErrorText(), CString(u"RTF Import: Underflow in <Unknown>"));
        EXPECT_STREQ(e.what(), "RTF Import: Underflow in <Unknown>");
        return;
    }
    ADD_FAILURE() << "not caught";
}

} // namespace
