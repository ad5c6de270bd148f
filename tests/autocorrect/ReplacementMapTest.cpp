#include "autocorrect/AutoCorrectReplacementMap.h"
#include "autocorrect/Reports.h"

#include "common/StoredZip.h"
#include "kernel/ClassProperty.h"
#include "support/RecordingAssertHandler.h"

#include "ArchiveParts.h"
#include "AutocorrectFixture.h"
#include "base/Persist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace AutocorrectTest;
using namespace Vantri;
using Platform::RecordingAssertHandler;

constexpr auto c_british = LanguageCode::Type(2057);
constexpr auto c_german = LanguageCode::Type(1031);

AtCorrectReplacementText Plain(const CString& text) {
    AtCorrectReplacementText replacement;
    replacement.SetText(text, true);
    return replacement;
}

AtCorrectReplacementText Formatted(const std::string& bytes) {
    AtCorrectReplacementText replacement;
    replacement.SetText(AtFormattedText(ULONG(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data())));
    return replacement;
}

std::string BytesOf(const AtCorrectReplacementText& replacement) {
    const AtFormattedText& formatted = replacement.GetFormattedText();
    return formatted.IsEmpty() ? std::string()
                               : std::string(reinterpret_cast<const char*>(formatted.GetBuffer()), formatted.GetSize());
}

class ReplacementMapTest : public AutocorrectFixture {
protected:
    ReplacementMapTest() { Map().FreeAll(); }
    // Loading with no language registered and no general file empties the map and forgets
    // unreadable files.
    ~ReplacementMapTest() override {
        std::filesystem::remove_all(m_data.Path() / "Data");
        ZKAppRegistry::UseMemory();
        Reload();
        Map().LoadDefaultConfiguration();
        Map().SetCurrentLanguage(AutoCorrectReplacementMap::c_defaultLanguage);
    }
    static AutoCorrectReplacementMap& Map() { return AutoCorrectReplacementMap::Instance(); }

    void TwoLanguages() {
        AddLanguage(u"en-GB", 2057);
        AddLanguage(u"de-DE", 1031);
        Reload();
        RegisterFile(u"en-GB", u"AutoCorrect", u"Maps\\en.zip");
        RegisterFile(u"de-DE", u"AutoCorrect", u"Maps\\de.zip");
    }
    // The replacement's plain text under the key, or "(none)".
    static std::u16string Lookup(const CString& key, LanguageCode::Type language) {
        AtCorrectReplacementText replacement;
        return Map().CheckRepMapSymbol(key, replacement, language) ? replacement.GetNormalText().str() : u"(none)";
    }
};

TEST_F(ReplacementMapTest, KeysAreKeptInLowerCase) {
    Map().AddReplaceRepMapSymbol(u"TEh", Plain(u"the"), c_british);
    EXPECT_EQ(Lookup(u"teh", c_british), u"the");
    EXPECT_EQ(Lookup(u"TEH", c_british), u"the");
    Map().AddReplaceRepMapSymbol(u"teh", Plain(u"THE"), c_british);
    EXPECT_EQ(Lookup(u"teh", c_british), u"THE");
    EXPECT_EQ(Map().GetMainTextReplacementMap(c_british, false)->size(), 1u);
    EXPECT_TRUE(Map().RemoveRepMapSymbol(u"Teh", c_british));
    EXPECT_FALSE(Map().RemoveRepMapSymbol(u"teh", c_british));
    EXPECT_FALSE(Map().RemoveRepMapSymbol(u"teh", c_german));
}

TEST_F(ReplacementMapTest, ALookupInALanguageWithoutAMapMakesOne) {
    EXPECT_FALSE(Map().LanguageSupported(c_german));
    EXPECT_EQ(Lookup(u"teh", c_german), u"(none)");
    EXPECT_TRUE(Map().LanguageSupported(c_german));
    EXPECT_TRUE(Map().GetMainTextReplacementMap(c_german, false)->empty());
}

TEST_F(ReplacementMapTest, AnEmptyMapWritesNoListUnlessEveryValueIsAsked) {
    Map().SetCurrentLanguage(c_german);
    Kernel::CClassPropertyNode node(u"document");
    Map().GetProperties(&node);
    EXPECT_EQ(node.GetChildCount(), 0);
    Map().GetMainTextReplacementMap(c_german, true);
    Map().GetProperties(&node);
    EXPECT_EQ(node.GetChildCount(), 0);
    Kernel::CClassPropertyNode all(u"document");
    all.SetWantsAllValues(true);
    Map().GetProperties(&all);
    ASSERT_NE(all.GetChild(u"TextReplacementMap"), nullptr);
    EXPECT_EQ(all.GetChild(u"TextReplacementMap")->GetChildCount(), 0);
}

TEST_F(ReplacementMapTest, ReadingKeepsTheFirstReplacementOfAKeyAndTheKeyAsStored) {
    Kernel::CClassPropertyNode node(u"document");
    IClassProperty* list = node.AddChild(u"TextReplacementMap");
    auto item = [&](const char16_t* key, const char16_t* text, bool withSecond = true) {
        IClassProperty* entry = list->AddChild(u"item");
        if (key != nullptr)
            entry->AddChild(u"first")->AddAttribute(u"value", key);
        if (withSecond)
            entry->AddChild(u"second")->AddAttribute(u"StringText", text);
    };
    item(u"adn", u"and");
    item(u"adn", u"AND");
    item(u"TeH", u"the");
    item(nullptr, u"no key");
    item(u"nosecond", nullptr, false);
    Map().SetCurrentLanguage(c_british);
    Map().SetProperties(&node);
    const auto* map = Map().GetMainTextReplacementMap(c_british, false);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->size(), 2u);
    EXPECT_EQ(Lookup(u"adn", c_british), u"and");
    EXPECT_EQ(map->count(u"TeH"), 1u);
    // A lookup puts its key in lower case, so a key stored otherwise is never found.
    EXPECT_EQ(Lookup(u"TeH", c_british), u"(none)");
}

// Two plain entries and a formatted one, into the general file: no language names a file.
TEST_F(ReplacementMapTest, TheGeneralFileIsTheDocumentWrittenByHand) {
    Map().AddReplaceRepMapSymbol(u"teh", Plain(u"the"), c_british);
    Map().AddReplaceRepMapSymbol(u"adn", Plain(u"and"), c_british);
    Map().AddReplaceRepMapSymbol(u"Sig", Formatted("\x01\x02\xFE"), c_british);
    ASSERT_TRUE(Map().SaveDefaultConfiguration());
    EXPECT_EQ(m_data.Listing(), (std::vector<std::string>{"Data", "Data/AutoCorrect.zip"}));
    EXPECT_EQ(DocumentOf(m_data.Read("Data/AutoCorrect.zip")),
              std::string(c_declaration) +
                  "<document class=\"AutoCorrectReplacementMap\"><TextReplacementMap>"
                  "<item><first value=\"adn\"/><second StringText=\"and\"/></item>"
                  "<item><first value=\"sig\"/><second TextType=\"FormattedText\"><FormattedText Buffer=\"0102fe\"/></second></item>"
                  "<item><first value=\"teh\"/><second StringText=\"the\"/></item>"
                  "</TextReplacementMap></document>");
}

TEST_F(ReplacementMapTest, AStoredArchiveMadeByHandReadsBack) {
    std::string signature(100, '\0');
    for (std::size_t i = 0; i < signature.size(); ++i)
        signature[i] = char(255 - i);
    std::filesystem::create_directories(m_data.Path() / "Data");
    m_data.Write("Data/AutoCorrect.zip",
                 CommonTest::StoredZip(
                     {{"document.xml",
                       std::string(c_declaration) +
                           "<document class=\"AutoCorrectReplacementMap\"><TextReplacementMap>"
                           "<item><first value=\"teh\"/><second StringText=\"the\" SymbolName=\"s\"/></item>"
                           "<item><first value=\"sig\"/><second TextType=\"FormattedNormalText\" StringText=\"Yours\">"
                           "<FormattedText Buffer=\"binary/1.bin\"/></second></item>"
                           "<item><first value=\"short\"/><second TextType=\"FormattedText\"><FormattedText Buffer=\"c0ffee\"/></second></item>"
                           "</TextReplacementMap></document>"},
                      {"binary/1.bin", signature}}));
    ASSERT_TRUE(Map().LoadDefaultConfiguration());
    AtCorrectReplacementText replacement;
    ASSERT_TRUE(Map().CheckRepMapSymbol(u"teh", replacement, c_british));
    EXPECT_EQ(replacement.GetNormalText(), u"the");
    EXPECT_EQ(replacement.GetSymbolName(), u"s");
    EXPECT_TRUE(replacement.IsNormalTextType());
    ASSERT_TRUE(Map().CheckRepMapSymbol(u"sig", replacement, c_british));
    EXPECT_TRUE(replacement.IsFormattedNormalTextType());
    EXPECT_EQ(replacement.GetNormalText(), u"Yours");
    EXPECT_EQ(BytesOf(replacement), signature);
    ASSERT_TRUE(Map().CheckRepMapSymbol(u"short", replacement, c_british));
    EXPECT_EQ(BytesOf(replacement), "\xC0\xFF\xEE");
}

TEST_F(ReplacementMapTest, EachLanguageRoundTripsThroughItsOwnFile) {
    TwoLanguages();
    std::string big(300, 'x');
    big[7] = '\0';
    Map().AddReplaceRepMapSymbol(u"teh", Plain(u"the"), c_british);
    Map().AddReplaceRepMapSymbol(u"sig", Formatted(big), c_british);
    Map().AddReplaceRepMapSymbol(u"dei", Plain(u"die"), c_german);
    ASSERT_TRUE(Map().SaveDefaultConfiguration());
    EXPECT_EQ(m_data.Listing(), (std::vector<std::string>{"Maps", "Maps/de.zip", "Maps/en.zip"}));
    // The large buffer went to a part of its own.
    const auto parts = ArchiveParts(m_data.Read("Maps/en.zip"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].first, "document.xml");
    EXPECT_EQ(parts[1].first, "binary/1.bin");
    EXPECT_EQ(parts[1].second, big);

    Map().AddReplaceRepMapSymbol(u"unsaved", Plain(u"x"), c_german);
    ASSERT_TRUE(Map().LoadDefaultConfiguration());
    EXPECT_EQ(Lookup(u"teh", c_british), u"the");
    EXPECT_EQ(Lookup(u"dei", c_german), u"die");
    EXPECT_EQ(Lookup(u"dei", c_british), u"(none)");
    EXPECT_EQ(Lookup(u"unsaved", c_german), u"(none)");
    AtCorrectReplacementText replacement;
    ASSERT_TRUE(Map().CheckRepMapSymbol(u"sig", replacement, c_british));
    EXPECT_EQ(BytesOf(replacement), big);
    EXPECT_TRUE(replacement.IsFormattedTextType());
}

TEST_F(ReplacementMapTest, ALanguageWhoseFileCannotBeReadIsNotWrittenBack) {
    TwoLanguages();
    Map().AddReplaceRepMapSymbol(u"teh", Plain(u"the"), c_british);
    Map().AddReplaceRepMapSymbol(u"dei", Plain(u"die"), c_german);
    ASSERT_TRUE(Map().SaveDefaultConfiguration());
    const std::string damaged = m_data.Read("Maps/de.zip").substr(0, 50);
    m_data.Write("Maps/de.zip", damaged);

    EXPECT_FALSE(Map().LoadDefaultConfiguration());
    EXPECT_EQ(Lookup(u"teh", c_british), u"the");
    EXPECT_EQ(Lookup(u"dei", c_german), u"(none)");
    Map().AddReplaceRepMapSymbol(u"nciht", Plain(u"nicht"), c_german);
    Map().AddReplaceRepMapSymbol(u"adn", Plain(u"and"), c_british);
    Map().SaveDefaultConfiguration();
    EXPECT_EQ(m_data.Read("Maps/de.zip"), damaged);
    EXPECT_NE(DocumentOf(m_data.Read("Maps/en.zip")).find("adn"), std::string::npos);
}

TEST_F(ReplacementMapTest, ADamagedGeneralFileLeavesTheMapEmptyAndIsNotOverwritten) {
    std::filesystem::create_directories(m_data.Path() / "Data");
    const std::string damaged = CommonTest::StoredZip({{"document.xml", "<document class=\"AutoCorrectReplacementMap\">"}});
    m_data.Write("Data/AutoCorrect.zip", damaged);
    Map().AddReplaceRepMapSymbol(u"teh", Plain(u"the"), c_british);
    EXPECT_FALSE(Map().LoadDefaultConfiguration());
    EXPECT_FALSE(Map().LanguageSupported(c_british));
    Map().AddReplaceRepMapSymbol(u"adn", Plain(u"and"), c_british);
    Map().SaveDefaultConfiguration();
    EXPECT_EQ(m_data.Read("Data/AutoCorrect.zip"), damaged);
}

TEST_F(ReplacementMapTest, AMapMadeOnlyByALookupIsNotWritten) {
    TwoLanguages();
    Map().AddReplaceRepMapSymbol(u"teh", Plain(u"the"), c_british);
    EXPECT_EQ(Lookup(u"dei", c_german), u"(none)");
    ASSERT_TRUE(Map().SaveDefaultConfiguration());
    EXPECT_EQ(m_data.Listing(), (std::vector<std::string>{"Maps", "Maps/en.zip"}));

    // A map the user emptied is written, so that the removal reaches the file.
    ASSERT_TRUE(Map().RemoveRepMapSymbol(u"teh", c_british));
    ASSERT_TRUE(Map().SaveDefaultConfiguration());
    EXPECT_EQ(DocumentOf(m_data.Read("Maps/en.zip")), std::string(c_declaration) + "<document class=\"AutoCorrectReplacementMap\"/>");
}

TEST_F(ReplacementMapTest, ReplacementsWithNoFileToGoToAreReported) {
    TwoLanguages();
    RecordingAssertHandler reports;
    Map().AddReplaceRepMapSymbol(u"teh", Plain(u"the"), c_british);
    // French is no proofing language here, so no file can be named for it.
    Map().AddReplaceRepMapSymbol(u"ecirt", Plain(u"\u00E9crit"), LanguageCode::Type(1036));
    Map().GetMainTextReplacementMap(LanguageCode::Type(1040), true);
    EXPECT_TRUE(Map().SaveDefaultConfiguration());
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(reports.HasReport(c_replacementMapUnsaved));
    EXPECT_EQ(m_data.Listing(), (std::vector<std::string>{"Maps", "Maps/en.zip"}));

    // With no file named at all, the default language's map goes to the general file and the
    // others are reported.
    ZKAppRegistry::UseMemory();
    Reload();
    reports.Clear();
    Map().SaveDefaultConfiguration();
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_TRUE(std::filesystem::exists(m_data.Path() / "Data" / "AutoCorrect.zip"));
}

TEST_F(ReplacementMapTest, TheClassNameAndItsAlias) {
    EXPECT_TRUE(Map().IsValidClassName("AutoCorrectReplacementMap"));
    EXPECT_TRUE(Map().IsValidClassName("AppAutoCorrectCfgOptions"));
    EXPECT_FALSE(Map().IsValidClassName("AbbreviationsDictionary"));
    EXPECT_EQ(Map().GetDefaultFileName().GetPath(), m_data.Wide("Data/AutoCorrect.zip"));
    ASSERT_TRUE(User().Set(u"Directories", u"AutoCorrect", CString(u"/elsewhere/map.zip")));
    EXPECT_EQ(Map().GetDefaultFileName().GetPath(), u"/elsewhere/map.zip");
}

} // namespace
