/*
 * Checks two code page conversions with opposite attitudes to bad input, and a counted byte
 * buffer. Conversion to bytes returns 0 when a character cannot be represented or does not fit,
 * while conversion to UTF-16 substitutes or cuts and still returns a length. The buffer tests
 * settle who owns the bytes.
 */
#include "kernel/Conversion.h"
#include "kernel/RefRawData.h"
#include "kernel/Ptr.h"
#include "win/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace Kernel;
using namespace Platform;

namespace {

TEST(ConversionTest, FragileConversionRefusesWhatHasNoMapping) {
    char out[3] = {};
    const WCHAR euro = 0x20AC;
    EXPECT_EQ(FragileWideCharToMultiByte(1252, &euro, 1, out, 3), 1);
    EXPECT_EQ(BYTE(out[0]), 0x80);

    const WCHAR cyrillic = 0x0416;  // no 1252 character, where Windows would give '?'
    EXPECT_EQ(FragileWideCharToMultiByte(1252, &cyrillic, 1, out, 3), 0);
    EXPECT_EQ(FragileWideCharToMultiByte(1251, &cyrillic, 1, out, 3), 1);

    const WCHAR kanji = 0x65E5;
    EXPECT_EQ(FragileWideCharToMultiByte(932, &kanji, 1, out, 3), 2);
    // The kanji needs two bytes, so room for one gives 0 instead of half a character. A null
    // buffer of size 0 asks for the length.
    EXPECT_EQ(FragileWideCharToMultiByte(932, &kanji, 1, out, 1), 0);  // does not fit
    EXPECT_EQ(FragileWideCharToMultiByte(932, &kanji, 1, nullptr, 0), 2);

    // Half a surrogate pair has no UTF-8 form. The euro sign takes three bytes there and exactly
    // fills the buffer.
    const WCHAR loneSurrogate = 0xD800;
    EXPECT_EQ(FragileWideCharToMultiByte(CP_UTF8, &loneSurrogate, 1, out, 3), 0);
    EXPECT_EQ(FragileWideCharToMultiByte(CP_UTF8, &euro, 1, out, 3), 3);
    EXPECT_EQ(FragileWideCharToMultiByte(1252, nullptr, 1, out, 3), 0);
}

TEST(ConversionTest, ForcedConversionAlwaysGivesCharacters) {
    WCHAR out[4] = {};
    EXPECT_EQ(ForceMultiByteToWideChar(1252, "\x80", 1, out, 4), 1);
    EXPECT_EQ(out[0], 0x20AC);

    // A lead byte alone does not decode.
    EXPECT_EQ(ForceMultiByteToWideChar(932, "\x88", 1, out, 1), 1);
    EXPECT_EQ(out[0], 0xFFFD);
    EXPECT_EQ(ForceMultiByteToWideChar(932, "\x93\xFA", 2, out, 1), 1);
    EXPECT_EQ(out[0], 0x65E5);

    // Output that does not fit is cut rather than refused.
    EXPECT_EQ(ForceMultiByteToWideChar(1252, "abc", 3, out, 2), 2);
    EXPECT_EQ(out[1], u'b');
    EXPECT_EQ(ForceMultiByteToWideChar(1252, "abc", 3, nullptr, 0), 3);

    // An unknown code page reads as the ANSI code page.
    EXPECT_EQ(ForceMultiByteToWideChar(12345, "\x80", 1, out, 4), 1);
    EXPECT_EQ(out[0], 0x20AC);
    EXPECT_EQ(ForceMultiByteToWideChar(1252, "", 0, out, 4), 0);
}

TEST(RefRawDataTest, CopiesOrTakesOverItsBytes) {
    BYTE source[3] = {1, 2, 3};
    CPtr<RefRawData> copied(new RefRawData(source, 3, true));
    // True asks for a copy, so the later change to source does not show.
    source[0] = 9;
    EXPECT_EQ(copied->GetSize(), 3u);
    EXPECT_EQ(copied->GetData()[0], 1);

    auto* buffer = static_cast<BYTE*>(std::malloc(2));
    buffer[0] = 7;
    buffer[1] = 8;
    // False hands over the malloc block itself, so the test must not free it.
    CPtr<RefRawData> taken(new RefRawData(buffer, 2, false));
    EXPECT_EQ(taken->GetData(), buffer);

    // A null source yields an empty buffer, whatever size is claimed.
    CPtr<RefRawData> empty(new RefRawData(static_cast<const BYTE*>(nullptr), 5));
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->GetData(), nullptr);
}

} // namespace
