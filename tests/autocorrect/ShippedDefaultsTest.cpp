// The English defaults the project installs (data/vantri/autocorrect, written by
// scripts/autocorrect-defaults) read by the engine's own loaders as an installed copy, the way
// `vantri edit --autocorrect` registers them. The expected entries are the script's lists.
#include "autocorrect/AutocorrectFixture.h"

#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/AutoCorrectDataFiles.h"
#include "autocorrect/AutoCorrectReplacementMap.h"

namespace AutocorrectTest {

using namespace Vantri;

namespace {

constexpr auto c_english = LanguageCode::Type(1033);

class ShippedDefaultsTest : public AutocorrectFixture {
protected:
    ShippedDefaultsTest() {
        // The second argument climbs out of the test data folder to the source tree's data/vantri.
        // The relative names registered below can therefore lead to the shipped archives without
        // an install, while m_data stays the test's own folder.
        ZKAppUserFile::Instance().SetFolders(m_data.Path(), {std::string(VANTRI_TEST_DATA) + "/../../data/vantri"});
        AddLanguage(u"English (United States)", 1033);
        RegisterFile(u"English (United States)", AutoCorrectDataFiles::c_replacementsValue,
                     u"autocorrect\\en-replacements.zip");
        RegisterFile(u"English (United States)", AutoCorrectDataFiles::c_abbreviationsValue,
                     u"autocorrect\\en-abbreviations.zip");
        Reload();
    }
    // Loading with no language registered empties both.
    ~ShippedDefaultsTest() override {
        // The dictionary and the map are singletons that outlive the test, so the English entries
        // have to be taken out again. The order matters: the registry is emptied and read again
        // first, because the two loads after it go by the languages registered at that moment.
        ZKAppRegistry::UseMemory();
        Reload();
        AutoCorrectReplacementMap::Instance().LoadDefaultConfiguration();
        AbbreviationsDictionary::Instance().LoadDefaultConfiguration();
    }
};

TEST_F(ShippedDefaultsTest, TheReplacementMapReads) {
    AutoCorrectReplacementMap& map = AutoCorrectReplacementMap::Instance();
    ASSERT_TRUE(map.LoadDefaultConfiguration());
    const AutoCorrectReplacementMap::TextReplacementMap* english = map.GetMainTextReplacementMap(c_english, false);
    // An assertion that ends the test, since the next line dereferences the pointer.
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->size(), 26u);
    const std::pair<const char16_t*, const char16_t*> entries[] = {
        {u"teh", u"the"}, {u"(c)", u"\u00A9"}, {u"<-", u"\u2190"}, {u"dont", u"don't"}, {u"i", u"I"}, {u"alot", u"a lot"}};
    for (const auto& [key, text] : entries) {
        // A fresh object for each entry, so that a text left by the previous key cannot satisfy
        // the checks for this one.
        AtCorrectReplacementText replacement;
        ASSERT_TRUE(map.CheckRepMapSymbol(key, replacement, c_english)) << CString(key).ToUtf8();
        EXPECT_EQ(replacement.GetNormalText(), CString(text));
        EXPECT_TRUE(replacement.IsNormalTextType());
    }
}

TEST_F(ShippedDefaultsTest, TheAbbreviationsRead) {
    AbbreviationsDictionary& dictionary = AbbreviationsDictionary::Instance();
    ASSERT_TRUE(dictionary.LoadDefaultConfiguration());
    ASSERT_NE(dictionary.GetLanguage(c_english), nullptr);
    EXPECT_EQ(dictionary.GetLanguage(c_english)->GetAll().size(), 30u);
    // The list mixes spellings on purpose: capitals throughout (E.G.), a single capital (Mrs.),
    // and the form with a space between its parts (e. g.).
    for (const char16_t* word : {u"e.g.", u"E.G.", u"etc.", u"Mrs.", u"e. g.", u"p.m."})
        EXPECT_TRUE(dictionary.IsAbbreviation(word, c_english)) << CString(word).ToUtf8();
    EXPECT_FALSE(dictionary.IsAbbreviation(u"dog.", c_english));
    // The endings of the parts after a space.
    EXPECT_TRUE(dictionary.IsEndOfAbbreviation(u"g.", c_english));
    EXPECT_TRUE(dictionary.IsEndOfAbbreviation(u"e.", c_english));
    // The word comes back in the capitals of the stored entry: "mrs." goes in and "Mrs." comes
    // out.
    EXPECT_EQ(dictionary.CorrectCase(u"mrs.", c_english, true), CString(u"Mrs."));
}

} // namespace
} // namespace AutocorrectTest
