/*
 * Checks table-driven conversions between font-specific character codes, Unicode and single-byte
 * characters. The first test goes through the lookup that takes a font face, the second calls the
 * two font tables directly over a whole byte range, and the last covers narrowing to char with a
 * caller-supplied fallback.
 */
#include "base/Types.h"
#include "model/SymbolFontMapping.h"

#include <gtest/gtest.h>

using namespace Vantri;

namespace {

TEST(SymbolFontMappingTest, FontPrivateUseToUnicode) {
    struct Case {
        const WCHAR* face;
        WCHAR ch;
        WCHAR expected;
    };
    // The face name must match exactly: "symbol" and "Symbol " get no table, so 0xF061 with the
    // latter just drops to its low byte, 0x0061. A null face behaves the same way. 0xEFFF and
    // 0xF100 lie just outside 0xF000 to 0xF0FF and come back unchanged.
    const Case cases[] = {
        {u"Symbol", 0xF061, 0x03B1},     {u"Symbol", 0x0061, 0x03B1},     {u"symbol", 0x0061, 0x0061},
        {u"Symbol ", 0xF061, 0x0061},    {u"Wingdings", 0xF04A, 0x263A},  {u"Arial", 0xF04A, 0x004A},
        {nullptr, 0xF041, 0x0041},       {u"Symbol", 0x4E00, 0x4E00},     {u"Wingdings", 0x006A, 0x0026},
        {u"Wingdings", 0x006B, 0x0026},  {u"Symbol", 0x00D2, 0x00AE},     {u"Symbol", 0x00E2, 0x00AE},
        {u"Symbol", 0x0030, 0x0030},     {u"Wingdings", 0x0020, 0x0020},  {u"Symbol", 0x0021, 0x0021},
        {u"Symbol", 0x0022, 0x2200},     {u"Wingdings", 0x0021, 0x270F},  {u"Symbol", 0x00B0, 0x00B0},
        {u"Symbol", 0x00B1, 0x00B1},     {u"Symbol", 0x004E, 0x039D},     {u"Symbol", 0xF0FE, 0x23AD},
        {u"Symbol", 0x00AF, 0x2193},     {u"Wingdings", 0xF08A, 0x2469},  {u"Wingdings", 0x0069, 0x2653},
        {u"Wingdings", 0x0095, 0x277F},  {u"Wingdings", 0xF0FE, 0x2611},  {u"Wingdings", 0x0070, 0x0070},
        {u"Symbol", 0x00FF, 0x00FF},     {u"Symbol", 0xF0FF, 0x00FF},     {u"Symbol", 0xF01F, 0x001F},
        {u"Symbol", 0xEFFF, 0xEFFF},     {u"Symbol", 0xF100, 0xF100},     {u"Arial", 0x00E9, 0x00E9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(FontPrivateUseToUnicode(c.face, c.ch)), int(c.expected))
            << (c.face ? "face given" : "no face") << ", U+" << std::hex << int(c.ch);
    }
}

TEST(SymbolFontMappingTest, TheFontTablesReadTheLowByte) {
    for (WCHAR b = 0; b < 0x100; ++b) {
        EXPECT_EQ(SymbolPrivateUseToUnicode(WCHAR(0xF000 | b)), SymbolPrivateUseToUnicode(b));
        EXPECT_EQ(WingDingsPrivateUseToUnicode(WCHAR(0xF000 | b)), WingDingsPrivateUseToUnicode(b));
    }
    // Codes up to and including the space, 0x20, map to themselves in both tables.
    for (WCHAR b = 0; b < 0x21; ++b) {
        EXPECT_EQ(SymbolPrivateUseToUnicode(b), b);
        EXPECT_EQ(WingDingsPrivateUseToUnicode(b), b);
    }
}

TEST(SymbolFontMappingTest, GetBestAnsiRepresentation) {
    struct Case {
        WCHAR ch;
        char expected;
    };
    // The casts are needed where char is signed, since braces reject narrowing 0xE9. Zero yields
    // zero, not the fallback '?', while 0x00FF does yield it.
    const Case cases[] = {
        {0x00E9, char(0xE9)}, {0x00FE, char(0xFE)}, {0x0000, 0},   {0x0041, 'A'}, {0x00FF, '?'},
        {0x2001, '?'},        {0x2002, ' '},        {0x2009, ' '}, {0x200B, ' '}, {0x200C, '?'},
        {0x2010, '?'},        {0x2011, '-'},        {0x4E00, '?'}, {0xF041, '?'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBestAnsiRepresentation(c.ch, '?'), c.expected) << "U+" << std::hex << int(c.ch);
}

} // namespace
