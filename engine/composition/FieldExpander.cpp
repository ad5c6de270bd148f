/*
 * Builds the glyph states of one line part from a group of joined paragraphs.
 * ExpandCombinedParagraph makes the part, then adds the opening breaks, the paragraph start and
 * the bodies, and formats the result, in that order. Glyphs enter singly through BaseAdd or, when
 * they are plain characters, in bulk through AddPlainRun. The steps share m_line, the current
 * glyph set and two hiding flags, and they read the layout, so it must be set first. ReleaseLine
 * closes an expansion and gives back the references taken ahead.
 */
#include "composition/FieldExpander.h"

#include "attributes/Delta.h"
#include "attributes/InitialWordsAtt.h"
#include "attributes/ParaAtts.h"
#include "composition/Compositor.h"
#include "composition/LogToLayMap.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "model/Factory.h"
#include "model/Paragraph.h"
#include "model/glyphs/GlyphFactory.h"
#include "opentype/GsrLookups.h"

#include <cstdint>
#include <typeinfo>

namespace Vantri {

constinit const CRuntimeClass CFieldExpander::s_runtimeClass =
    MakeRuntimeClass<CFieldExpander, CGlyphSink>("Vantri::CFieldExpander", 10, nullptr);

namespace {

constexpr WCHAR c_space = 0x0020;
constexpr WCHAR c_noBreakSpace = 0x00A0;
constexpr WCHAR c_comma = 0x002C;
// The references an object is given ahead at a time.
constexpr int c_refsAhead = 32;
// The slots an object may take.
constexpr std::size_t c_probes = 4;

bool IsNoBreak(Break::Type type) { return type == Break::None || type == Break::Line; }

CGlyph* SharedChar(WCHAR character) { return CGlyphFactory::GetInstance()->GetChar(character); }

} // namespace

CFieldExpander::CFieldExpander()
    : m_noSmallCapsDelta(Delta(GlyphBool::IsSmallCaps, false)),
      m_hiddenDelta(Delta(GlyphBool::IsHidden, true)),
      m_targetGlyphDelta(CGlyphAttsDelta::Make()),
      m_targetParaDelta(CParaAttsDelta::Make()),
      m_space(SharedChar(c_space)) {}

// The two constant deltas can be shared, but AddGlyphAttsDelta and AddParaAttsDelta write into the
// target deltas, so the copy gets its own and a later addition to it cannot reach the original.
CFieldExpander::CFieldExpander(const CFieldExpander& other)
    : CGlyphSink(),
      m_noSmallCapsDelta(other.m_noSmallCapsDelta),
      m_hiddenDelta(other.m_hiddenDelta),
      m_targetGlyphDelta(CGlyphAttsDelta::Make()),
      m_targetParaDelta(CParaAttsDelta::Make()),
      m_space(other.m_space),
      m_web(other.m_web) {}

CFieldExpander::~CFieldExpander() = default;

CFieldExpander* CFieldExpander::BaseClone() const { return new CFieldExpander(*this); }

CLinePart* CFieldExpander::NewLinePart() {
    CFactory* factory = m_layout->GetFactory();
    return factory != nullptr ? factory->NewLine() : new CLinePart();
}

bool CFieldExpander::IsHiddenEop(const CParagraph*) const { return false; }

// ---- context -----------------------------------------------------------------------------------------

CParagraph* CFieldExpander::GetParagraph() const { return m_line->GetParagraph(); }

CVantri* CFieldExpander::GetVantri() const { return GetParagraph()->GetVantri(); }

CCompositor* CFieldExpander::GetCompositor() const { return m_layout->GetCompositor(); }

CColumn* CFieldExpander::GetColumn() const { return GetCompositor()->GetCurrentColumn(); }

CNumberer* CFieldExpander::GetNumberer() const { return m_layout->GetNumberer(); }

double CFieldExpander::GetTextScale() const { return m_layout->GetTextScale(); }

CLayPos CFieldExpander::GetLayPos() const {
    if (!m_line->empty())
        return CLayPos(m_line, m_line->size() - 1);
    if (CLinePart* next = m_line->GetNextLine())
        return CLayPos(next, 0);
    return CLayPos(m_line, 0);
}

CLogPos CFieldExpander::GetLogPos() const { return GetLayPos().GetLogPos(); }

// ---- attribute sets ----------------------------------------------------------------------------------

void CFieldExpander::SetGlyphAttsDelta(const CGlyphAttsDelta* delta) { m_targetGlyphDelta = delta->GetMutable(); }

// A mutable form is kept because AddParaAttsDelta adds into it later.
void CFieldExpander::SetParaAttsDelta(const CParaAttsDelta* delta) { m_targetParaDelta = delta->GetMutable(); }

// Both target deltas are replaced whole, so a delta added through AddGlyphAttsDelta or
// AddParaAttsDelta lasts only when it is added after this call. The factory must not be null.
void CFieldExpander::SetComposeTarget(ComposeTarget::Type target, double precision, CFactory* factory) {
    const Kernel::CPtr<CGlyphAttsDelta> glyphDelta = factory->NewGlyphAttsDelta();
    glyphDelta->SetForComposeTarget(target);
    glyphDelta->Add(GlyphFloat::TargetPrecision, precision);
    SetGlyphAttsDelta(glyphDelta.get());
    const Kernel::CPtr<CParaAttsDelta> paraDelta = factory->NewParaAttsDelta();
    paraDelta->SetForComposeTarget(target);
    paraDelta->Add(ParaFloat::TargetPrecision, precision);
    SetParaAttsDelta(paraDelta.get());
    // Read by BaseAdd, which then replaces some spaces, and by ExpandParagraphBodies, which then
    // gives up the bulk path because that replacement looks at the glyph before.
    m_web = target == ComposeTarget::Web;
}

Kernel::CValuePtr<CGlyphAtts> CFieldExpander::FilterGlyphAtts(const CGlyphAtts* atts) const {
    return atts->ApplyToCopy(m_targetGlyphDelta.get());
}

// The scale delta is made from the set that already carries the compose target, so values the
// target sets are scaled too. SetScaledGlyphAtts works the other way round and scales before it
// filters.
Kernel::CValuePtr<CParaAtts> CFieldExpander::FilterParaAtts(const CParaAtts* atts) const {
    Kernel::CValuePtr<CParaAtts> filtered = atts->ApplyToCopy(m_targetParaDelta.get());
    const double scale = GetTextScale();
    if (scale != 1.0)
        filtered = filtered->ApplyToCopy(filtered->MakeScaleDelta(scale, scale).get());
    return filtered;
}

void CFieldExpander::SetGlyphAtts(const CGlyphAtts* atts) { StoreGlyphAtts(FilterGlyphAtts(atts)->GetShared()); }

// The scaled copy is a temporary that lives until the end of the statement, long enough for
// SetGlyphAtts to filter it and store the shared result.
void CFieldExpander::SetScaledGlyphAtts(const CGlyphAtts* atts) {
    const double scale = GetTextScale();
    if (scale == 1.0) {
        SetGlyphAtts(atts);
        return;
    }
    SetGlyphAtts(atts->ApplyToCopy(atts->MakeScaleDelta(scale, scale).get()).get());
}

// ---- adding ------------------------------------------------------------------------------------------

bool CFieldExpander::IsHideableTrailingBreak(const CGlyph* glyph) const {
    // Glyphs are compared by address, which relies on the factory answering the same object for
    // the same character.
    static const CGlyph* const s_comma = SharedChar(c_comma);
    if (glyph->Get(GlyphMask::Stretchable) || glyph == s_comma)
        return true;
    // The shown end of the last paragraph is added with m_hidingEop false, so a trailing break
    // rule cannot hide it.
    return glyph->IsParagraphEnd() && m_hidingEop;
}

// A run of glyphs brings the same set, so the pool is asked once a run. Holding the set keeps
// its address from being reused for another value, and the one held is immutable for good; a
// mutable set may change, so it is asked every time, and `own` holds what the pool answers.
const CGlyphAtts* CFieldExpander::GetSharedAtts(const CGlyphAtts* given, Kernel::CValuePtr<CGlyphAtts>& own) {
    if (given == m_sharedFor.get())
        return m_shared.get();
    if (!given->IsImmutable()) {
        own = given->GetShared();
        return own.get();
    }
    m_sharedFor = given;
    m_shared = given->GetShared();
    return m_shared.get();
}

// The object's slot is one of a few from its hash on; when they all hold other objects, the
// reference is taken alone rather than one of them given back.
void CFieldExpander::CRefsAhead::TakeFurther(const Kernel::CRefCount* object) noexcept {
    // The search does not stop at the first usable slot, since a later one may still hold spare
    // references on this object. A slot with no spares left can change its object, as its
    // references are all with their holders.
    const std::size_t first = SlotOf(object);
    CSlot* free = nullptr;
    for (std::size_t i = 0; i < c_probes; ++i) {
        CSlot& slot = m_slots[(first + i) % m_slots.size()];
        if (slot.object == object && slot.spare > 0) {
            --slot.spare;
            return;
        }
        if (free == nullptr && (slot.object == object || slot.spare == 0))
            free = &slot;
    }
    if (free == nullptr) {
        object->AddRef();
        return;
    }
    // One of the 32 references goes to the caller at once, so the slot records 31 spare ones.
    object->AddRef(c_refsAhead);
    // A slot is listed only when it was empty, so its index enters m_used once between two calls
    // of GiveBack and the list cannot outgrow the table.
    if (free->object == nullptr)
        m_used[m_usedCount++] = std::uint8_t(free - m_slots.data());
    *free = CSlot{object, c_refsAhead - 1};
}

// Only the spare references are released; those handed out by Take stay with the states that hold
// them. Clearing the slot keeps a later object at the same address from finding a stale entry.
void CFieldExpander::CRefsAhead::GiveBack() {
    for (std::size_t i = 0; i < m_usedCount; ++i) {
        CSlot& slot = m_slots[m_used[i]];
        if (slot.spare > 0)
            slot.object->Release(slot.spare);
        slot = CSlot{};
    }
    m_usedCount = 0;
}

void CFieldExpander::BaseAdd(CGlyph* glyph, const CGlyphAtts* given) {
    // A set made for this glyph alone; the run's set is held by the expander.
    Kernel::CValuePtr<CGlyphAtts> own;
    const CGlyphAtts* atts = GetSharedAtts(given, own);
    // Each delta is applied to the result of the one before, so a glyph can lose its small
    // capitals and be hidden as well. `own` keeps the latest result alive while `atts` points to
    // it.
    const auto apply = [&](const CGlyphAttsDelta* delta) {
        own = atts->ApplyToCopy(delta);
        atts = own.get();
    };
    DWORD answers = glyph->GetCompositionAnswers();
    // Every glyph may be drawn in a set without small capitals.
    if (atts->Get(GlyphBool::IsSmallCaps) && !glyph->CanSmallCaps(atts))
        apply(m_noSmallCapsDelta.get());
    if (m_hidingEop && (answers & GlyphAnswer::ParagraphEnd) != 0)
        apply(m_hiddenDelta.get());
    // The flag was left by the glyph added just before, so this rule reaches no further than its
    // direct follower.
    if (m_hidesTrailingBreak && IsHideableTrailingBreak(glyph))
        apply(m_hiddenDelta.get());
    // Runs of spaces, and a space after a tab, survive in web output.
    if (m_web && glyph == m_space.get()) {
        // With no visible glyph before it the space stays as it is. In a letter followed by two
        // spaces, the first space follows the letter and stays, while the second follows white
        // space and becomes a no-break space.
        const auto last = m_line->GetLastVisible();
        if (last != m_line->end() && last->GetGlyph()->Get(GlyphMask::WhiteSpace)) {
            glyph = SharedChar(c_noBreakSpace);
            answers = glyph->GetCompositionAnswers();
        }
    }
    // The state takes no reference of its own on the glyph or the set; the two Take calls below
    // supply them. Leaving one out would release an object too often when the part goes.
    m_line->AppendHandedOver(glyph, atts, answers);
    m_glyphRefs.Take(glyph);
    m_attsRefs.Take(atts);
    // An inert glyph does not expand and cannot ask for a following break to be hidden, so the
    // flag just ends here.
    if ((answers & GlyphAnswer::Inert) != 0) {
        m_hidesTrailingBreak = false;
        return;
    }
    // Expanding may add further glyphs through this same method and change the flag, so the flag
    // is set afterwards and speaks for this glyph, not for the last one it added.
    glyph->Expand(this);
    m_hidesTrailingBreak = glyph->IsHideTrailingBreak(m_layout);
}

// What BaseAdd does to each glyph of a run of plain characters in one set, with the references
// on the set and on each glyph taken at once: no hiding rule, small capitals or expansion touches
// them. Answers the index after the last glyph added, `first` when the run has none.
int CFieldExpander::AddPlainRun(const CParagraph& paragraph, int first) {
    // A pending hiding rule has to be judged glyph by glyph, so BaseAdd takes the next one. From
    // here on the flag is known to be false and needs no reset after the run.
    if (m_hidesTrailingBreak)
        return first;
    const CGlyphAtts* given = GetGlyphAtts().get();
    if (!given->IsImmutable())
        return first;
    Kernel::CValuePtr<CGlyphAtts> unused;
    const CGlyphAtts* atts = GetSharedAtts(given, unused);
    if (atts->Get(GlyphBool::IsSmallCaps))
        return first;
    const int n = m_line->AppendInertRun(paragraph.data() + first, paragraph.data() + paragraph.size(), atts);
    // The run appended n states that hold the same set, so one call counts them all. With `first`
    // 4 and six glyphs appended the answer is 10, the next index to look at.
    atts->AddRef(n);
    return first + n;
}

// ---- expansion ---------------------------------------------------------------------------------------

void CFieldExpander::MakeLine(CParagraph* back) {
    // The part belongs to the last paragraph of the group, and that paragraph's attributes format
    // the whole of it. Its capacity is only a first estimate of the room needed, as other
    // paragraphs and fields may add more.
    m_line = NewLinePart();
    m_line->SetLayout(m_layout);
    m_line->SetParagraph(back);
    back->SetFirstLine(m_layout, m_line);
    m_line->GrowCapacity(back->capacity());
    m_line->SetParaAtts(FilterParaAtts(back->GetAtts().get())->GetShared().get());
    m_line->SetLogToLayMap(CLogToLayMapOriginal::GetInstance());
}

// The order of the steps is the order of the states in the part, and the formatting comes last
// because it works on the finished sequence.
CLinePart* CFieldExpander::ExpandCombinedParagraph(CParagraph* paragraph) {
    CParagraph* front = const_cast<CParagraph*>(paragraph->GetCombinedFront(m_layout));
    CParagraph* back = const_cast<CParagraph*>(paragraph->GetCombinedBack(m_layout));
    MakeLine(back);
    ExpandInitialColumnBreaks(front, back);
    ExpandParagraphStart(front, back);
    ExpandParagraphBodies(front, back);
    ApplyNewParagraphFormatting();
    // Kept aside because ReleaseLine clears m_line.
    CLinePart* line = m_line;
    line->SetComposed(CLinePart::Clean);
    ReleaseLine();
    return line;
}

// Stops at the first glyph that is not such a break. ExpandParagraphBodies skips leading glyphs by
// the same test, so the breaks added here do not enter twice.
void CFieldExpander::ExpandInitialColumnBreaks(CParagraph* front, CParagraph*) {
    for (const CLogGlyphState& state : *front) {
        if (IsNoBreak(state.GetGlyph()->GetBreakType()))
            return;
        SetScaledGlyphAtts(state.GetAtts());
        BaseAdd(state.GetGlyph()->Clone(), GetGlyphAtts().get());
    }
}

// The start takes its glyph set from the last state of the back paragraph, which must therefore
// not be empty.
void CFieldExpander::ExpandParagraphStart(CParagraph* front, CParagraph* back) {
    SetScaledGlyphAtts(back->GetState(back->size() - 1).GetAtts());
    front->ExpandParagraphStart(this, m_line->GetParaAtts().get());
}

void CFieldExpander::ExpandParagraphBodies(CParagraph* front, CParagraph* back) {
    m_hidesTrailingBreak = false;
    bool leading = true;
    const CGlyphAtts* previous = nullptr;
    // A subclass may add glyphs its own way: then every glyph goes through its BaseAdd.
    const bool plain = typeid(*this) == typeid(CFieldExpander) && !m_web;
    for (CParagraph* paragraph = front; paragraph != nullptr; paragraph = paragraph->GetNextParagraph()) {
        const bool isBack = paragraph == back;
        // Every paragraph end but the back's is hidden.
        const int shownEnd = isBack ? paragraph->size() - 1 : -1;
        for (int i = 0; i < paragraph->size(); ++i) {
            const CLogGlyphState& state = paragraph->GetState(i);
            if (leading && !IsNoBreak(state.GetGlyph()->GetBreakType()))
                continue;
            leading = false;
            // Neighbouring states often point to the same set, so the scaling and filtering is
            // done again only when the pointer changes.
            if (state.GetAtts() != previous) {
                previous = state.GetAtts();
                SetScaledGlyphAtts(previous);
            }
            if (plain) {
                const int next = AddPlainRun(*paragraph, i);
                if (next > i) {
                    // The loop's own increment then lands on the first glyph the run did not take.
                    i = next - 1;
                    continue;
                }
            }
            // True for each glyph but the last one of the back paragraph; BaseAdd uses it only
            // where it meets a paragraph end.
            m_hidingEop = i != shownEnd;
            BaseAdd(state.GetGlyph(), GetGlyphAtts().get());
        }
        if (isBack)
            break;
    }
    // Left false for the next expansion, whose opening steps may call BaseAdd before a body sets
    // the flag.
    m_hidingEop = false;
}

void CFieldExpander::ApplyNewParagraphFormatting() {
    if (const CInitialWordsAtt* words = m_line->GetParaAtts()->GetInitialWordsAtt())
        words->ApplyToParagraph(m_line);
    CGsrLookups::Apply(m_line, m_line->begin());
}

// The references taken ahead serve the whole chain and are given back once, after its last part.
void CFieldExpander::Reexpand(CLinePart* line) {
    for (CLinePart* at = line; at != nullptr; at = at->GetNextLine()) {
        m_line = at;
        at->Reexpand(this);
    }
    ReleaseLine();
}

} // namespace Vantri
