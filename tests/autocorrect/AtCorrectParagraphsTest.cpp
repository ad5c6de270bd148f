// Keys that change paragraph formatting at the start of a paragraph, typed through the engine:
// the return key ending a list in an empty item, and tab, shift+tab and backspace changing the
// indents (and leaving a list through the host's preset). Indents are in document units; the
// default tab stops are 720 apart.
#include "AutoCorrectTyping.h"

#include "attributes/ListAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/TabStop.h"
#include "autocorrect/AtCorrectListEnd.h"
#include "autocorrect/AtCorrectParaStart.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "model/Paragraph.h"

namespace AutocorrectTest {

using namespace Vantri;

namespace {

struct CIndents {
    CIndents(int left, int first, std::vector<CTabStop> stops = {}, int listLeft = -1)
        : left(left), first(first), stops(std::move(stops)), listLeft(listLeft) {}

    int left;
    int first;
    std::vector<CTabStop> stops;
    // The left indent of the list's level 0; no list when negative.
    int listLeft;
};

class ParagraphsTest : public AutoCorrectTyping {
protected:
    ParagraphsTest() {
        m_engine->AddRule(new AtCorrectListEnd(m_engine.get()));
        m_engine->AddRule(new AtCorrectParaStart(m_engine.get()));
        m_engine->Init();
    }

    static Kernel::CPtr<CListAtts> List(ParaList::Type type, int left) {
        const Kernel::CPtr<CListAtt> level = new CListAtt(type);
        level->SetLeftIndent(left);
        level->SetFirstIndent(-360);
        const Kernel::CPtr<CListAtts> list = new CListAtts();
        list->SetAt(0, level.get());
        return list;
    }
    void Format(int paragraph, const CIndents& indents) {
        const Kernel::CPtr<CParaAttsDelta> delta = CParaAttsDelta::Make();
        delta->Add(ParaInt::DefaultTabStops, 720);
        delta->Add(ParaInt::LeftIndent, indents.left);
        delta->Add(ParaInt::FirstIndent, indents.first);
        for (const CTabStop& stop : indents.stops)
            delta->Add(stop);
        const Kernel::CPtr<CListAtts> list = indents.listLeft >= 0 ? List(ParaList::Bullet, indents.listLeft) : nullptr;
        delta->Add(ParaAtt::Lists, static_cast<const CAtt*>(list.get()));
        delta->MakeImmutable();
        Paragraph(paragraph)->ApplyDelta(delta.get());
    }
    const CParaAtts* Atts(int paragraph) const { return Paragraph(paragraph)->GetAtts().get(); }
    bool InList(int paragraph) const {
        const CListAtts* list = Atts(paragraph)->GetListAtts();
        return list != nullptr && !list->IsNone();
    }
};

TEST_F(ParagraphsTest, ReturnInAnEmptyListItemEndsTheList) {
    const struct {
        const char* name;
        CIndents indents;
        int left;
    } cases[] = {
        {"to the last default stop below", {2000, -360, {}, 2000}, 1440},
        {"no stop below", {500, -360, {}, 500}, 0},
        {"a bar stop is no stop", {2000, -360, {CTabStop(1800, Tab::Bar)}, 2000}, 1440},
        {"an explicit stop", {2000, -360, {CTabStop(1800, Tab::Left)}, 2000}, 1800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(u"a\n|");
        Format(1, c.indents);
        Type(u"\n");
        EXPECT_EQ(Text(), u"a\n|");
        EXPECT_FALSE(InList(1));
        EXPECT_EQ(Atts(1)->Get(ParaInt::IndentLevel), 0);
        EXPECT_EQ(Atts(1)->Get(ParaInt::LeftIndent), c.left);
        EXPECT_EQ(Atts(1)->Get(ParaInt::FirstIndent), 0);
    }
}

TEST_F(ParagraphsTest, ReturnElsewhereIsTyped) {
    Set(u"a\n|");
    Format(1, {2000, -360});
    Type(u"\n");
    EXPECT_EQ(Text(), u"a\n\n|");
    Set(u"a|");
    Format(0, {2000, -360, {}, 2000});
    Type(u"\n");
    EXPECT_EQ(Text(), u"a\n|");
    EXPECT_TRUE(InList(1));
}

TEST_F(ParagraphsTest, TabAtTheStartIndents) {
    const struct {
        const char* name;
        CIndents indents;
        int left;
        int first;
    } cases[] = {
        {"the first line to the next stop", {0, 0}, 0, 720},
        {"relative to the left indent", {1000, 0}, 1000, 440},
        {"an indented first line indents the paragraph", {0, 360}, 720, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(u"|ab");
        Format(0, c.indents);
        Press(c_tab);
        EXPECT_EQ(Text(), u"|ab");
        EXPECT_EQ(Atts(0)->Get(ParaInt::LeftIndent), c.left);
        EXPECT_EQ(Atts(0)->Get(ParaInt::FirstIndent), c.first);
    }
}

TEST_F(ParagraphsTest, TabElsewhereIsTyped) {
    Set(u"a|b");
    Press(c_tab);
    EXPECT_EQ(Text(), u"a\t|b");
    Set(u"|a^b");
    Press(c_tab);
    EXPECT_EQ(Text(), u"\t|b");
    EXPECT_EQ(Atts(0)->Get(ParaInt::FirstIndent), 0);
}

TEST_F(ParagraphsTest, ShiftTabAndBackspaceAtTheStartOutdent) {
    const struct {
        const char* name;
        CIndents indents;
        bool shift;
        std::u16string_view text;
        int left;
        int first;
    } cases[] = {
        {"backspace takes back the first line", {1440, 360}, false, u"a\n|b", 1440, 0},
        {"then the left indent by a stop", {1440, 0}, false, u"a\n|b", 720, 0},
        {"shift+tab the same", {1440, 360}, true, u"a\n|b", 1440, 0},
        {"unindented: backspace deletes", {0, 0}, false, u"a|b", 0, 0},
        {"unindented: shift+tab does nothing", {0, 0}, true, u"a\n|b", 0, 0},
        {"in a list, off its level's indent", {2160, -360, {}, 1440}, false, u"a\n|b", 1440, -360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(u"a\n|b");
        Format(0, c.indents);
        Format(1, c.indents);
        if (c.shift)
            Press(c_tab, true);
        else
            Press(c_backspace);
        EXPECT_EQ(Text(), c.text);
        const int paragraph = c.text.find(u'\n') != std::u16string_view::npos ? 1 : 0;
        EXPECT_EQ(Atts(paragraph)->Get(ParaInt::LeftIndent), c.left);
        EXPECT_EQ(Atts(paragraph)->Get(ParaInt::FirstIndent), c.first);
    }
}

TEST_F(ParagraphsTest, BackspaceAtAListsIndentTakesTheHostsPreset) {
    const Kernel::CPtr<CListAtts> numbered = List(ParaList::Number, 0);
    const Kernel::CPtr<CParaAttsDelta> preset = CParaAttsDelta::Make();
    preset->Add(ParaAtt::Lists, numbered.get());
    m_engine->SetListPreset(preset);
    Set(u"|b");
    Format(0, {1440, -360, {}, 1440});
    Press(c_backspace);
    EXPECT_EQ(Text(), u"|b");
    ASSERT_NE(Atts(0)->GetListAtt(0), nullptr);
    EXPECT_EQ(Atts(0)->GetListAtt(0)->GetType(), ParaList::Number);
    EXPECT_EQ(Atts(0)->Get(ParaInt::LeftIndent), 720);
    EXPECT_EQ(Atts(0)->Get(ParaInt::FirstIndent), 0);
    // The host's own delta is left as it gave it.
    EXPECT_FALSE(preset->IsImmutable());

    // Without a preset the key is still taken.
    m_engine->SetListPreset(nullptr);
    Set(u"a\n|b");
    Format(1, {1440, -360, {}, 1440});
    Press(c_backspace);
    EXPECT_EQ(Text(), u"a\n|b");
    EXPECT_EQ(Atts(1)->GetListAtt(0)->GetType(), ParaList::Bullet);
}

TEST_F(ParagraphsTest, OptionOffTypesTheKeys) {
    AutoCorrectCfgOptions::Instance().CorrectParaStart(false);
    Set(u"a\n|b");
    Format(1, {1440, 0});
    Press(c_tab);
    EXPECT_EQ(Text(), u"a\n\t|b");
    Set(u"a\n|b");
    Press(c_backspace);
    EXPECT_EQ(Text(), u"a|b");
    AutoCorrectCfgOptions::Instance().CorrectParaStart(true);
}

TEST_F(ParagraphsTest, UndoGivesBackTheIndents) {
    Set(u"|ab");
    Format(0, {0, 0});
    Press(c_tab);
    ASSERT_EQ(Atts(0)->Get(ParaInt::FirstIndent), 720);
    ASSERT_TRUE(m_commands.Undo());
    EXPECT_EQ(Atts(0)->Get(ParaInt::FirstIndent), 0);
    EXPECT_EQ(Text(), u"|ab");
}

} // namespace
} // namespace AutocorrectTest
