/*
 * Puts a delta on the first words of a line and keeps it, with its word count and end glyphs, as a
 * value that can be compared, scaled and stored. ApplyToParagraph finds where the words start,
 * GetEnd finds where they stop, and the line part applies the delta in between. Both ways of
 * loading end in NormalizeDelta, but a newly constructed attribute has no delta, so a null one has
 * to be expected.
 */
#include "attributes/InitialWordsAtt.h"

#include "attributes/AttGlyphDelta.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "kernel/Hash.h"
#include "layout/LinePart.h"

namespace Vantri {

constexpr int c_initialWordsAttSchema = 10;

constinit const CRuntimeClass CInitialWordsAtt::s_runtimeClass = MakeRuntimeClass<CInitialWordsAtt, CAtt>(
    "Vantri::CInitialWordsAtt", c_initialWordsAttSchema | VERSIONABLE_SCHEMA, &CreateAtt<CInitialWordsAtt>);

CInitialWordsAtt::CInitialWordsAtt(const CInitialWordsAtt& other)
    : CAtt(other), m_delta(other.m_delta), m_wordCount(other.m_wordCount), m_endAfter(other.m_endAfter) {}

CInitialWordsAtt::~CInitialWordsAtt() = default;

void CInitialWordsAtt::SetGlyphAttsDelta(const CGlyphAttsDelta* delta) { m_delta = SharedGlyphDelta(delta); }

bool CInitialWordsAtt::IsNone() const { return !m_delta || m_delta->size() == 0; }

void CInitialWordsAtt::ApplyToParagraph(CLinePart* line) const {
    if (IsNone())
        return;
    const CLinePart* view = line;
    CLinePart::iterator first = line->begin();
    // The drop cap's end is known as a const iterator, so its distance from the const begin is
    // used to move the changeable one.
    if (view->GetParaAtts()->GetDropCapType() != DropCap::None && view->IsFormattingParagraphStart() &&
        view->IsParagraphFormattable())
        first += view->GetDropCapEnd(view->GetDropCapBegin()) - view->begin();
    // List text is marked IsLayList; if it were not skipped, its words would use up the count. A
    // line of nothing but list text leaves an empty stretch.
    while (first != line->end() && first->Get(GlyphBool::IsLayList))
        ++first;
    // With a count of 3, "One two three four" is covered up to the blank after "three".
    line->Apply(first, GetEnd(first, line->end()), m_delta.get());
}

// Uses the same three values as operator==. A value that operator== ignores must not be added
// here, or equal attributes could hash differently.
DWORD CInitialWordsAtt::GetHash() const {
    DWORD seed = 1;
    Kernel::HashCombine(seed, m_delta ? m_delta->GetHash() : 0u);
    Kernel::HashCombine(seed, DWORD(m_wordCount));
    Kernel::HashCombine(seed, m_endAfter.GetHash());
    return seed;
}

bool CInitialWordsAtt::operator==(const CAtt& other) const {
    const auto* words = DynamicDownCast<CInitialWordsAtt>(&other);
    return words != nullptr && *this == *words;
}

bool CInitialWordsAtt::operator==(const CInitialWordsAtt& other) const {
    return this == &other || (SameGlyphDelta(m_delta, other.m_delta) && m_wordCount == other.m_wordCount &&
                              m_endAfter == other.m_endAfter);
}

CAtt* CInitialWordsAtt::MakeScaled(double x, double y) const {
    auto* scaled = new CInitialWordsAtt(*this);
    // The word count and the end glyphs are no measures and are taken over unchanged.
    scaled->m_delta = ScaledGlyphDelta(m_delta, x, y);
    return scaled;
}

void CInitialWordsAtt::NormalizeDelta() { m_delta = m_delta ? m_delta : SharedEmptyGlyphDelta(); }

void CInitialWordsAtt::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_initialWordsAttSchema);
    CAtt::Serialize(ar);
    SerializeGlyphDelta(ar, m_delta);
    SerializeInt(ar, m_wordCount);
    m_endAfter.Serialize(ar);
    if (ar.IsLoading())
        NormalizeDelta();
}

bool CInitialWordsAtt::GetProperties(IClassProperty* node) const {
    CAtt::GetProperties(node);
    if (node == nullptr)
        return true;
    WriteGlyphDeltaProperty(node, m_delta);
    WriteIntProperty(node, u"wordCount", m_wordCount, c_defaultWordCount);
    m_endAfter.GetProperties(node->AddChild(u"endAfter"));
    return true;
}

bool CInitialWordsAtt::SetProperties(IClassProperty* node) {
    CAtt::SetProperties(node);
    if (node == nullptr)
        return true;
    // The delta is replaced whatever the node holds, whereas a missing endAfter leaves the present
    // glyphs in place.
    m_delta = ReadGlyphDeltaProperty(node);
    if (!ReadIntProperty(node, u"wordCount", m_wordCount) && node->WantsResetMissing())
        m_wordCount = c_defaultWordCount;
    if (IClassProperty* endAfter = node->GetChild(u"endAfter"))
        m_endAfter.SetProperties(endAfter);
    NormalizeDelta();
    return true;
}

} // namespace Vantri
