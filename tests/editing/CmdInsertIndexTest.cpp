// The index built by hand: index-entry glyphs in the fixed face over two numbered client columns
// (pages 3 and 12) and the overflow column, collected, sorted, grouped and written as styled
// paragraphs at the end of the text by the insert-index command, then undone and redone.
#include "PagedTextFixture.h"

#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "editing/CmdInsertIndex.h"
#include "editing/Reports.h"
#include "model/glyphs/GlyphIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EditingTest {
namespace {

using namespace Vantri;

struct CIndexMark {
    const char16_t* main;
    const char16_t* sub = u"";
    const char16_t* ref = u"";
    bool bold = false;
    bool italic = false;
};

// One paragraph of text: a letter and the index glyphs after it.
struct CParagraphSpec {
    char16_t letter;
    std::vector<CIndexMark> marks;
};

// Each paragraph below fits one line of the 200 × 100 columns, which hold five lines each.
const std::vector<CParagraphSpec> c_document = {
    // column 0, page 3
    {u'a', {{u"apple", u"", u"", true}}},
    {u'b', {{u"banana"}, {u"fruit", u"pear"}}},
    {u'c', {{u"apple"}}},
    {u'd', {{u"fruit", u"apple", u"", false, true}}},
    {u'e', {{u"Zebra", u"", u"see Horse"}}},
    // column 1, page 12
    {u'f', {{u"apple"}}},
    {u'g', {{u"\u00C9clair"}}},
    {u'h', {{u"fruit", u"pear"}}},
    {u'i', {}},
    {u'j', {}},
    // the overflow column
    {u'k', {{u"banana"}}},
};

class InsertIndexFixture : public PagedTextFixture {
protected:
    InsertIndexFixture() {
        CGlyphString text;
        for (std::size_t p = 0; p < c_document.size(); ++p) {
            if (p > 0)
                text.Add(u'\n');
            text.Add(c_document[p].letter);
            for (const CIndexMark& mark : c_document[p].marks) {
                const Kernel::CPtr<CGlyph> glyph(new CGlyphIndex(mark.main, mark.sub, mark.ref, mark.bold, mark.italic));
                text.Add(glyph.get());
            }
        }
        SetPagedText(text);
    }

    Kernel::CPtr<CIndexAtts> Styled() {
        Kernel::CPtr<CIndexAtts> atts(new CIndexAtts());
        atts->SetTitle(CGlyphString(u"Index"));
        atts->SetStyleName(IndexStyle::Title, u"Index Title");
        atts->SetStyleName(IndexStyle::Separator, u"Index Letter");
        atts->SetStyleName(IndexStyle::MainEntry, u"Index 1");
        atts->SetStyleName(IndexStyle::SubEntry, u"Index 2");
        atts->SetLeader(TabLeader::Character, u'.');
        return atts;
    }
};

std::vector<std::u16string> Pages(const CIndexAtts::Entries& entries) {
    std::vector<std::u16string> pages;
    for (const CIndexAtts::CEntry& entry : entries)
        pages.push_back(std::u16string(entry.glyph->GetMainEntry().view()) + u":" +
                        std::u16string(entry.glyph->GetSubEntry().view()) + u"@" + Utf16(std::to_string(entry.page)) +
                        u"=" + std::u16string(entry.pageText.AsCString().view()));
    return pages;
}

TEST_F(InsertIndexFixture, CollectsNumberedColumnsInLayoutOrder) {
    CIndexAtts::Entries entries;
    Styled()->GetEntries(entries, m_root.get(), 4);
    ASSERT_GT(m_layout->overflow_size(), 0);
    // Nine of the ten: the overflow column's banana has no page.
    EXPECT_EQ(Pages(entries), (std::vector<std::u16string>{
                                  u"apple:@3=3", u"banana:@3=3", u"fruit:pear@3=3", u"apple:@3=3", u"fruit:apple@3=3",
                                  u"Zebra:@0=see Horse", u"apple:@12=12", u"\u00C9clair:@12=12", u"fruit:pear@12=12"}));
    for (const CIndexAtts::CEntry& entry : entries)
        EXPECT_EQ(entry.order, 4);
    // Appended, never emptied first.
    Styled()->GetEntries(entries, m_root.get(), 5);
    EXPECT_EQ(entries.size(), 18u);
}

TEST_F(InsertIndexFixture, ATemporaryObjectGivesNoEntries) {
    m_vantri->SetIsTemporary(true);
    CIndexAtts::Entries entries;
    Styled()->GetEntries(entries, m_root.get(), 0);
    EXPECT_TRUE(entries.empty());
    m_vantri->SetIsTemporary(false);
}

TEST_F(InsertIndexFixture, SortsWithoutCaseThenOrderPageAndPageText) {
    CIndexAtts::Entries entries;
    Styled()->GetEntries(entries, m_root.get(), 0);
    CIndexAtts::Sort(entries);
    // É folds to é (U+00E9), which follows z by the ordinal.
    EXPECT_EQ(Pages(entries), (std::vector<std::u16string>{
                                  u"apple:@3=3", u"apple:@3=3", u"apple:@12=12", u"banana:@3=3", u"fruit:apple@3=3",
                                  u"fruit:pear@3=3", u"fruit:pear@12=12", u"Zebra:@0=see Horse",
                                  u"\u00C9clair:@12=12"}));
    EXPECT_TRUE(entries[0].glyph->IsBold()) << "stable: the bold apple was collected first";
}

// Worked by hand from the sorted list: the title; a letter before each change of first letter;
// apple's duplicate page 3 printed once; fruit once as a heading over its two sub entries; the
// reference text in place of a page.
const std::vector<std::u16string> c_styledIndex = {
    u"Index|Index Title",
    u"A|Index Letter",
    u"apple> 3, 12|Index 1",
    u"B|Index Letter",
    u"banana> 3|Index 1",
    u"F|Index Letter",
    u"fruit|Index 1",
    u"apple> 3|Index 2",
    u"pear> 3, 12|Index 2",
    u"Z|Index Letter",
    u"Zebra> see Horse|Index 1",
    u"\u00C9|Index Letter",
    u"\u00C9clair> 12|Index 1",
};

TEST_F(InsertIndexFixture, BuildsTheIndexGlyphByGlyph) {
    CaretAtEnd();
    ASSERT_TRUE(Run(new CCmdInsertIndex(Styled().get(), nullptr)));
    EXPECT_EQ(BuiltParagraphs(), c_styledIndex);

    // Every index paragraph has the right tab at the largest position with the leader.
    for (int p = m_firstBuilt; p < BuiltEnd(); ++p) {
        const CTabStops& stops = Paragraph(p)->GetAtts()->GetTabStops();
        ASSERT_EQ(stops.size(), 1) << p;
        EXPECT_EQ(stops[0].GetPosition(), 0x7FFFFFFF);
        EXPECT_EQ(stops[0].GetType(), Tab::Right);
        EXPECT_EQ(stops[0].GetLeader(), TabLeader::Character);
        EXPECT_EQ(stops[0].GetLeaderChar(), u'.');
    }
    // apple> 3, 12: the 3 of the bold reference weighs 700, the 12 400; "apple> 3" under fruit
    // is italic.
    const CParagraph* apple = Paragraph(m_firstBuilt + 2);
    EXPECT_EQ(apple->GetState(7).GetAtts()->Get(GlyphInt::Weight), 700);
    EXPECT_EQ(apple->GetState(10).GetAtts()->Get(GlyphInt::Weight), 400);
    EXPECT_EQ(apple->GetState(0).GetAtts()->Get(GlyphInt::Weight), 400);
    const CParagraph* subApple = Paragraph(m_firstBuilt + 7);
    EXPECT_TRUE(subApple->GetState(7).GetAtts()->Get(GlyphBool::IsItalic));
    EXPECT_FALSE(subApple->GetState(5).GetAtts()->Get(GlyphBool::IsItalic));
}

TEST_F(InsertIndexFixture, CreatesMissingStylesOnTheirBasesInOrder) {
    CStyleSheet* sheet = m_root->GetStyleSheet();
    const int before = sheet->size();
    CaretAtEnd();
    ASSERT_TRUE(Run(new CCmdInsertIndex(Styled().get(), nullptr)));
    ASSERT_EQ(sheet->size(), before + 4);
    const CString normal = sheet->GetDefaultParaName();
    const std::pair<const char16_t*, CString> bases[] = {
        {u"Index Title", normal}, {u"Index Letter", u"Index Title"}, {u"Index 1", normal}, {u"Index 2", u"Index 1"}};
    for (const auto& [name, base] : bases) {
        const auto style = sheet->Find(name);
        ASSERT_NE(style, sheet->end()) << CString(name).ToUtf8();
        EXPECT_EQ((*style)->GetBaseName(), base) << CString(name).ToUtf8();
    }
}

TEST_F(InsertIndexFixture, EnsureStyleCreatesTheBaseFirstAndEndsACycle) {
    CStyleSheet* sheet = m_root->GetStyleSheet();
    const CString normal = sheet->GetDefaultParaName();
    // The sub entry is based on the main entry, which is the separator, based on the title, which
    // is the sub entry: the chain comes back to where it began.
    Kernel::CPtr<CIndexAtts> atts(new CIndexAtts());
    atts->SetStyleName(IndexStyle::Title, u"Y");
    atts->SetStyleName(IndexStyle::Separator, u"X");
    atts->SetStyleName(IndexStyle::MainEntry, u"X");
    atts->SetStyleName(IndexStyle::SubEntry, u"Y");
    CaretAtEnd();
    CIndexAtts::Entries entries(1);
    entries[0].glyph = new CGlyphIndex(u"fig", u"tree", u"", false, false);
    entries[0].pageText = CGlyphString(u"1");
    ASSERT_TRUE(Run(new CCmdInsertIndex(atts.get(), &entries)));
    const auto x = sheet->Find(u"X");
    const auto y = sheet->Find(u"Y");
    ASSERT_NE(x, sheet->end());
    ASSERT_NE(y, sheet->end());
    EXPECT_EQ((*x)->GetBaseName(), CString(u"Y"));
    EXPECT_EQ((*y)->GetBaseName(), normal);
    EXPECT_EQ(BuiltParagraphs(), (std::vector<std::u16string>{u"F|X", u"fig|X", u"tree> 1|Y"}));
}

TEST_F(InsertIndexFixture, VariantsWithoutRightAlignSeparatorsOrTitle) {
    struct Case {
        const char* name;
        bool rightAlign;
        bool separators;
        bool title;
        std::vector<std::u16string> first;
    };
    const Case cases[] = {
        {"comma before the numbers", false, true, true,
         {u"Index|Index Title", u"A|Index Letter", u"apple, 3, 12|Index 1"}},
        {"no separators", true, false, true, {u"Index|Index Title", u"apple> 3, 12|Index 1", u"banana> 3|Index 1"}},
        {"no title", true, true, false, {u"A|Index Letter", u"apple> 3, 12|Index 1", u"B|Index Letter"}},
    };
    for (const Case& c : cases) {
        auto atts = Styled();
        atts->SetIsRightAlignNumbers(c.rightAlign);
        atts->SetIsDisplaySeparators(c.separators);
        if (!c.title)
            atts->SetTitle(CGlyphString());
        CaretAtEnd();
        ASSERT_TRUE(Run(new CCmdInsertIndex(atts.get(), nullptr))) << c.name;
        const std::vector<std::u16string> built = BuiltParagraphs();
        ASSERT_GE(built.size(), c.first.size()) << c.name;
        EXPECT_EQ(std::vector<std::u16string>(built.begin(), built.begin() + std::ptrdiff_t(c.first.size())), c.first)
            << c.name;
        const CTabStops& stops = Paragraph(m_firstBuilt)->GetAtts()->GetTabStops();
        EXPECT_EQ(stops.size(), c.rightAlign ? 1 : 0) << c.name;
        ASSERT_TRUE(m_commands.Undo()) << c.name;
    }
}

TEST_F(InsertIndexFixture, NothingToIndexAddsNothing) {
    Kernel::CPtr<CIndexAtts> atts(new CIndexAtts());
    CaretAtEnd();
    const ModelTest::CTextSnapshot before(*m_vantri);
    CIndexAtts::Entries none;
    ASSERT_TRUE(Run(new CCmdInsertIndex(atts.get(), &none)));
    EXPECT_TRUE(ModelTest::CTextSnapshot(*m_vantri) == before);

    // Without an attribute the command is reported and does nothing.
    Platform::RecordingAssertHandler reports;
    ASSERT_TRUE(Run(new CCmdInsertIndex(nullptr, nullptr)));
    EXPECT_TRUE(reports.HasReport(c_insertIndexNoAtts));
    EXPECT_TRUE(ModelTest::CTextSnapshot(*m_vantri) == before);
}

TEST_F(InsertIndexFixture, EntryTextsStayOnOneLineAndASurrogatePairIsOneLetter) {
    CIndexAtts::Entries entries(2);
    entries[0].glyph = new CGlyphIndex(u"one\r\ntwo", u"", u"", false, false);
    entries[0].pageText = CGlyphString(u"4");
    entries[1].glyph = new CGlyphIndex(u"\U00010428x", u"", u"", false, false);  // a small Deseret letter
    entries[1].pageText = CGlyphString(u"5");
    Kernel::CPtr<CIndexAtts> atts(new CIndexAtts());
    CaretAtEnd();
    ASSERT_TRUE(Run(new CCmdInsertIndex(atts.get(), &entries)));
    // The pair upper-cases as one code point, U+10400.
    EXPECT_EQ(BuiltParagraphs(), (std::vector<std::u16string>{u"O|", u"one  two> 4|", u"\U00010400|",
                                                               u"\U00010428x> 5|"}));
}

TEST_F(InsertIndexFixture, UndoAndRedoAreExact) {
    CaretAtEnd();
    const ModelTest::CTextSnapshot before(*m_vantri);
    ASSERT_TRUE(Run(new CCmdInsertIndex(Styled().get(), nullptr)));
    const ModelTest::CTextSnapshot after(*m_vantri);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_TRUE(ModelTest::CTextSnapshot(*m_vantri) == before);
    ASSERT_TRUE(m_commands.Redo());
    EXPECT_TRUE(ModelTest::CTextSnapshot(*m_vantri) == after);
}

TEST_F(InsertIndexFixture, TheCommandKeepsItsOwnAttributeAndAUsedListIsNotRepeated) {
    auto atts = Styled();
    CIndexAtts::Entries given(1);
    given[0].glyph = new CGlyphIndex(u"kiwi", u"", u"", false, false);
    given[0].pageText = CGlyphString(u"9");
    const Kernel::CPtr<CCmdInsertIndex> command(new CCmdInsertIndex(atts.get(), &given));
    // The host's object is still its own to change.
    atts->SetTitle(CGlyphString(u"Changed"));
    EXPECT_TRUE(command->GetAtts()->GetTitle() == CGlyphString(u"Index"));
    EXPECT_TRUE(command->IsEntriesGiven());
    EXPECT_EQ(command->GetDescription(100), CString(u"Insert Index"));

    CaretAtEnd();
    ASSERT_TRUE(Run(command.get()));
    EXPECT_TRUE(command->GetEntries().empty());
    EXPECT_EQ(BuiltParagraphs(), (std::vector<std::u16string>{u"Index|Index Title", u"K|Index Letter",
                                                               u"kiwi> 9|Index 1"}));
    // A repeat after the list was used collects afresh from the composed text.
    CaretAtEnd();
    ASSERT_TRUE(Run(command->Clone()));
    EXPECT_EQ(BuiltParagraphs(), c_styledIndex);
}

} // namespace
} // namespace EditingTest
