// The formatting a selection answers for the host's controls and the commands, and the character
// attributes it carries for the next typed text.
#include "model/Selection.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAttsRange.h"
#include "attributes/HyperLinkAtt.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsRange.h"
#include "layout/SelectPos.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/VGetGlyphAtts.h"
#include "model/Vantri.h"
#include "model/VisitorLogical.h"
#include "model/glyphs/Glyph.h"

namespace Vantri {

namespace {

// Links are compared as pointers by GetGlyphAtts, so this returns the attribute object itself and
// not a copy.
const CHyperLinkAtt* HyperLinkOf(const CLogPos& position) {
    return DynamicDownCast<CHyperLinkAtt>(position->GetAtts()->Get(GlyphAtt::HyperLink));
}

bool IsNoLink(const CHyperLinkAtt* link) { return link == nullptr || link->IsNone(); }

// The first glyph of [begin, end) that is not a paragraph end; begin when there is none.
CLogPos FirstNonEop(const CLogPos& begin, const CLogPos& end) {
    // The end test comes before the increment, so the scan never steps past the end of the object.
    // Falling back to begin lets a caller recognise a range of paragraph ends alone: for two
    // paragraph ends the result is itself a paragraph end, while for a paragraph end followed by
    // "a" it is the "a".
    for (CLogPos p = begin; p.HasPosition() && p < end; ++p) {
        if (!p.IsParagraphEnd())
            return p;
        if (p.IsVantriEnd())
            break;
    }
    return begin;
}

} // namespace

void CSelection::UpdateAtts() { m_setAtts = nullptr; }

// Null drops the set attributes, so GetGlyphAtts reads the text again.
void CSelection::SetGlyphAtts(const CGlyphAtts* atts) { m_setAtts = atts != nullptr ? atts->GetShared() : nullptr; }

Kernel::CValuePtr<CGlyphAtts> CSelection::GetGlyphAtts() const {
    const CLogPos& caret = GetCaret();
    if (!caret.HasPosition())
        return nullptr;
    if (m_setAtts) {
        // The rebound attributes are stored back, which is why the member is mutable: this const
        // query changes what later calls start from.
        m_setAtts = m_setAtts->GetWithParaStyle(GetParaAtts()->Get(ParaString::Style), false);
        return m_setAtts;
    }
    // Takes the lesser end itself and not gbegin(), which may move back to the start of the
    // object.
    if (!empty())
        return (GetAnchor() < caret ? GetAnchor() : caret)->GetAtts();
    if (GetRoot() == nullptr)
        return nullptr;
    CSelectPos at(caret, m_current.layout);
    at.SkipUnselectable();
    // At a paragraph start the glyph before belongs to another paragraph, so the glyph after the
    // caret decides.
    if (at.IsParagraphStart())
        return at.GetLogPos()->GetAtts();
    // Must be read before StepBack moves the position to the glyph before the caret.
    const CHyperLinkAtt* after = HyperLinkOf(at.GetLogPos());
    at.StepBack();
    const CGlyphAtts* before = at.GetLogPos()->GetAtts();
    const CHyperLinkAtt* link = HyperLinkOf(at.GetLogPos());
    // Typing at the end of a link does not continue it; typing inside it does.
    if (link == after || IsNoLink(link))
        return before;
    // Only the link is overridden; the other attributes still come from the glyph before the
    // caret.
    const Kernel::CPtr<CHyperLinkAtt> none = new CHyperLinkAtt(GlyphHyperLink::None);
    return before->ApplyToCopy(Delta(GlyphAtt::HyperLink, none.get()).get(), false, false);
}

const CParaAtts* CSelection::GetParaAtts() const {
    const CLogPos begin = gbegin();
    return begin.HasPosition() ? begin.GetParaAtts() : nullptr;
}

// Starts from GetGlyphAtts, which prefers attributes already set, so successive deltas add up:
// bold and then italic leaves both. The selected text itself is not changed here.
void CSelection::ApplyToGlyphAtts(const CGlyphAttsDelta* delta) {
    const CVantri* vantri = GetVantri();
    const Kernel::CValuePtr<CGlyphAtts> atts = vantri != nullptr ? GetGlyphAtts() : nullptr;
    if (atts)
        SetGlyphAtts(atts->ApplyToCopy(delta, vantri->DoesStyleExcludeSize(), false).get());
}

Kernel::CPtr<CGlyphAttsRange> CSelection::GetGlyphAttsRange() const {
    CFactory* factory = GetFactory();
    if (factory == nullptr || !GetCaret().HasPosition())
        return nullptr;
    const Kernel::CPtr<CGlyphAttsRange> range = factory->NewGlyphAttsRange();
    if (empty()) {
        if (const Kernel::CValuePtr<CGlyphAtts> atts = GetGlyphAtts())
            range->SetReference(*atts);
        return range;
    }
    // The reference comes from the current range, past any leading paragraph ends; AddDifferences
    // then compares the selection's glyphs with it.
    range->SetReference(*FirstNonEop(gbegin(), gend())->GetAtts());
    AddDifferences(range);
    return range;
}

void CSelection::AddDifferences(const Kernel::CPtr<CGlyphAttsRange>& range) const {
    if (empty() || !range || !GetCaret().HasPosition())
        return;
    // A selection of paragraph ends alone still counts them.
    const bool skipEops = !FirstNonEop(gbegin(), gend()).IsParagraphEnd();
    SelectionUtils::CVGetGlyphAtts(this, range, skipEops).Walk();
}

Kernel::CPtr<CParaAttsRange> CSelection::GetParaAttsRange() const {
    CFactory* factory = GetFactory();
    // Null here also covers a selection without a position, so no separate caret test is needed.
    const CParaAtts* atts = GetParaAtts();
    if (factory == nullptr || atts == nullptr)
        return nullptr;
    const Kernel::CPtr<CParaAttsRange> range = factory->NewParaAttsRange();
    if (!range)
        return nullptr;
    range->SetReference(*atts);
    AddDifferences(range);
    return range;
}

void CSelection::AddDifferences(const Kernel::CPtr<CParaAttsRange>& range) const {
    class CVGetParaAtts : public CVisitorLogical {
    public:
        explicit CVGetParaAtts(const Kernel::CPtr<CParaAttsRange>& range) : m_range(range) {}

        void VisitParagraph(CParagraph* paragraph, iterator, iterator) override {
            if (const CParaAtts* atts = paragraph->GetAtts())
                m_range->AddDifferences(*atts);
        }
        using CVisitorLogical::VisitParagraph;

    private:
        Kernel::CPtr<CParaAttsRange> m_range;
    };
    // Unlike the glyph overload, this has no test for an empty selection, so a caret is passed to
    // the visitor too.
    if (range)
        CVGetParaAtts(range).VisitSelection(this);
}

} // namespace Vantri
