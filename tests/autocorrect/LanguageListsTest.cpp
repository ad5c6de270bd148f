#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/AutoCorrectReplacementMap.h"
#include "win/ComboBox.h"
#include "win/ListBox.h"

#include "AutocorrectFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantri {
using Platform::DWORD_PTR;
} // namespace Vantri

namespace {

using namespace AutocorrectTest;
using namespace Vantri;

constexpr auto c_british = LanguageCode::Type(2057);
constexpr auto c_german = LanguageCode::Type(1031);
constexpr auto c_american = LanguageCode::Type(1033);

template <class Control>
std::vector<std::u16string> Texts(const Control& control) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < control.GetCount(); ++i) {
        CString text;
        if constexpr (std::is_same_v<Control, CComboBox>)
            control.GetLBText(i, text);
        else
            control.GetText(i, text);
        texts.push_back(text.str());
    }
    return texts;
}

template <class Control>
std::vector<DWORD_PTR> Data(const Control& control) {
    std::vector<DWORD_PTR> data;
    for (int i = 0; i < control.GetCount(); ++i)
        data.push_back(control.GetItemData(i));
    return data;
}

class LanguageListsTest : public AutocorrectFixture {
protected:
    LanguageListsTest() {
        AddLanguage(u"de", 1031);
        AddLanguage(u"en-US", 1033);
        AddLanguage(u"en-GB", 2057);
        Reload();
        Dictionary().FreeAll();
        Map().FreeAll();
    }
    ~LanguageListsTest() override {
        Dictionary().FreeAll();
        Map().FreeAll();
    }
    static AbbreviationsDictionary& Dictionary() { return AbbreviationsDictionary::Instance(); }
    static AutoCorrectReplacementMap& Map() { return AutoCorrectReplacementMap::Instance(); }
};

TEST_F(LanguageListsTest, TheProofingLanguagesFillAListInTheirOrder) {
    CListBox list;
    list.AddString(u"stale");
    EXPECT_EQ(ProofReaderLanguages::GetInstance().PopulateLanguageList(list, c_british), 0);
    EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"English (United Kingdom)", u"English (United States)",
                                                        u"German (Germany)"}));
    EXPECT_EQ(Data(list), (std::vector<DWORD_PTR>{2057, 1033, 1031}));
    EXPECT_EQ(list.GetCurSel(), 0);

    CComboBox box;
    EXPECT_EQ(ProofReaderLanguages::GetInstance().PopulateLanguageList(box, c_german), 2);
    EXPECT_EQ(box.GetCurSel(), 2);
    // A code that is not listed selects nothing.
    EXPECT_EQ(ProofReaderLanguages::GetInstance().PopulateLanguageList(box, LanguageCode::Type(1036)), -1);
    EXPECT_EQ(box.GetCurSel(), -1);
    EXPECT_EQ(box.GetCount(), 3);
}

TEST_F(LanguageListsTest, TheDictionaryListsOnlyLanguagesThatHaveAList) {
    Dictionary().AddAbbreviation(u"z. B.", c_german);
    Dictionary().AddAbbreviation(u"Mr.", c_british);
    Dictionary().AddAbbreviation(u"etc.", c_british);
    CComboBox box;
    EXPECT_EQ(Dictionary().PopulateLanguageList(box), 0);
    EXPECT_EQ(Texts(box), (std::vector<std::u16string>{u"English (United Kingdom)", u"German (Germany)"}));
    EXPECT_EQ(Data(box), (std::vector<DWORD_PTR>{2057, 1031}));
    Dictionary().SetDefaultLanguage(c_american);
    EXPECT_EQ(Dictionary().PopulateLanguageList(box), -1);
    Dictionary().SetDefaultLanguage(AbbreviationsDictionary::c_defaultLanguage);

    CListBox list;
    Dictionary().PopulateList(list, c_british);
    EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"etc.", u"Mr."}));
    // Filling a list for a language without one makes it, empty.
    Dictionary().PopulateList(list, c_american);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_NE(Dictionary().GetLanguage(c_american, false), nullptr);
}

TEST_F(LanguageListsTest, TheReplacementListOwnsACopyOfEachPlainText) {
    AtCorrectReplacementText the;
    the.SetText(u"the", true);
    AtCorrectReplacementText formatted;
    formatted.SetText(AtFormattedText(1, reinterpret_cast<const BYTE*>("x")));
    Map().AddReplaceRepMapSymbol(u"teh", the, c_british);
    Map().AddReplaceRepMapSymbol(u"adn", formatted, c_british);
    CListBox list;
    Map().PopulateReplacementList(c_british, list);
    EXPECT_EQ(Texts(list), (std::vector<std::u16string>{u"adn", u"teh"}));
    ASSERT_NE(list.GetItemObject<CString>(1), nullptr);
    EXPECT_EQ(*list.GetItemObject<CString>(1), u"the");
    EXPECT_EQ(list.GetItemData(1), DWORD_PTR(list.GetItemObject<CString>(1)));
    EXPECT_EQ(*list.GetItemObject<CString>(0), u"");
    // Filling again lets the old copies go with their items.
    Map().PopulateReplacementList(c_german, list);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(Map().LanguageSupported(c_german));

    CComboBox box;
    EXPECT_EQ(Map().PopulateLanguageList(box), 0);
    EXPECT_EQ(Texts(box), (std::vector<std::u16string>{u"English (United Kingdom)", u"German (Germany)"}));
}

TEST_F(LanguageListsTest, AMapOrListMadeByAListFillIsNotWritten) {
    RegisterFile(u"de", u"AutoCorrect", u"de-map.zip");
    RegisterFile(u"de", u"Abbreviations", u"de-abbr.zip");
    CListBox list;
    Map().PopulateReplacementList(c_german, list);
    Dictionary().PopulateList(list, c_german);
    Map().SaveDefaultConfiguration();
    Dictionary().SaveDefaultConfiguration();
    EXPECT_TRUE(m_data.Listing().empty());
}

} // namespace
