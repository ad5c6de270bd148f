/*
 * Checks that registering a clipboard format name gives an identifier of at least
 * c_firstRegisteredClipboardFormat, that names differing only in case share one identifier, and
 * that a lookup returns the name as first spelled. Refused names and a full table are both
 * reported as 0. The last test registers the same names from several threads at once and compares
 * the identifiers they got.
 */
#include "win/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Platform;

namespace {

TEST(ClipboardFormatTest, PredefinedFormatsHaveTheirNumbers) {
    EXPECT_EQ(CF_TEXT, 1u);
    EXPECT_EQ(CF_UNICODETEXT, 13u);
    WCHAR name[8] = u"x";
    // A predefined format has no registered name, so the lookup returns 0 and leaves the buffer
    // alone; the x stored beforehand shows that.
    EXPECT_EQ(GetClipboardFormatNameW(CF_UNICODETEXT, name, 8), 0);
    EXPECT_EQ(name[0], u'x');
}

TEST(ClipboardFormatTest, OneNameInAnyCaseIsOneRegisteredFormat) {
    const UINT format = RegisterClipboardFormatW(u"ClipboardTest Rich Format");
    EXPECT_GE(format, c_firstRegisteredClipboardFormat);
    EXPECT_LE(format, 0xFFFFu);
    EXPECT_EQ(RegisterClipboardFormatW(u"clipboardtest rich format"), format);
    EXPECT_EQ(RegisterClipboardFormatW(u"CLIPBOARDTEST RICH FORMAT"), format);
    // Case beyond ASCII folds too.
    EXPECT_EQ(RegisterClipboardFormatW(u"ClipboardTest \u00C4rger"), RegisterClipboardFormatW(u"clipboardtest \u00E4rger"));

    const UINT other = RegisterClipboardFormatW(u"ClipboardTest Rich Format 2");
    EXPECT_GE(other, c_firstRegisteredClipboardFormat);
    EXPECT_NE(other, format);

    // The name as first registered.
    WCHAR name[64];
    // The result does not count the terminator. With room for 6 units, 5 characters are copied and
    // the sixth unit ends the string.
    EXPECT_EQ(GetClipboardFormatNameW(format, name, 64), 25);
    EXPECT_EQ(std::u16string(name), u"ClipboardTest Rich Format");
    EXPECT_EQ(GetClipboardFormatNameW(format, name, 6), 5);
    EXPECT_EQ(std::u16string(name), u"Clipb");
}

TEST(ClipboardFormatTest, NamesThatCannotBeRegisteredGiveZero) {
    EXPECT_EQ(RegisterClipboardFormatW(nullptr), 0u);
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
    // The limit is inclusive: a name of exactly this length registers, and one unit more gives 0.
    const std::u16string longest(std::size_t(c_maxClipboardFormatNameLength), u'L');
    EXPECT_GE(RegisterClipboardFormatW(longest.c_str()), c_firstRegisteredClipboardFormat);
    EXPECT_EQ(RegisterClipboardFormatW((longest + u'L').c_str()), 0u);
}

std::u16string FillName(int i) {
    std::u16string name = u"ClipboardTest Fill ";
    for (const char digit : std::to_string(i))
        name += char16_t(digit);
    return name;
}

// In a child process: the table is the process's.
TEST(ClipboardFormatDeathTest, WhenEveryIdentifierIsTakenNewNamesGiveZero) {
    // The exit code carries the verdict to the parent. A full table must refuse a new name yet
    // still find one registered earlier.
    EXPECT_EXIT(
        {
            UINT last = 0;
            for (int i = 0; i < 0x4000 && last != 0xFFFF; ++i)
                last = RegisterClipboardFormatW(FillName(i).c_str());
            const bool full = last == 0xFFFF && RegisterClipboardFormatW(u"ClipboardTest One Too Many") == 0 &&
                              RegisterClipboardFormatW(u"clipboardtest fill 0") != 0;
            std::exit(full ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ClipboardFormatTest, ThreadsRegisteringTheSameNamesGetTheSameIdentifiers) {
    constexpr int c_threads = 6;
    constexpr int c_names = 40;
    std::vector<std::vector<UINT>> seen(c_threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < c_names; ++i) {
                // Each thread its own mix of cases.
                std::u16string name = u"ClipboardTest Thread Format ";
                name += char16_t(u'a' + i % 26);
                name += char16_t(u'0' + i / 26);
                // For the same i, neighbouring threads differ in parity, so one registers
                // "Clipboard..." and the other "clipboard...".
                if ((i + t) % 2 != 0)
                    name[0] = u'c';
                // No lock is needed, because each thread appends only to its own inner vector.
                seen[t].push_back(RegisterClipboardFormatW(name.c_str()));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < c_threads; ++t)
        EXPECT_EQ(seen[t], seen[0]) << t;
    // Forty different identifiers show that no two names were merged.
    EXPECT_EQ(std::set<UINT>(seen[0].begin(), seen[0].end()).size(), std::size_t(c_names));
}

} // namespace
