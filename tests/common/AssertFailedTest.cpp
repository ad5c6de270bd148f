/*
 * Checks that Verify hands back its condition and sends a failed one to the installed assert
 * handler, whose answer decides whether the debug break hook runs. Handler and hook are shared
 * settings whose setters return the former value, so a test that replaces one puts the former
 * back. RecordingAssertHandler does this by scope. The default handler's text on standard error is
 * checked as well.
 */
#include "common/AssertFailed.h"

#include "support/RecordingAssertHandler.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(VerifyTest, ReportsTheLiteralSourceWordAndLineAndAnswersTheCondition) {
    struct Case {
        bool condition;
        const char* file;
        int line;
    };
    const Case cases[] = {
        {false, ".\\StyleSheet", 726},
        {false, ".\\GlyphAttsDelta", 894},
        {false, "CmdWithSelection", 78},
        {true, ".\\StyleSheet", 737},
    };
    for (const Case& c : cases) {
        // A new recorder for each case starts counting from zero, so a passing condition can be
        // seen to send no report.
        RecordingAssertHandler handler;
        EXPECT_EQ(Verify(c.condition, c.file, c.line), c.condition) << c.file << ' ' << c.line;
        if (c.condition) {
            EXPECT_EQ(handler.GetCount(), 0u);
        } else {
            const RecordingAssertHandler::Report expected{CString(u"Verify failed"), "Vantri", c.file, c.line};
            EXPECT_EQ(handler.GetReports(), std::vector{expected});
        }
    }
}

TEST(VerifyTest, BreaksIntoTheDebuggerOnlyWhenTheHandlerAsks) {
    int breaks = 0;
    const ZKDebugBreakHook previousHook = ZKSetDebugBreakHook([&] { ++breaks; });
    for (const bool answer : {false, true}) {
        breaks = 0;
        const ZKAssertHandler previous = ZKSetAssertHandler([answer](const WCHAR*, const char*, const char*, int) { return answer; });
        EXPECT_FALSE(Verify(false, ".\\ParaAtts", 621));
        EXPECT_TRUE(Verify(true, ".\\ParaAtts", 621));
        // Only the failed Verify reaches the handler. When it answers true there is one break, not
        // two, because the passing Verify asks nobody.
        EXPECT_EQ(breaks, answer ? 1 : 0);
        ZKSetAssertHandler(previous);
    }
    ZKSetDebugBreakHook(previousHook);
}

// Relies on the default handler being in force, so it would fail if an earlier test left its own
// installed.
TEST(ZKAssertFailedTest, DefaultWritesOneLineAndAnswersFalse) {
    testing::internal::CaptureStderr();
    const bool answer = ZKAssertFailed(u"Problem loading OpenType feature.", "Vantri", "OpenTypeGSubParser", 42);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answer);
    EXPECT_EQ(text, "Vantri OpenTypeGSubParser(42): Problem loading OpenType feature.\n");
}

TEST(RecordingAssertHandlerTest, NestsAndRestoresThePreviousHandler) {
    RecordingAssertHandler outer;
    {
        RecordingAssertHandler inner;
        ZKAssertFailed(u"inner", "Vantri", "Root", 1);
        EXPECT_TRUE(inner.HasReport("Root", 1));
    }
    // The inner recorder is gone by now, so this report must reach the outer one. Its count of one
    // also shows that the inner report was not passed on.
    ZKAssertFailed(u"outer", "Vantri", "Root", 2);
    ASSERT_EQ(outer.GetCount(), 1u);
    EXPECT_EQ(outer.GetReports()[0].message, CString(u"outer"));
}

} // namespace
} // namespace Platform
