// English ordinals: the suffix rule against ICU's ordinal spell-out for every number from 0 to
// 10,000 in the four English locales, and typed ordinals set in superscript and kept from the
// spell checker.
#include "AutoCorrectTyping.h"

#include "attributes/Delta.h"
#include "autocorrect/AtCorrectOrdinals.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "model/Paragraph.h"

#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <array>
#include <string>

namespace AutocorrectTest {

using namespace Vantri;

namespace {

constexpr LanguageCode::Type c_english = LanguageCode::Type(1033);
constexpr LanguageCode::Type c_french = LanguageCode::Type(1036);

TEST(Ordinals, SuffixesByHand) {
    const struct {
        const char16_t* token;
        bool ordinal;
    } cases[] = {
        {u"1st", true},   {u"2nd", true},    {u"3rd", true},   {u"4th", true},    {u"11th", true},
        {u"12th", true},  {u"13th", true},   {u"21st", true},  {u"101st", true},  {u"111th", true},
        {u"1000th", true}, {u"0th", true},   {u"11st", false}, {u"12nd", false},  {u"2th", false},
        {u"21th", false}, {u"1ST", false},   {u"st", false},   {u"12", false},    {u"", false},
        {u"1st.", false}, {u"x1st", false},
        // Only the last two digits count: no number is too long.
        {u"98765432109876543222nd", true}, {u"98765432109876543212th", true},
    };
    for (const auto& c : cases) {
        for (const LanguageCode::Type language : AtCorrectOrdinals::c_languages)
            EXPECT_EQ(AtCorrectOrdinals::IsOrdinal(c.token, language), c.ordinal) << CString(c.token).ToUtf8() << " " << language;
        EXPECT_FALSE(AtCorrectOrdinals::IsOrdinal(c.token, c_french));
    }
    EXPECT_FALSE(AtCorrectOrdinals::IsOrdinal(u"1st", LanguageCode::Unknown));
}

// ICU writes "1,000th": the suffix is what follows the last digit.
std::u16string IcuSuffix(const icu::RuleBasedNumberFormat& format, int n) {
    icu::UnicodeString text;
    format.format(int32_t(n), text);
    std::u16string out(text.getBuffer(), size_t(text.length()));
    const size_t digits = out.find_last_of(u"0123456789");
    return digits == std::u16string::npos ? std::u16string() : out.substr(digits + 1);
}

TEST(Ordinals, AgreeWithIcuFrom0To10000) {
    const struct {
        const char* country;
        LanguageCode::Type language;
    } locales[] = {{"US", LanguageCode::Type(1033)}, {"GB", LanguageCode::Type(2057)},
                   {"AU", LanguageCode::Type(3081)}, {"CA", LanguageCode::Type(4105)}};
    const std::array<std::u16string, 4> suffixes = {u"st", u"nd", u"rd", u"th"};
    for (const auto& locale : locales) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::RuleBasedNumberFormat format(icu::URBNF_ORDINAL, icu::Locale("en", locale.country), status);
        ASSERT_TRUE(U_SUCCESS(status)) << locale.country;
        int mismatches = 0;
        for (int n = 0; n <= 10000 && mismatches < 5; ++n) {
            const std::u16string icu = IcuSuffix(format, n);
            const std::u16string digits(std::u16string_view(CString::FromUtf8(std::to_string(n)).str()));
            for (const std::u16string& suffix : suffixes) {
                if (AtCorrectOrdinals::IsOrdinal(CString(digits + suffix), locale.language) != (suffix == icu)) {
                    ADD_FAILURE() << locale.country << " " << n << CString(suffix).ToUtf8() << ", ICU: " << CString(icu).ToUtf8();
                    ++mismatches;
                }
            }
        }
    }
}

struct COrdinal {
    const char* name;
    std::u16string_view typed;
    std::u16string_view expected;
    // The glyphs set in superscript and the glyphs kept from the spell checker, as [first, last).
    std::pair<int, int> superscript;
    std::pair<int, int> skipped;
};

class OrdinalsTest : public AutoCorrectTyping {
protected:
    OrdinalsTest() {
        m_engine->AddRule(new AtCorrectOrdinals(m_engine.get()));
        m_engine->Init();
    }
    void Expect(const COrdinal& c, LanguageCode::Type language = c_english) {
        SCOPED_TRACE(c.name);
        TypeIntoEmpty(c.typed, language);
        EXPECT_EQ(Text(), c.expected);
        const CParagraph* paragraph = Paragraph(0);
        for (int glyph = 0; glyph + 1 < paragraph->size(); ++glyph) {
            const CGlyphAtts* atts = paragraph->GetState(glyph).GetAtts();
            const auto in = [glyph](std::pair<int, int> range) { return glyph >= range.first && glyph < range.second; };
            EXPECT_EQ(atts->GetSuperSubType() == SuperSub::Superscript, in(c.superscript)) << "glyph " << glyph;
            EXPECT_EQ(atts->GetSpellStatus() == SpellStatus::Skipped, in(c.skipped)) << "glyph " << glyph;
        }
    }
};

TEST_F(OrdinalsTest, TypedOrdinals) {
    const COrdinal cases[] = {
        {"after a space", u"1st ", u"1st |", {1, 3}, {0, 3}},
        {"after a delimiter", u"22nd,", u"22nd,|", {2, 4}, {0, 4}},
        {"the second word", u"the 113th ", u"the 113th |", {7, 9}, {4, 9}},
        {"a return ends it", u"3rd\n", u"3rd\n|", {1, 3}, {0, 3}},
        {"a wrong suffix", u"11st ", u"11st |", {}, {}},
        {"in capitals", u"1ST ", u"1ST |", {}, {}},
        {"digits only", u"12 ", u"12 |", {}, {}},
        {"a letter first", u"x1st ", u"x1st |", {}, {}},
        {"not yet ended", u"1st", u"1st|", {}, {}},
    };
    for (const COrdinal& c : cases)
        Expect(c);
    EXPECT_EQ(m_engine->GetCommandSessionName(), u"Auto Format");
}

TEST_F(OrdinalsTest, OnlyInEnglish) { Expect({"French", u"1st ", u"1st |", {}, {}}, c_french); }

TEST_F(OrdinalsTest, WithoutSuperscriptsStillKeptFromTheSpellChecker) {
    AutoCorrectCfgOptions::Instance().ReplaceOrdinalsWithSuperScript(false);
    Expect({"option off", u"2nd ", u"2nd |", {}, {0, 3}});
    AutoCorrectCfgOptions::Instance().ReplaceOrdinalsWithSuperScript(true);
}

TEST_F(OrdinalsTest, UndoTakesBackTheFormatting) {
    Expect({"typed", u"3rd ", u"3rd |", {1, 3}, {0, 3}});
    // The superscript and the spell status are two commands.
    ASSERT_TRUE(m_commands.Undo());
    ASSERT_TRUE(m_commands.Undo());
    // A formatting command's undo selects what it formatted: here the suffix.
    EXPECT_EQ(Text(), u"3^rd| ");
    EXPECT_EQ(Paragraph(0)->GetState(1).GetAtts()->GetSuperSubType(), SuperSub::None);
}

} // namespace
} // namespace AutocorrectTest
