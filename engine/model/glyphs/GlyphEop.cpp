/*
 * Implements the glyph that closes a paragraph and, derived from it, the one that closes the text.
 * Paragraph attributes come in through the constructor, SetAtts, loading or properties and are
 * reduced to their shared form in m_atts. Attaching the glyph records its paragraph and resolves
 * m_atts again with the style sheet of that paragraph's root. The recorded paragraph then decides
 * which mark is shown, and display attributes, widths and bounding box all go through GetMarkAtts,
 * so they agree on font and size. The end of the text reuses all this but refuses to be stored.
 */
#include "model/glyphs/GlyphEop.h"

#include "attributes/DerivedAttsMemo.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "layout/LinePart.h"
#include "model/Paragraph.h"
#include "model/Reports.h"
#include "model/Root.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

constexpr int c_glyphEopSchema = 10;
// Goes into the class record alone, since CGlyphEos::Serialize throws before any schema is
// handled.
constexpr int c_glyphEosSchema = 10;

constinit const CRuntimeClass CGlyphEop::s_runtimeClass =
    MakeRuntimeClass<CGlyphEop, CGlyphMutable>("Vantri::CGlyphEop", c_glyphEopSchema | VERSIONABLE_SCHEMA,
                                               &CGlyphEop::CreateObject);
// Serializable, so that storing one reaches its refusal; never registered, so no file makes one.
constinit const CRuntimeClass CGlyphEos::s_runtimeClass =
    MakeRuntimeClass<CGlyphEos, CGlyphEop>("CGlyphEos", c_glyphEosSchema | VERSIONABLE_SCHEMA, nullptr);

namespace {

// Lets null through, so a glyph without attributes can be built, loaded or read from properties by
// the same path as one with them.
Kernel::CValuePtr<CParaAtts> SharedFormOf(const CParaAtts* atts) {
    return atts != nullptr ? atts->GetShared() : nullptr;
}

} // namespace

// ---- CGlyphEop ----------------------------------------------------------------------------------

CObject* CGlyphEop::CreateObject() { return new CGlyphEop(); }

CGlyphEop::CGlyphEop(const CParaAtts* atts) : m_atts(SharedFormOf(atts)) {}
// m_paragraph is not copied and starts null: the copy belongs to no paragraph until
// OnAttachmentChanged names one.
CGlyphEop::CGlyphEop(const CGlyphEop& other) : CGlyphMutable(other), m_atts(other.m_atts) {}
CGlyphEop::~CGlyphEop() = default;

const CStyleSheet* CGlyphEop::GetStyleSheet() const { return m_atts ? m_atts->GetStyleSheet() : nullptr; }

void CGlyphEop::SetAtts(const CParaAtts* atts) {
    // Unlike the constructor, this refuses null and keeps the attributes already held.
    if (!Verify(atts != nullptr, c_glyphEopNoAtts))
        return;
    m_atts = atts->GetShared();
}

void CGlyphEop::SetStyleSheet(const CStyleSheet* sheet) {
    // GetWithStyleSheet yields another set for this glyph to hold; glyphs sharing the old set keep
    // it. Without attributes the sheet is not remembered for a later SetAtts.
    if (m_atts)
        m_atts = m_atts->GetWithStyleSheet(sheet);
}

// A detached glyph answers false and so gets the pilcrow, not the section sign.
bool CGlyphEop::IsLastNonSentinalParagraph() const { return m_paragraph != nullptr && m_paragraph->IsLastNonSentinal(); }

WCHAR CGlyphEop::GetDisplayCharW(const CLogGlyphState*, bool showSpecial) const {
    return showSpecial ? GetMark(IsLastNonSentinalParagraph()) : WCHAR(0x0020);
}

bool CGlyphEop::SaveAsText() const { return false; }
bool CGlyphEop::IsParagraphEnd() const { return true; }
CString CGlyphEop::AsCString() const { return CString(WCHAR(0x000A)); }
CString CGlyphEop::GetDescription() const { return CString(); }
CString CGlyphEop::GetValue(const CLogPos&, const CLayout*) const { return CString(WCHAR(0x000A)); }

Kernel::CValuePtr<CGlyphAtts> CGlyphEop::GetDisplayAtts(const CGlyphAtts* atts, bool showSpecial) const {
    if (atts == nullptr || !showSpecial)
        return CGlyph::GetDisplayAtts(atts, showSpecial);
    return GetMarkAtts(atts, IsLastNonSentinalParagraph());
}

// Measured for every paragraph end composition lays, so each thread remembers the last few.
Kernel::CValuePtr<CGlyphAtts> CGlyphEop::GetMarkAtts(const CGlyphAtts* atts, bool lastBeforeSentinel) const {
    if (atts == nullptr)
        return nullptr;
    thread_local CDerivedAttsMemo memo;
    // The flag is part of the key because one source set has two results, a plain one for the
    // pilcrow and a bold one for the section sign. Without it, one mark could be given the other's
    // weight.
    return memo.Get(atts, lastBeforeSentinel ? 1 : 0, [lastBeforeSentinel](const CGlyphAtts* source) {
        const int height = source->Get(GlyphInt::Height);
        Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
        delta->Add(GlyphString::FontFace, CString(u"Arial"));
        delta->Add(GlyphInt::CharSet, 0);
        delta->Add(GlyphInt::PitchAndFamily, 18);
        // Integer division truncates, so a height of 12 gives 12 - 2 = 10, and 240 gives 240 - 48
        // = 192. A negative height keeps its sign: -240 gives -192.
        delta->Add(GlyphInt::Height, height - height / 5);
        if (lastBeforeSentinel)
            delta->Add(GlyphInt::Weight, 700);
        Kernel::CValuePtr<CGlyphAtts> display = source->ApplyToCopy(delta, false, false);
        // The delta is released by hand, and only after ApplyToCopy has used it.
        CGlyphAttsDelta::Free(&delta);
        return display;
    });
}

ABC CGlyphEop::GetABCWidths(const CGlyphAtts* atts) const {
    return GetMarkWidths(atts, IsLastNonSentinalParagraph());
}

ABC CGlyphEop::GetMarkWidths(const CGlyphAtts* atts, bool lastBeforeSentinel) const {
    const Kernel::CValuePtr<CGlyphAtts> display = GetMarkAtts(atts, lastBeforeSentinel);
    if (!display)
        return ABC{0, 0, 0};
    const CCharAtts mark = display->GetCharAtts(GetMark(lastBeforeSentinel));
    // The third width cancels the first two: with a = 1 and b = 6 it is -7, and the sum is 0. The
    // mark is thus drawn without taking up room in the line.
    return ABC{mark.a, mark.b, -(mark.a + int(mark.b))};
}

void CGlyphEop::AddBBox(CRect* box, const CLayPos& position) const {
    const CLinePart* line = position.GetLine();
    const bool last = IsLastNonSentinalParagraph();
    const Kernel::CValuePtr<CGlyphAtts> display = GetMarkAtts(position.GetGlyphAtts(), last);
    // Without glyph attributes there is no font to measure, and the box stays as it was.
    if (!display)
        return;
    const CPoint origin = line->GetGlyphPos(position.GetLineIterator());
    display->AddBBox(box, origin, line->GetFlowBox(), GetMark(last), nullptr, 0);
}

// Compares the runtime classes exactly, so a CGlyphEos and a CGlyphEop differ in both directions.
// This agrees with their different hashes.
bool CGlyphEop::operator==(const CGlyph& other) const { return other.GetRuntimeClass() == GetRuntimeClass(); }

void CGlyphEop::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitEop(this, state); }

// A paragraph moved into another root's text resolves against that root's styles.
void CGlyphEop::OnAttachmentChanged(CParagraph* paragraph) {
    // Stored before the early return, so that detaching, which passes null, clears the old
    // pointer. A glyph without attributes also needs its paragraph, to choose its mark.
    m_paragraph = paragraph;
    if (paragraph == nullptr || !m_atts || paragraph->GetRoot() == nullptr)
        return;
    SetStyleSheet(paragraph->GetRoot()->GetStyleSheet());
}

CGlyph* CGlyphEop::BaseClone() const { return new CGlyphEop(*this); }

void CGlyphEop::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_glyphEopSchema);
    CGlyphMutable::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_atts.get());
        return;
    }
    auto* read = static_cast<CParaAtts*>(ar.ReadObject(RuntimeClassOf<CParaAtts>()));
    // A set fresh from the archive may still be mutable. It is made immutable before SharedFormOf
    // asks for the form that other glyphs may share.
    if (read != nullptr && !read->IsImmutable())
        read->MakeImmutable();
    m_atts = SharedFormOf(read);
}

bool CGlyphEop::GetProperties(IClassProperty* node) const {
    if (!CGlyphMutable::GetProperties(node))
        return false;
    Vantri::WriteObject(node, u"Atts", m_atts.get());
    return true;
}

bool CGlyphEop::SetProperties(IClassProperty* node) {
    // When the base part fails, the method returns before touching m_atts, so the old attributes
    // stay.
    if (!CGlyphMutable::SetProperties(node))
        return false;
    Kernel::CValuePtr<CParaAtts> read;
    Vantri::ReadObject(node, u"Atts", read);
    m_atts = SharedFormOf(read);
    return true;
}

// ---- CGlyphEos ----------------------------------------------------------------------------------

CGlyphEos::CGlyphEos(const CParaAtts* atts) : CGlyphEop(atts) {}
CGlyphEos::~CGlyphEos() = default;

bool CGlyphEos::SaveAsText() const { return true; }
bool CGlyphEos::IsVantriEnd() const { return true; }
CString CGlyphEos::AsCString() const { return CString(); }
void CGlyphEos::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitEos(this, state); }
CGlyph* CGlyphEos::BaseClone() const { return new CGlyphEos(*this); }

void CGlyphEos::Serialize(CArchive& ar) {
    // The base Serialize is not called, so this glyph itself neither writes nor reads anything
    // before the exception, whichever way the archive runs.
    Verify(false, c_glyphEosNotStored);
    AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

bool CGlyphEos::GetProperties(IClassProperty*) const { return Verify(false, c_glyphEosNotStored); }
bool CGlyphEos::SetProperties(IClassProperty*) { return Verify(false, c_glyphEosNotStored); }

} // namespace Vantri
