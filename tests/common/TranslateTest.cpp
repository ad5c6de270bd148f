/*
 * Tests the name translation with and without a hook. The hook is static, shared by the whole
 * process, so a test that sets one has to put the earlier one back.
 */
#include "common/Translate.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(ZKTranslateTest, WithoutHookNamesStayAndTheAnswerIsFalse) {
    EXPECT_FALSE(ZKTranslate::m_bTranslate);
    // Without a hook the input is copied over whatever the target held, for every kind tried.
    for (const int kind : {1, 2, 3, 11, 16}) {
        CString out(u"stale");
        EXPECT_FALSE(ZKTranslate::Translate(kind, CString(u"Heading 1"), out));
        EXPECT_EQ(out, CString(u"Heading 1"));
    }
}

TEST(ZKTranslateTest, HookTranslatesInPlaceAndFalseKeepsTheInput) {
    const ZKTranslate::Hook previous = ZKTranslate::SetHook([](int kind, const CString& in, CString& out) {
        out = u"scratch";  // a refusing hook may leave rubbish behind
        if (kind != ZKTranslate::FontFaceName)
            return false;
        out = in + u" (translated)";
        return true;
    });
    CString name(u"Arial");
    // The same string is input and output, so the result must not be written over the input too
    // early.
    EXPECT_TRUE(ZKTranslate::Translate(ZKTranslate::FontFaceName, name, name));
    EXPECT_EQ(name, CString(u"Arial (translated)"));
    CString style(u"Normal");
    // The hook has put "scratch" into its output and refused; the name must come through unharmed.
    EXPECT_FALSE(ZKTranslate::Translate(ZKTranslate::StyleName, style, style));
    EXPECT_EQ(style, CString(u"Normal"));
    ZKTranslate::SetHook(previous);

    CString face(u"Arial");
    EXPECT_FALSE(ZKTranslate::Translate(ZKTranslate::FontFaceName, face, face));
    EXPECT_EQ(face, CString(u"Arial"));
}

} // namespace
} // namespace Platform
