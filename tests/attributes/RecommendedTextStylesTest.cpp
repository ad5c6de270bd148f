// The recommended text styles of a root: what the text uses, what those styles bring, and what
// the style sheet recommends; kept current through the root's change events.
#include "model/ModelFixture.h"

#include "attributes/Delta.h"
#include "attributes/RecommendedTextStyles.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "base/Callbacks.h"
#include "model/ChangeSession.h"
#include "model/EventRouter.h"
#include "model/Selection.h"

#include <algorithm>
#include <memory>

namespace Vantri {
using Platform::ZKCallbackR0;
} // namespace Vantri

namespace ModelTest {

using namespace Vantri;

namespace {

// Counts the list's own events.
struct CStylesListener {
    // Event 0 reports a changed list and event 1 the end of the list itself. The callbacks hold
    // this listener's address, so it must outlive the list's events.
    explicit CStylesListener(RecommendedTextStyles* styles) {
        styles->AddListener(0, new ZKCallbackR0<CStylesListener>(this, &CStylesListener::OnChanged));
        styles->AddListener(1, new ZKCallbackR1<CStylesListener, RecommendedTextStyles*>(this, &CStylesListener::OnGone));
    }
    void OnChanged() { ++changes; }
    void OnGone(RecommendedTextStyles* styles) { gone = styles; }
    int changes = 0;
    // Stays null until the list announces its end, then holds the address it passed along.
    RecommendedTextStyles* gone = nullptr;
};

class RecommendedTextStylesTest : public ModelFixture {
protected:
    // Sets up styles that are used or unused, paragraph or character, at level 10 or 11, so each
    // reason for being listed can be told from the others. The third paragraph gets no style here
    // and stays free for later edits.
    RecommendedTextStylesTest() {
        m_vantri->SetText(CString(u"ab\ncd\nef"));
        for (const char16_t* name : {u"PUsed10", u"PUsed11", u"PFree10", u"PFree11", u"Following", u"NextLevel", u"Deeper"})
            AddStyle(name, true, name[std::char_traits<char16_t>::length(name) - 1] == u'1');
        // In these seven-character names, index 6 is the last one: "CUsed11" gives level 11 and
        // "CUsed10" level 10. The loop above uses the same rule on names of varying length, so
        // "Following" and the like get 10.
        for (const char16_t* name : {u"CUsed10", u"CUsed11", u"CFree10", u"CFree11"})
            AddStyle(name, false, name[6] == u'1');
        CStyle* used = Sheet()->Get(CString(u"PUsed10"));
        used->SetFollowingName(CString(u"Following"));
        used->SetNextLevelName(CString(u"NextLevel"));
        // Makes a chain from PUsed10 through Following to Deeper, to show that the list follows
        // one step and no further.
        Sheet()->Get(CString(u"Following"))->SetFollowingName(CString(u"Deeper"));
        Paragraph(0)->ApplyDelta(Delta(ParaString::Style, CString(u"PUsed10")).get());
        Paragraph(1)->ApplyDelta(Delta(ParaString::Style, CString(u"PUsed11")).get());
        m_vantri->ApplyDelta(Pos(0, 0), Pos(0, 1), Delta(GlyphString::Style, CString(u"CUsed10")).get());
        m_vantri->ApplyDelta(Pos(1, 0), Pos(1, 1), Delta(GlyphString::Style, CString(u"CUsed11")).get());
    }

    CStyleSheet* Sheet() { return m_root->GetStyleSheet(); }
    // The styles must exist in the sheet before the constructor links or applies them by name. The
    // base is the sheet's default for the same kind, paragraph or character.
    void AddStyle(const char16_t* name, bool para, bool recommended) {
        const CStyleSheet* sheet = Sheet();
        const CString& base = para ? sheet->GetDefaultParaName() : sheet->GetDefaultGlyphStyle()->GetName();
        Kernel::CPtr<CStyle> style = m_root->GetFactory()->NewStyle(CString(name), base, para);
        style->SetRecommendedLevel(recommended ? 11 : 10);
        Sheet()->Add(style.get());
    }
    static bool Lists(RecommendedTextStyles& styles, const char16_t* name) {
        return std::any_of(styles.begin(), styles.end(),
                           [&](const Kernel::CPtr<CStyle>& style) { return style->GetName() == CString(name); });
    }
};

TEST_F(RecommendedTextStylesTest, UsedStylesWhatTheyBringAndHighLevelsAreListed) {
    RecommendedTextStyles styles;
    // Binding fills the list at once from text that is already styled; no change event is needed
    // first.
    styles.SetRoot(m_root.get());
    const struct {
        const char16_t* name;
        bool listed;
    } cases[] = {
        {u"PUsed10", true},  {u"PUsed11", true},   {u"PFree10", false}, {u"PFree11", true},
        {u"CUsed10", true},  {u"CUsed11", true},   {u"CFree10", false}, {u"CFree11", true},
        // PUsed10 brings its following and next-level styles, but not theirs.
        {u"Following", true}, {u"NextLevel", true}, {u"Deeper", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lists(styles, c.name), c.listed) << CString(c.name).ToUtf8();
    // The comparison is by name, so the order doesn't depend on how a style came to be listed.
    EXPECT_TRUE(std::is_sorted(styles.begin(), styles.end(), [](const auto& a, const auto& b) {
        return a->GetName().Compare(b->GetName()) < 0;
    }));
    EXPECT_TRUE(m_root->GetEventRouter()->IsListening(Event::ChangeVantri, &styles));

    // Unbinding has to empty the list and also stop listening, or the router would go on calling
    // an object that no longer follows this root.
    styles.SetRoot(nullptr);
    EXPECT_TRUE(styles.empty());
    EXPECT_FALSE(m_root->GetEventRouter()->IsListening(Event::ChangeVantri, &styles));
}

TEST_F(RecommendedTextStylesTest, TheListTellsOnlyRealChanges) {
    RecommendedTextStyles styles;
    CStylesListener listener(&styles);
    styles.SetRoot(m_root.get());
    // Filling the list on binding is reported as one change, not one for each style.
    EXPECT_EQ(listener.changes, 1);
    const int size = styles.size();

    // Text that brings a new style.
    CSelection typed(CLogPos(Paragraph(2), 0), CLogPos(Paragraph(2), 1));
    {
        CChangeSession session(&typed, Change::Text);
        // CFree10 has level 10 and was unused, so using it is its one reason to be listed. The
        // edit is reported when the session completes, and the list then grows by one.
        m_vantri->ApplyDelta(Pos(2, 0), Pos(2, 1), Delta(GlyphString::Style, CString(u"CFree10")).get());
        session.Complete();
    }
    EXPECT_EQ(listener.changes, 2);
    EXPECT_EQ(styles.size(), size + 1);

    // A merge that changes nothing, and changes the list ignores.
    CChangeSession(m_root.get(), Change::Styles).Complete();
    CChangeSession(&typed, Change::Format).Complete();
    // The first name is already listed and the second isn't in the sheet, so neither call may add
    // an entry or raise an event.
    styles.AddUsedStyle(CString(u"PUsed10"));
    styles.AddUsedStyle(CString(u"Nonesuch"));
    EXPECT_EQ(listener.changes, 2);

    // A style gone from the sheet leaves at the next merge.
    Sheet()->Remove(CString(u"CFree11"));
    // Removing the style from the sheet isn't enough by itself; the styles session is what makes
    // the list look at the sheet again. CFree11 was listed for its level alone, as no text uses
    // it.
    CChangeSession(m_root.get(), Change::Styles).Complete();
    EXPECT_EQ(listener.changes, 3);
    EXPECT_FALSE(Lists(styles, u"CFree11"));
}

TEST(RecommendedTextStylesLifeTest, UnboundItDoesNothingAndTheRootMayGoFirst) {
    auto styles = std::make_unique<RecommendedTextStyles>();
    CStylesListener listener(styles.get());
    // With no root there is no sheet to look the name up in, so this and the calls below must
    // leave the list empty and silent.
    styles->AddUsedStyle(CString(u"Normal"));
    styles->RebuildUsed();
    styles->SetRoot(nullptr);
    EXPECT_TRUE(styles->empty());
    EXPECT_EQ(listener.changes, 0);

    auto root = std::make_unique<CRoot>();
    root->Append(root->GetFactory()->NewVantri());
    styles->SetRoot(root.get());
    EXPECT_FALSE(styles->empty());
    // The root is destroyed while the list is still bound to it, so the list's own destruction
    // afterwards must not reach back into the root.
    root.reset();
    // Saved because the owning pointer is cleared by reset; afterwards the address is just
    // compared, never followed.
    RecommendedTextStyles* address = styles.get();
    styles.reset();
    EXPECT_EQ(listener.gone, address);
}

} // namespace
} // namespace ModelTest
