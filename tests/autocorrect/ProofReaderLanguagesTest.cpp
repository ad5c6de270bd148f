#include "autocorrect/ProofReaderLanguages.h"

#include "AutocorrectFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace AutocorrectTest;
using namespace Vantri;

using ProofReaderLanguagesTest = AutocorrectFixture;

std::vector<std::u16string> Names(const ProofReaderLanguages& languages) {
    std::vector<std::u16string> names;
    for (const ProofReaderLanguage& language : languages)
        names.push_back(language.GetName().str());
    return names;
}

TEST_F(ProofReaderLanguagesTest, WithoutLanguagesInTheRegistryOnlyNoneIsListed) {
    const ProofReaderLanguages& languages = ProofReaderLanguages::GetInstance();
    ASSERT_EQ(languages.GetSize(), 1);
    EXPECT_EQ(languages[0].GetKey(), u"None");
    EXPECT_EQ(languages[0].GetCode(), LanguageCode::None);
    EXPECT_EQ(languages[0].GetName(), u"None");
    std::vector<LanguageCode::Type> codes;
    languages.GetCodes(codes);
    EXPECT_TRUE(codes.empty());
    CStringArray names;
    languages.GetNames(&names);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], u"None");
}

TEST_F(ProofReaderLanguagesTest, NamesComeFromTheLocaleData) {
    struct Case {
        int code;
        const char16_t* name;
    };
    // CLDR's English names; the special codes from the string table.
    const Case cases[] = {
        {2057, u"English (United Kingdom)"},
        {1031, u"German (Germany)"},
        {0x0C07, u"German (Austria)"},
        {1024, u"Unknown"},
        {0, u"None"},
        {0x1000001, u"German (pre-reform)"},
        // A region the locale data does not have: the primary language, marked unknown.
        {0x7C09, u"English (Unknown)"},
        {0x7C07, u"German (Unknown)"},
        // No language at all.
        {0x00FF, u"Unknown"},
        {0x7CFF, u"Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProofReaderLanguage::GetName(c.code), c.name) << std::hex << c.code;

    EXPECT_EQ(ProofReaderLanguage::GetIsoLangName(2057), u"en");
    EXPECT_EQ(ProofReaderLanguage::GetIsoLangName(1031), u"de");
    EXPECT_EQ(ProofReaderLanguage::GetIsoLangName(1024), u"Unknown");
    EXPECT_EQ(ProofReaderLanguage::GetIsoLangName(0), u"None");
    EXPECT_EQ(ProofReaderLanguage::GetIsoLangName(0x1000001), u"German (pre-reform)");
    EXPECT_EQ(ProofReaderLanguage::GetIsoLangName(0x7C09), u"");
}

TEST_F(ProofReaderLanguagesTest, ALanguageTakesItsCodeFromItsKey) {
    AddLanguage(u"British", 2057);
    AddLanguage(u"Klingon", 0);
    AddLanguage(u"Private", 0x7C09);
    Reload();
    const ProofReaderLanguages& languages = ProofReaderLanguages::GetInstance();
    ASSERT_EQ(languages.GetSize(), 4);

    const ProofReaderLanguage* british = languages.Get(LanguageCode::Type(2057));
    ASSERT_NE(british, nullptr);
    EXPECT_EQ(british->GetKey(), u"British");
    EXPECT_EQ(british->GetName(), u"English (United Kingdom)");
    EXPECT_EQ(british->GetRegKey(), u"Languages\\British");

    // Without "Id" the code is unknown and the key names the language.
    const ProofReaderLanguage* klingon = languages.Get(CString(u"Klingon"));
    ASSERT_NE(klingon, nullptr);
    EXPECT_EQ(klingon->GetCode(), LanguageCode::Unknown);
    EXPECT_EQ(languages.GetCodeByKey(u"Klingon"), LanguageCode::Unknown);
    EXPECT_EQ(languages.GetName(LanguageCode::Type(0x7C09)), u"English (Unknown)");

    // The user's hive has its say over the machine's.
    ASSERT_TRUE(User().Set(u"Languages\\Klingon", u"Id", 1031));
    Reload();
    EXPECT_EQ(ProofReaderLanguages::GetInstance().GetCodeByKey(u"Klingon"), LanguageCode::Type(1031));
    EXPECT_EQ(ProofReaderLanguages::GetInstance().GetName(LanguageCode::Type(1031)), u"German (Germany)");
}

TEST_F(ProofReaderLanguagesTest, LookupsOfWhatIsNotListedAnswerUnknown) {
    AddLanguage(u"British", 2057);
    Reload();
    const ProofReaderLanguages& languages = ProofReaderLanguages::GetInstance();
    EXPECT_EQ(languages.GetShortRegKey(LanguageCode::Type(2057)), u"British");
    EXPECT_EQ(languages.GetShortRegKey(LanguageCode::Type(1031)), u"Unknown");
    EXPECT_EQ(languages.GetCode(u"English (United Kingdom)"), LanguageCode::Type(2057));
    EXPECT_EQ(languages.GetCode(u"Elvish"), LanguageCode::Unknown);
    EXPECT_EQ(languages.GetCodeByKey(u"Elvish"), LanguageCode::Unknown);
    EXPECT_EQ(languages.Get(LanguageCode::Type(1031)), nullptr);
    EXPECT_EQ(languages.Get(CString(u"Elvish")), nullptr);
    // Not listed, the name still comes from the locale data.
    EXPECT_EQ(languages.GetName(LanguageCode::Type(1031)), u"German (Germany)");
}

TEST_F(ProofReaderLanguagesTest, NoneStaysFirstAndEqualNamesKeepTheRegistrysOrder) {
    // Keys in an order that is not the names' order; "Aardvark" and "Basque" sort before "None".
    AddLanguage(u"de-2", 1031);
    AddLanguage(u"Basque", 0);
    AddLanguage(u"en", 2057);
    AddLanguage(u"de-1", 1031);
    AddLanguage(u"Aardvark", 0);
    Reload();
    const ProofReaderLanguages& languages = ProofReaderLanguages::GetInstance();
    EXPECT_EQ(Names(languages), (std::vector<std::u16string>{u"None", u"Aardvark", u"Basque", u"English (United Kingdom)",
                                                             u"German (Germany)", u"German (Germany)"}));
    EXPECT_EQ(languages[4].GetKey(), u"de-2");
    EXPECT_EQ(languages[5].GetKey(), u"de-1");
    std::vector<LanguageCode::Type> codes;
    languages.GetCodes(codes);
    EXPECT_EQ(codes, (std::vector<LanguageCode::Type>{LanguageCode::Unknown, LanguageCode::Unknown, LanguageCode::Type(2057),
                                                      LanguageCode::Type(1031), LanguageCode::Type(1031)}));
    // The first entry of a code answers for it.
    EXPECT_EQ(languages.GetShortRegKey(LanguageCode::Type(1031)), u"de-2");
}

TEST_F(ProofReaderLanguagesTest, ReloadingReadsTheRegistryAgain) {
    ProofReaderLanguages copy = ProofReaderLanguages::GetInstance();
    AddLanguage(u"en", 2057);
    EXPECT_EQ(ProofReaderLanguages::GetInstance().GetSize(), 1);
    Reload();
    EXPECT_EQ(ProofReaderLanguages::GetInstance().GetSize(), 2);
    EXPECT_EQ(copy.GetSize(), 1);
    copy = ProofReaderLanguages::GetInstance();
    EXPECT_EQ(copy.GetSize(), 2);
}

} // namespace
