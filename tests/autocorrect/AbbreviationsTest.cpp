#include "autocorrect/Abbreviations.h"
#include "autocorrect/AbbreviationsDictionary.h"

#include "common/StoredZip.h"
#include "kernel/ClassProperty.h"

#include "ArchiveParts.h"
#include "AutocorrectFixture.h"
#include "base/Persist.h"

#include <gtest/gtest.h>

namespace {

using namespace AutocorrectTest;
using namespace Vantri;

constexpr auto c_british = LanguageCode::Type(2057);
constexpr auto c_german = LanguageCode::Type(1031);

class AbbreviationsTest : public AutocorrectFixture {
protected:
    AbbreviationsTest() { Dictionary().FreeAll(); }
    // Loading with no language registered empties the dictionary and forgets unreadable files.
    ~AbbreviationsTest() override {
        ZKAppRegistry::UseMemory();
        Reload();
        Dictionary().LoadDefaultConfiguration();
        Dictionary().SetCurrentLanguage(LanguageCode::None);
    }
    static AbbreviationsDictionary& Dictionary() { return AbbreviationsDictionary::Instance(); }

    // Both languages known, each with a file of its own.
    void TwoLanguages() {
        AddLanguage(u"en-GB", 2057);
        AddLanguage(u"de-DE", 1031);
        Reload();
        RegisterFile(u"en-GB", u"Abbreviations", u"Lists\\abbr-en.zip");
        RegisterFile(u"de-DE", u"Abbreviations", u"Lists\\abbr-de.zip");
    }
};

TEST_F(AbbreviationsTest, LookupsIgnoreCaseAndAnswerTheStoredSpelling) {
    Abbreviations list(c_british);
    list.Add(u"Mr.");
    list.Add(u"MR.");
    EXPECT_TRUE(list.Contains(u"mr."));
    EXPECT_TRUE(list.Contains(u"MR."));
    EXPECT_EQ(list.CorrectCase(u"mR."), u"Mr.");
    EXPECT_EQ(list.CorrectCase(u"Mrs."), u"Mrs.");
    EXPECT_EQ(list.GetAll().size(), 1u);
    // Removing under another case finds the entry: the keys are in lower case.
    list.Remove(u"mR.");
    EXPECT_TRUE(list.IsEmpty());
    // Beyond ASCII the locale's mapping is used.
    list.Add(u"\u00C4rztl.");
    EXPECT_TRUE(list.Contains(u"\u00E4RZTL."));
}

TEST_F(AbbreviationsTest, TheEndingsOfAMultiPartAbbreviationComeWithReading) {
    Abbreviations list(c_british);
    list.Add(u"e. g.");
    list.Add(u"i. e. s. t.");
    EXPECT_TRUE(list.Contains(u"E. G."));
    EXPECT_FALSE(list.EndingWith(u"g."));
    Kernel::CClassPropertyNode node(u"document");
    list.GetProperties(&node);
    Abbreviations read;
    read.SetProperties(&node);
    for (const char16_t* ending : {u"g.", u"G.", u"e. s. t.", u"s. t.", u"t."})
        EXPECT_TRUE(read.EndingWith(ending)) << CString(ending).ToUtf8();
    EXPECT_FALSE(read.EndingWith(u"e. g."));
    EXPECT_EQ(read.GetLanguage(), c_british);
    list.GenerateEndingWith();
    EXPECT_TRUE(list.EndingWith(u"g."));
}

TEST_F(AbbreviationsTest, AReadSpellingReplacesOneOfTheSameLowerCaseForm) {
    Kernel::CClassPropertyNode node(u"document");
    IClassProperty* items = node.AddChild(u"Abbreviations");
    for (const char16_t* spelling : {u"etc.", u"ETC.", u"", u"approx."})
        items->AddChild(u"item")->AddAttribute(u"value", spelling);
    node.AddAttribute(u"Language", u"1031");
    Abbreviations list(c_british);
    list.Add(u"Etc.");
    list.SetProperties(&node);
    EXPECT_EQ(list.CorrectCase(u"etc."), u"ETC.");
    EXPECT_EQ(list.GetAll().size(), 2u);
    EXPECT_FALSE(list.Contains(u""));
    EXPECT_EQ(list.GetLanguage(), c_german);
}

TEST_F(AbbreviationsTest, TheDictionaryAnswersPerLanguage) {
    EXPECT_TRUE(Dictionary().AddAbbreviation(u"Mr.", c_british));
    EXPECT_FALSE(Dictionary().AddAbbreviation(u"mr.", c_british));
    EXPECT_TRUE(Dictionary().IsAbbreviation(u"MR.", c_british));
    EXPECT_FALSE(Dictionary().IsAbbreviation(u"Mr.", c_german));
    EXPECT_EQ(Dictionary().GetLanguage(c_german, false), nullptr);

    EXPECT_EQ(Dictionary().CorrectCase(u"mr.", c_british, false), u"Mr.");
    EXPECT_EQ(Dictionary().CorrectCase(u"word", c_british, false), u"word");
    EXPECT_EQ(Dictionary().CorrectCase(u"word", c_british, true), u"Word");
    EXPECT_EQ(Dictionary().CorrectCase(u"\u00E9t\u00E9", c_british, true), u"\u00C9t\u00E9");
    // Without a list the word stays as it is, raised or not.
    EXPECT_EQ(Dictionary().CorrectCase(u"word", c_german, true), u"word");

    EXPECT_TRUE(Dictionary().RemoveAbbreviation(u"mR.", c_british));
    EXPECT_FALSE(Dictionary().RemoveAbbreviation(u"Mr.", c_british));
    EXPECT_FALSE(Dictionary().RemoveAbbreviation(u"Mr.", c_german));
    EXPECT_EQ(Dictionary().GetDefaultLanguage(), c_british);
    EXPECT_TRUE(Dictionary().IsValidClassName("AppAbbreviationsDictionary"));
    EXPECT_TRUE(Dictionary().IsValidClassName("AbbreviationsDictionary"));
    EXPECT_FALSE(Dictionary().IsValidClassName("AutoCorrectReplacementMap"));
}

TEST_F(AbbreviationsTest, TheFileOfALanguageIsTheDocumentWrittenByHand) {
    TwoLanguages();
    Dictionary().AddAbbreviation(u"Mr.", c_british);
    Dictionary().AddAbbreviation(u"e.g.", c_british);
    Dictionary().AddAbbreviation(u"a & b", c_british);
    ASSERT_TRUE(Dictionary().SaveDefaultConfiguration());
    EXPECT_EQ(m_data.Listing(), (std::vector<std::string>{"Lists", "Lists/abbr-en.zip"}));
    // Items in the order of the lower-case forms: "a & b" < "e.g." < "mr.".
    EXPECT_EQ(DocumentOf(m_data.Read("Lists/abbr-en.zip")),
              std::string(c_declaration) +
                  "<document class=\"AbbreviationsDictionary\" Language=\"2057\"><Abbreviations>"
                  "<item value=\"a &amp; b\"/><item value=\"e.g.\"/><item value=\"Mr.\"/>"
                  "</Abbreviations></document>");
}

TEST_F(AbbreviationsTest, EachLanguageRoundTripsThroughItsOwnFile) {
    TwoLanguages();
    Dictionary().AddAbbreviation(u"Mr.", c_british);
    Dictionary().AddAbbreviation(u"e. g.", c_british);
    Dictionary().AddAbbreviation(u"z. B.", c_german);
    Dictionary().AddAbbreviation(u"usw.", c_german);
    ASSERT_TRUE(Dictionary().SaveDefaultConfiguration());

    Dictionary().AddAbbreviation(u"unsaved.", c_british);
    ASSERT_TRUE(Dictionary().LoadDefaultConfiguration());
    EXPECT_FALSE(Dictionary().IsAbbreviation(u"unsaved.", c_british));
    ASSERT_NE(Dictionary().GetLanguage(c_british, false), nullptr);
    ASSERT_NE(Dictionary().GetLanguage(c_german, false), nullptr);
    EXPECT_EQ(Dictionary().GetLanguage(c_british, false)->GetAll().size(), 2u);
    EXPECT_EQ(Dictionary().GetLanguage(c_german, false)->GetAll().size(), 2u);
    EXPECT_TRUE(Dictionary().IsAbbreviation(u"Z. b.", c_german));
    EXPECT_TRUE(Dictionary().IsEndOfAbbreviation(u"b.", c_german));
    EXPECT_TRUE(Dictionary().IsEndOfAbbreviation(u"g.", c_british));
    EXPECT_FALSE(Dictionary().IsAbbreviation(u"z. B.", c_british));
}

TEST_F(AbbreviationsTest, AStoredAliasOfTheClassIsRead) {
    TwoLanguages();
    std::filesystem::create_directories(m_data.Path() / "Lists");
    m_data.Write("Lists/abbr-en.zip",
                 CommonTest::StoredZip({{"document.xml", "<document class=\"AppAbbreviationsDictionary\" Language=\"2057\">"
                                                         "<Abbreviations><item value=\"Dr.\"/></Abbreviations></document>"}}));
    ASSERT_TRUE(Dictionary().LoadDefaultConfiguration());
    EXPECT_TRUE(Dictionary().IsAbbreviation(u"dr.", c_british));
}

TEST_F(AbbreviationsTest, ALanguageWhoseFileCannotBeReadIsNotWrittenBack) {
    TwoLanguages();
    Dictionary().AddAbbreviation(u"z. B.", c_german);
    Dictionary().AddAbbreviation(u"Mr.", c_british);
    ASSERT_TRUE(Dictionary().SaveDefaultConfiguration());
    const std::string damaged = m_data.Read("Lists/abbr-en.zip").substr(0, 30);
    m_data.Write("Lists/abbr-en.zip", damaged);

    EXPECT_FALSE(Dictionary().LoadDefaultConfiguration());
    EXPECT_FALSE(Dictionary().IsAbbreviation(u"Mr.", c_british));
    EXPECT_TRUE(Dictionary().IsAbbreviation(u"z. B.", c_german));
    Dictionary().AddAbbreviation(u"Dr.", c_british);
    Dictionary().AddAbbreviation(u"usw.", c_german);
    Dictionary().SaveDefaultConfiguration();
    EXPECT_EQ(m_data.Read("Lists/abbr-en.zip"), damaged);
    EXPECT_NE(DocumentOf(m_data.Read("Lists/abbr-de.zip")).find("usw."), std::string::npos);
}

TEST_F(AbbreviationsTest, AListMadeOnlyByALookupIsNotWritten) {
    TwoLanguages();
    Dictionary().AddAbbreviation(u"z. B.", c_german);
    ASSERT_TRUE(Dictionary().SaveDefaultConfiguration());
    EXPECT_NE(Dictionary().GetLanguage(c_british, true), nullptr);
    ASSERT_TRUE(Dictionary().SaveDefaultConfiguration());
    EXPECT_EQ(m_data.Listing(), (std::vector<std::string>{"Lists", "Lists/abbr-de.zip"}));

    // A list the user emptied is written: the removal must reach the file.
    Dictionary().RemoveAbbreviation(u"z. B.", c_german);
    ASSERT_TRUE(Dictionary().SaveDefaultConfiguration());
    EXPECT_EQ(DocumentOf(m_data.Read("Lists/abbr-de.zip")),
              std::string(c_declaration) + "<document class=\"AbbreviationsDictionary\" Language=\"1031\"><Abbreviations/></document>");
}

TEST_F(AbbreviationsTest, NothingIsReadOrWrittenWithoutARegisteredFile) {
    AddLanguage(u"en-GB", 2057);
    Reload();
    Dictionary().AddAbbreviation(u"Mr.", c_british);
    // Neither a language that is no proofing language nor one without a file name is written.
    Dictionary().AddAbbreviation(u"z. B.", c_german);
    EXPECT_TRUE(Dictionary().SaveDefaultConfiguration());
    EXPECT_TRUE(m_data.Listing().empty());
    // A missing file leaves the language without a list.
    RegisterFile(u"en-GB", u"Abbreviations", u"missing.zip");
    EXPECT_TRUE(Dictionary().LoadDefaultConfiguration());
    EXPECT_EQ(Dictionary().GetLanguage(c_british, false), nullptr);
    EXPECT_EQ(Dictionary().GetDefaultFileName().GetPath(), m_data.Wide("Data/Abbreviations.zip"));
}

} // namespace
