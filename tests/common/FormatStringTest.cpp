/*
 * Checks that ZKFormatString zero-pads hex numbers, leaves braces, quotes and line ends alone, and
 * takes both a CString and a plain wide literal for %s.
 */
#include "common/FormatString.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(ZKFormatStringTest, FormatsWideStringsAndNumbers) {
    EXPECT_EQ(ZKFormatString(u"{G+%04x}", 0x2Fu), CString(u"{G+002f}"));
    const CString format(u"Font: \"%s\"\r\nFeature: '%s'");
    EXPECT_EQ(ZKFormatString(format, CString(u"Liberation Serif"), u"liga"),
              CString(u"Font: \"Liberation Serif\"\r\nFeature: 'liga'"));
}

} // namespace
} // namespace Platform
