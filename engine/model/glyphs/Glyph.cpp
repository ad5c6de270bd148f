/*
 * Supplies the answers a glyph gives when its class overrides nothing: no special kind, no break,
 * no text, no width, and identity as equality. Several defaults are built on other virtual
 * operations, so overriding one, such as AsCString or GetGlyphMask, also changes the answers
 * derived from it. The two families below differ here in IsImmutable and in how they are cloned.
 */
#include "model/glyphs/Glyph.h"

#include "attributes/GlyphAtts.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

constexpr int c_glyphSchema = 10;
constexpr int c_glyphImmutableSchema = 10;
constexpr int c_glyphMutableSchema = 10;

// constinit has the class records initialized at compile time, so code that runs during static
// initialization can already use them.
constinit const CRuntimeClass CGlyph::s_runtimeClass =
    MakeRuntimeClass<CGlyph, ZKObject>("CGlyph", c_glyphSchema | VERSIONABLE_SCHEMA, nullptr);
constinit const CRuntimeClass CGlyphImmutable::s_runtimeClass =
    MakeRuntimeClass<CGlyphImmutable, CGlyph>("CGlyphImmutable", c_glyphImmutableSchema | VERSIONABLE_SCHEMA, nullptr);
constinit const CRuntimeClass CGlyphMutable::s_runtimeClass =
    MakeRuntimeClass<CGlyphMutable, CGlyph>("CGlyphMutable", c_glyphMutableSchema | VERSIONABLE_SCHEMA, nullptr);

CGlyph::~CGlyph() = default;

const CGlyphChar* CGlyph::AsChar() const { return nullptr; }
const CGlyphGlyphIndex* CGlyph::AsGlyphIndex() const { return nullptr; }
const CGlyphField* CGlyph::AsField() const { return nullptr; }
const CGlyphPlaceHolder* CGlyph::AsPlaceHolder() const { return nullptr; }
bool CGlyph::SaveAsText() const { return true; }
bool CGlyph::IsVantriEnd() const { return false; }
bool CGlyph::IsParagraphEnd() const { return false; }
bool CGlyph::IsHideTrailingBreak(const CLayout*) const { return false; }

// The caseless flag has no effect here. The comparison is virtual, so a class with its own
// equality gets a fitting match without overriding this.
bool CGlyph::IsMatch(const CGlyph* other, bool) const {
    return other != nullptr && *this == *other;
}

bool CGlyph::UseGlyphMetrics() const { return false; }

// A glyph with class bits 0x100 and a break type other than None answers 0x02000100. The mask
// keeps class bits out of the range of the answers above them. CharGlyphIndex is not set here
// either, so a class that qualifies has to add it itself.
DWORD CGlyph::GetCompositionAnswers() const {
    DWORD answers = GetGlyphMask() & GlyphAnswer::ClassBits;
    if (IsParagraphEnd())
        answers |= GlyphAnswer::ParagraphEnd;
    if (GetBreakType() != Break::None)
        answers |= GlyphAnswer::Break;
    if (GetUnicode() == 0x00AD)
        answers |= GlyphAnswer::SoftHyphen;
    if (UseGlyphMetrics())
        answers |= GlyphAnswer::OwnMetrics;
    return answers;
}
bool CGlyph::CanBeDropCap() const { return IsAlNum(); }
bool CGlyph::IncludeInTableOfContents() const { return true; }
bool CGlyph::ExpandDependsOnColumn(const CColumn*) const { return false; }

CString CGlyph::AsCString() const { return CString(); }
CString CGlyph::GetDescription() const { return AsCString(); }
// Does not follow AsCString: a class that gives its text there must override this too if text
// conversion is to get it.
CString CGlyph::GetValue(const CLogPos&, const CLayout*) const { return CString(); }

CString CGlyph::GetValueNoEvaluate(const CLogPos& position, const CLayout* layout) const {
    return GetValue(position, layout);
}

Break::Type CGlyph::GetBreakType() const { return Break::None; }

Kernel::CValuePtr<CGlyphAtts> CGlyph::GetDisplayAtts(const CGlyphAtts* atts, bool) const {
    return atts != nullptr ? atts->GetShared() : nullptr;
}

// Under small capitals without all capitals, "a" passes, while "A" and "7" do not. Adding all
// capitals lets "A" pass as well, but "7" still fails at the IsAlpha test.
bool CGlyph::CanSmallCaps(const CGlyphAtts* atts) const {
    if (atts == nullptr || !atts->Get(GlyphBool::IsSmallCaps))
        return true;
    if (!IsAlpha())
        return false;
    if (!IsUpper())
        return true;
    return atts->Get(GlyphBool::IsAllCaps);
}

// Real glyph indexes are not negative, so -1 cannot be taken for one.
int CGlyph::GetGlyphIndex(const CGlyphAtts*) const { return -1; }
int CGlyph::GetAscent(const CGlyphAtts* atts) const { return atts != nullptr ? atts->GetAscent() : 0; }
int CGlyph::GetDescent(const CGlyphAtts* atts) const { return atts != nullptr ? atts->GetDescent() : 0; }
ABC CGlyph::GetABCWidths(const CGlyphAtts*) const { return ABC{0, 0, 0}; }
int CGlyph::GetKern(const CLinePart*, std::vector<CLayGlyphState>::const_iterator) const { return 0; }
int CGlyph::GetOpticalOutdent(const CGlyphAtts*, int) const { return 0; }
WCHAR CGlyph::GetUnicode() const { return 0xFFFC; }

// Hash and equality both go by address. A class that compares by value must override both, or
// equal glyphs could hash differently.
DWORD CGlyph::GetHash() const { return HashOfAddress(this); }
bool CGlyph::operator==(const CGlyph& other) const { return this == &other; }

// Two distinct glyphs with the same text are neither less than the other, yet operator== still
// tells them apart by address.
bool CGlyph::operator<(const CGlyph& other) const {
    return AsCString().Compare(other.AsCString()) < 0;
}

void CGlyph::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) {
    visitor->VisitGlyph(this, state);
}

void CGlyph::Expand(CFieldExpander*) {}
void CGlyph::AddBBox(CRect*, const CLayPos&) const {}
OnPlacedEffect::Type CGlyph::OnPlaced(const CLayPos&) { return OnPlacedEffect::Nothing; }
void CGlyph::OnAttachmentChanged(CParagraph*) {}
void CGlyph::CacheData(Platform::COleDataSource*, CSelection*) {}

void CGlyph::Serialize(CArchive& ar) { CRefCount::Serialize(ar); }
bool CGlyph::GetProperties(IClassProperty* node) const { return CRefCount::GetProperties(node); }
bool CGlyph::SetProperties(IClassProperty* node) { return CRefCount::SetProperties(node); }

CGlyph* CGlyph::BaseGetShared() const { return const_cast<CGlyph*>(this); }

CGlyphImmutable::~CGlyphImmutable() = default;
bool CGlyphImmutable::IsImmutable() const { return true; }
// The clone is the instance itself, so a caller must not count on a fresh object or change what it
// gets.
CGlyph* CGlyphImmutable::BaseClone() const { return const_cast<CGlyphImmutable*>(this); }

// BaseClone stays pure virtual in this family, so each concrete class must supply its own copy.
CGlyphMutable::~CGlyphMutable() = default;
bool CGlyphMutable::IsImmutable() const { return false; }

} // namespace Vantri
