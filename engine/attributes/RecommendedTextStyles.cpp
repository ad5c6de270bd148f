/*
 * Gathers the styles a root's text uses and merges them with the sheet's highly recommended ones
 * into the list offered to the user. A visitor walks the text and passes style names to
 * BaseAddUsed, which fills m_used; MergeStyleSheet then derives m_recommended from m_used and the
 * sheet, and sends event 0 if the result differs. Change events from the root's router enter at
 * OnChangeVantri, which picks the cheapest update that suffices. Both lists stay sorted by style
 * name, because BaseAdd finds its place by binary search.
 */
#include "attributes/RecommendedTextStyles.h"
#include "base/Callbacks.h"

#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/Reports.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "model/EventRouter.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/VisitorLogical.h"

#include <algorithm>

namespace Vantri {

namespace {

// Collects the style names of the visited text. Sets are shared, so a run costs one pointer
// comparison per glyph, a name comparison where the set changes and a lookup where the name does.
class StylesVisitor : public CVisitorLogical {
public:
    explicit StylesVisitor(RecommendedTextStyles* owner) : m_owner(owner) {}
    ~StylesVisitor() override = default;

    void VisitRange(CLogPos begin, CLogPos end) override {
        // The text that begin lies in decides for the whole range; temporary text adds no styles.
        const CVantri* vantri = begin.GetVantri();
        if (vantri == nullptr || vantri->IsTemporary())
            return;
        CVisitorLogical::VisitRange(begin, end);
    }
    using CVisitorLogical::VisitRange;

    void VisitParagraph(CParagraph* paragraph, iterator first, iterator end) override {
        if (const CParaAtts* atts = paragraph->GetAtts(); atts != m_lastParaAtts) {
            m_lastParaAtts = atts;
            if (atts != nullptr)
                Note(atts->Get(ParaString::Style), m_lastParaStyle);
        }
        for (; first != end; ++first) {
            const CGlyphAtts* atts = first->GetAtts();
            if (atts == m_lastGlyphAtts)
                continue;
            m_lastGlyphAtts = atts;
            Note(atts->Get(GlyphString::Style), m_lastGlyphStyle);
        }
    }
    using CVisitorLogical::VisitParagraph;

private:
    // Only the directly preceding name is remembered: for runs A, A, B, A the owner is asked three
    // times, and BaseAdd turns the repeated A away.
    void Note(const CString& name, CString& last) {
        if (name.Compare(last) == 0)
            return;
        last = name;
        m_owner->BaseAddUsed(name);
    }

    // These last four values live for one walk and carry over from paragraph to paragraph.
    // Paragraph and character names are kept apart, since otherwise each would displace the other.
    const CParaAtts* m_lastParaAtts = nullptr;
    const CGlyphAtts* m_lastGlyphAtts = nullptr;
    CString m_lastParaStyle;
    CString m_lastGlyphStyle;
    RecommendedTextStyles* m_owner;
};

} // namespace

RecommendedTextStyles::RecommendedTextStyles() = default;

RecommendedTextStyles::~RecommendedTextStyles() {
    // Listeners run inside OnEventBase, and an exception leaving a destructor would end the
    // program, so it is reported instead.
    try {
        OnEventBase(1, ZKArgWrapper1<RecommendedTextStyles*>(this));
    } catch (...) {
        Verify(false, c_recommendedTextStylesReport);
    }
    // The router's callback points at this object and must be gone before the object is.
    if (m_router)
        m_router->RemoveListeners(this);
}

const CStyleSheet* RecommendedTextStyles::GetStyleSheet() const {
    return m_root != nullptr ? m_root->GetStyleSheet() : nullptr;
}

void RecommendedTextStyles::SetRoot(CRoot* root) {
    // Must come before m_router is replaced, while the old router can still be reached.
    if (m_router)
        m_router->RemoveListeners(this);
    m_router = nullptr;
    m_root = root;
    m_used.clear();
    if (root == nullptr) {
        m_recommended.clear();
        return;
    }
    m_router = root->GetEventRouter();
    if (m_router && !m_router->IsListening(Event::ChangeVantri, this)) {
        m_router->AddListener(Event::ChangeVantri, new ZKCallbackR1<RecommendedTextStyles, const CChangeVantriEvent*>(
                                                       this, &RecommendedTextStyles::OnChangeVantri));
    }
    AddUsedStyles(root->GetRootSelection());
    // AddUsedStyles merges only when it found something; text that adds no style still needs the
    // sheet's recommended ones. After a merge there, this one finds an equal list and sends
    // nothing.
    MergeStyleSheet();
}

void RecommendedTextStyles::RebuildUsed() {
    if (m_root == nullptr)
        return;
    // The other paths only add used styles or drop those the sheet lost; clearing here is what
    // removes styles the text no longer uses.
    m_used.clear();
    AddUsedStyles(m_root->GetRootSelection());
    MergeStyleSheet();
}

void RecommendedTextStyles::AddUsedStyles(const CSelection* selection) {
    if (GetStyleSheet() == nullptr || selection == nullptr)
        return;
    // The walk only ever adds to m_used, so a changed size is enough to show a new style: 3 before
    // and 4 after leads to one merge for the whole selection.
    const std::size_t before = m_used.size();
    StylesVisitor(this).VisitSelection(selection);
    if (m_used.size() != before)
        MergeStyleSheet();
}

void RecommendedTextStyles::AddUsedStyle(const CString& name) {
    const std::size_t before = m_used.size();
    BaseAddUsed(name);
    if (m_used.size() != before)
        MergeStyleSheet();
}

void RecommendedTextStyles::BaseAddUsed(const CString& name) {
    const CStyleSheet* sheet = GetStyleSheet();
    CStyle* style = sheet != nullptr ? sheet->Get(name) : nullptr;
    // A name the sheet does not hold is ignored.
    if (style == nullptr)
        return;
    BaseAdd(&m_used, style);
    if (!style->IsPara())
        return;
    // The styles a paragraph style brings, whatever their kind; not their own.
    for (const CString* brought : {&style->GetFollowingName(), &style->GetNextLevelName()}) {
        // Goes one step only: the styles that the brought style names in turn are not followed.
        CStyle* other = sheet->Get(*brought);
        if (other != nullptr && other != style)
            BaseAdd(&m_used, other);
    }
}

bool RecommendedTextStyles::BaseAdd(Styles* list, CStyle* style) {
    // With Body and Title in the list, Heading gets the position of Title and is inserted before
    // it. The list must already be in this order.
    const auto at = std::lower_bound(list->begin(), list->end(), style->GetName(),
                                     [](const Kernel::CPtr<CStyle>& held, const CString& name) {
                                         return held->GetName().Compare(name) < 0;
                                     });
    if (at != list->end() && at->get() == style)
        return false;
    list->insert(at, style);
    return true;
}

void RecommendedTextStyles::MergeStyleSheet() {
    const CStyleSheet* sheet = GetStyleSheet();
    if (sheet == nullptr)
        return;
    // m_used holds references, so a style removed from the sheet is still a valid object here and
    // has to be dropped explicitly.
    std::erase_if(m_used, [&](const Kernel::CPtr<CStyle>& style) { return sheet->Find(style.get()) == sheet->end(); });
    // Iterators handed out by begin() and end() do not survive a merge, even one that sends no
    // event.
    const Styles previous = std::move(m_recommended);
    m_recommended = m_used;
    for (const auto& style : *sheet) {
        // Strictly above: a style at the default level is listed only if it is used.
        if (style->GetRecommendedLevel() > CStyle::c_defaultRecommendedLevel)
            BaseAdd(&m_recommended, style.get());
    }
    if (m_recommended != previous)
        OnEventBase(0, ZKArgWrapper());
}

void RecommendedTextStyles::OnChangeVantri(const CChangeVantriEvent* event) {
    switch (event->type) {
    case Change::General:
        RebuildUsed();
        break;
    // Looks at the changed selection alone, so styles that an edit removed from the text stay
    // listed until the next rebuild.
    case Change::Text:
        AddUsedStyles(event->selection);
        break;
    // The text is not walked again; the merge alone picks up removed styles and changed levels.
    case Change::Styles:
        MergeStyleSheet();
        break;
    default:
        break;
    }
}

} // namespace Vantri
