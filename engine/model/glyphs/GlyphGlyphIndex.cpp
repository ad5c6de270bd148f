/*
 * Carries a font glyph index through layout with no character behind it. The measuring methods
 * look the index up in the attribute set they are given and pass on its ascent, descent and
 * widths, or zeros when there is no set. CreateObject makes a blank instance, Serialize or
 * SetProperties fills in the index, and BaseGetShared can then give the factory's glyph in its
 * place. The mask is not stored, so both loading paths put it back to c_mask.
 */
#include "model/glyphs/GlyphGlyphIndex.h"

#include "attributes/GlyphAtts.h"
#include "attributes/PropertyHelpers.h"
#include "layout/LinePart.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

namespace {
constexpr int c_schema = 10;
}

constinit const CRuntimeClass CGlyphGlyphIndex::s_runtimeClass =
    MakeRuntimeClass<CGlyphGlyphIndex, CGlyphImmutable>("Vantri::CGlyphGlyphIndex", c_schema | VERSIONABLE_SCHEMA,
                                                        &CGlyphGlyphIndex::CreateObject);

CObject* CGlyphGlyphIndex::CreateObject() { return new CGlyphGlyphIndex(); }

CGlyphGlyphIndex::CGlyphGlyphIndex(int index) : m_index(index) {}
CGlyphGlyphIndex::~CGlyphGlyphIndex() = default;

bool CGlyphGlyphIndex::SaveAsText() const { return false; }

// The flag is ignored, because an index has no case to fold. A null glyph, or one whose
// AsGlyphIndex gives null, does not match.
bool CGlyphGlyphIndex::IsMatch(const CGlyph* other, bool) const {
    const CGlyphGlyphIndex* theirs = other != nullptr ? other->AsGlyphIndex() : nullptr;
    return theirs != nullptr && theirs->m_index == m_index;
}

CString CGlyphGlyphIndex::AsCString() const { return GetDescription(); }

CString CGlyphGlyphIndex::GetDescription() const { return ZKFormatString(u"{G+%04x}", m_index); }

int CGlyphGlyphIndex::GetGlyphIndex(const CGlyphAtts*) const { return m_index; }

int CGlyphGlyphIndex::GetAscent(const CGlyphAtts* atts) const {
    return atts != nullptr ? atts->GetCharAttsByIndex(m_index).ascent : 0;
}

int CGlyphGlyphIndex::GetDescent(const CGlyphAtts* atts) const {
    return atts != nullptr ? atts->GetCharAttsByIndex(m_index).descent : 0;
}

ABC CGlyphGlyphIndex::GetABCWidths(const CGlyphAtts* atts) const {
    return atts != nullptr ? atts->GetCharAttsByIndex(m_index).GetABC() : ABC{0, 0, 0};
}

void CGlyphGlyphIndex::AddBBox(CRect* box, const CLayPos& position) const {
    const CLinePart* line = position.GetLine();
    const CGlyphAtts* atts = position.GetGlyphAtts();
    const CCharAtts record = atts->GetCharAttsByIndex(m_index);
    // The ascent is negated because y grows downwards from the baseline: a = 1, b = 6, ascent 10
    // and descent 3 give the box (1, -10, 7, 3).
    const CRect ink(record.a, -record.ascent, record.a + int(record.b), record.descent);
    atts->AddBBox(box, line->GetGlyphPos(position.GetLineIterator()), line->GetFlowBox(), ink);
}

void CGlyphGlyphIndex::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) {
    visitor->VisitGlyphIndex(this, state);
}

CGlyph* CGlyphGlyphIndex::BaseGetShared() const {
    // Index 42 goes to the factory, while 70000 or the default -1 returns this object, hence the
    // const_cast.
    if (m_index < 0 || m_index > 0xFFFF)
        return const_cast<CGlyphGlyphIndex*>(this);
    return CGlyphFactory::GetInstance()->GetGlyphIndex(m_index, 0);
}

void CGlyphGlyphIndex::Serialize(CArchive& ar) {
    ZKFF::SerializeSchema(ar, c_schema, c_schema);
    CGlyphImmutable::Serialize(ar);
    if (ar.IsStoring()) {
        // The fixed 32-bit type keeps the stored size independent of the platform's int.
        ar << std::int32_t(m_index);
        return;
    }
    std::int32_t index = 0;
    ar >> index;
    m_index = index;
    m_mask = c_mask;
}

bool CGlyphGlyphIndex::GetProperties(IClassProperty* node) const {
    if (!CGlyphImmutable::GetProperties(node))
        return false;
    WriteIntProperty(node, u"index", m_index);
    return true;
}

bool CGlyphGlyphIndex::SetProperties(IClassProperty* node) {
    if (!CGlyphImmutable::SetProperties(node))
        return false;
    // A missing property keeps the present index unless the node asks for missing values to be
    // reset.
    if (!ReadIntProperty(node, u"index", m_index) && node != nullptr && node->WantsResetMissing())
        m_index = 0;
    m_mask = c_mask;
    return true;
}

} // namespace Vantri
