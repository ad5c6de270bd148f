/*
 * Gives a forced break its text, its visible mark, its widths and its stored forms, all chosen by
 * one field, the kind. A small table maps the kind to a description and a mark, which the display
 * character, the display attributes and the widths then draw on together. Sharing goes through the
 * factory by kind, so the kind is all that tells two breaks apart.
 */
#include "model/glyphs/GlyphBreak.h"

#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/VisitorGlyph.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constexpr int c_glyphBreakSchema = 10;
constinit const CRuntimeClass CGlyphBreak::s_runtimeClass =
    MakeRuntimeClass<CGlyphBreak, CGlyphImmutable>("Vantri::CGlyphBreak", c_glyphBreakSchema | VERSIONABLE_SCHEMA,
                                                   &CGlyphBreak::CreateObject);

namespace {

// Each kind's description and its mark in the Symbol font's private-use area.
struct KindEntry {
    Break::Type kind;
    UINT descriptionId;
    WCHAR mark;
};
constexpr KindEntry c_kinds[] = {
    {Break::Line, 79, 0xF0BF},
    {Break::Column, 78, 0xF03E},
    {Break::Page, 80, 0xF0DF},
    {Break::Frame, 81, 0xF0AF},
};
// Answers for kinds the table doesn't list, so a lookup can't fail. It shares the page break's
// mark but has its own description.
constexpr KindEntry c_otherKind = {Break::None, 82, 0xF0DF};

const KindEntry& EntryOf(Break::Type kind) {
    for (const KindEntry& entry : c_kinds) {
        if (entry.kind == kind)
            return entry;
    }
    return c_otherKind;
}

} // namespace

CObject* CGlyphBreak::CreateObject() { return new CGlyphBreak(); }

CGlyphBreak::CGlyphBreak(Break::Type kind) : m_kind(kind) {}
CGlyphBreak::~CGlyphBreak() = default;

WCHAR CGlyphBreak::GetDisplayCharW(const CLogGlyphState*, bool showSpecial) const {
    return showSpecial ? EntryOf(m_kind).mark : WCHAR(0x0020);
}

bool CGlyphBreak::SaveAsText() const { return false; }
CString CGlyphBreak::AsCString() const { return CString(WCHAR(0x000A)); }
CString CGlyphBreak::GetDescription() const { return LoadResourceString(EntryOf(m_kind).descriptionId); }
CString CGlyphBreak::GetValue(const CLogPos&, const CLayout*) const { return AsCString(); }

Kernel::CValuePtr<CGlyphAtts> CGlyphBreak::GetDisplayAtts(const CGlyphAtts* atts, bool showSpecial) const {
    if (atts == nullptr || !showSpecial)
        return CGlyph::GetDisplayAtts(atts, showSpecial);
    // The delta is needed only until ApplyToCopy has made the new set, so it is freed before the
    // return. A line break's mark goes without IsShowSpecialChar, which the other kinds get.
    Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    delta->Add(GlyphString::FontFace, CString(u"Symbol"));
    delta->Add(GlyphInt::CharSet, 2);
    if (m_kind != Break::Line)
        delta->Add(GlyphBool::IsShowSpecialChar, true);
    Kernel::CValuePtr<CGlyphAtts> display = atts->ApplyToCopy(delta, false, false);
    CGlyphAttsDelta::Free(&delta);
    return display;
}

ABC CGlyphBreak::GetABCWidths(const CGlyphAtts* atts) const {
    // The widths are those of the mark even when marks are hidden, since this method isn't told
    // which applies.
    const Kernel::CValuePtr<CGlyphAtts> display = GetDisplayAtts(atts, true);
    if (!display)
        return ABC{0, 0, 0};
    const CCharAtts mark = display->GetCharAtts(GetDisplayCharW(nullptr, true));
    // The right bearing cancels the rest: a = 1 and b = 9 give C = -10, so the sum is 0. The cast
    // keeps the sum signed before it is negated.
    return ABC{mark.a, mark.b, -(mark.a + int(mark.b))};
}

// A line break is the Unicode line separator and the other kinds are a form feed, whereas
// AsCString gives a line feed for them all.
WCHAR CGlyphBreak::GetUnicode() const { return m_kind == Break::Line ? WCHAR(0x2028) : WCHAR(0x000C); }

bool CGlyphBreak::operator==(const CGlyph& other) const {
    return other.GetRuntimeClass() == GetRuntimeClass() && other.GetBreakType() == m_kind;
}

void CGlyphBreak::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitBreak(this, state); }

CGlyph* CGlyphBreak::BaseGetShared() const { return CGlyphFactory::GetInstance()->GetBreak(m_kind); }

void CGlyphBreak::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_glyphBreakSchema);
    CGlyphImmutable::Serialize(ar);
    // The numeric value of the kind goes into the archive, so renumbering Break::Type would change
    // what stored breaks mean.
    SerializeAsByte(ar, m_kind);
}

bool CGlyphBreak::GetProperties(IClassProperty* node) const {
    if (!CGlyphImmutable::GetProperties(node))
        return false;
    // A line break is the default and is written only on request. A reader that resets missing
    // values turns the absent entry back into Break::Line.
    if (node != nullptr && (m_kind != Break::Line || node->WantsAllValues()))
        WriteStringProperty(node, u"type", GetBreakName(m_kind));
    return true;
}

bool CGlyphBreak::SetProperties(IClassProperty* node) {
    if (!CGlyphImmutable::SetProperties(node))
        return false;
    CString name;
    // A missing name and an unknown one are handled alike: the kind falls back to a line break
    // only if the node resets missing values.
    if ((!ReadStringProperty(node, u"type", name) || !GetBreakFromName(name, m_kind)) && node != nullptr &&
        node->WantsResetMissing())
        m_kind = Break::Line;
    return true;
}

} // namespace Vantri
