// The runs of a paragraph as nested elements, shared by the exporters that write them so (the
// property tree and XHTML); internal to the formats.
//
// A run is the consecutive glyph states that hold one attribute set. A run is written relative to
// the formatting it stands in (the parent delta): the differences open "b", "i" or "u" when they
// make the text bold, italic or singly underlined (tested in that order), otherwise a span of the
// differences; a spelling status of checked text is no difference worth an element.
#pragma once

#include "attributes/AttributeFamilies.h"
#include "attributes/AttributeValues.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "model/Paragraph.h"
#include "model/glyphs/Glyph.h"
#include "model/glyphs/GlyphChar.h"

namespace Vantri::ExportSpans {

using Delta = Kernel::CValuePtr<CGlyphAttsDelta>;
using iterator = CParagraph::iterator;

// Spans inside spans: a crafted merge of attribute objects must not nest without end.
inline constexpr int c_maxSpanDepth = 32;
inline constexpr int c_normalWeight = 400;
inline constexpr int c_boldWeight = 700;

inline const Delta& EmptyDelta() {
    static const Delta empty = Kernel::CPtr<CGlyphAttsDelta>(CGlyphAttsDelta::Make())->GetShared();
    return empty;
}

// A set's delta; the empty delta for a set without one.
inline Delta DeltaOf(const CGlyphAtts* atts) {
    const CGlyphAttsDelta* delta = atts != nullptr ? atts->GetDelta() : nullptr;
    return delta != nullptr ? Delta(delta) : EmptyDelta();
}

// The consecutive states that hold the same set.
inline iterator GlyphRunEnd(iterator from, iterator to) {
    iterator end = from + 1;
    while (end != to && end->GetAtts() == from->GetAtts())
        ++end;
    return end;
}

// One run's glyphs under the element: characters and glyphs saved as text become text nodes,
// paragraph ends nothing, and every other glyph goes to the glyph writer between the texts.
// Answers the run's end.
template <class WriteGlyph>
iterator WriteGlyphRun(IClassProperty* element, iterator from, iterator to, WriteGlyph writeGlyph) {
    const iterator end = GlyphRunEnd(from, to);
    CString text;
    text.Preallocate(int(end - from));
    for (iterator it = from; it != end; ++it) {
        const CGlyph* glyph = it->GetGlyph();
        if (const CGlyphChar* character = glyph->AsChar()) {
            text += character->GetChar();
            continue;
        }
        if (glyph->IsParagraphEnd())
            continue;
        if (glyph->SaveAsText()) {
            text += glyph->AsCString();
            continue;
        }
        if (!text.IsEmpty()) {
            element->AddText(text);
            text.Empty();
        }
        writeGlyph(glyph);
    }
    element->AddText(text);
    return end;
}

// The delta with its spelling status cleared unless it sets one.
inline Kernel::CPtr<CGlyphAttsDelta> WithSpellStatus(const CGlyphAttsDelta& delta) {
    Kernel::CPtr<CGlyphAttsDelta> copy = delta.GetMutable();
    if (!copy->Contains(GlyphInt::SpellStatus))
        copy->Add(GlyphInt::SpellStatus, int(SpellStatus::NotChecked));
    return copy;
}

inline bool IsSpellChecked(int status) { return status == SpellStatus::Correct || status == SpellStatus::Misspelt; }

// What the run sets otherwise than the parent.
inline Kernel::CPtr<CGlyphAttsDelta> SpanDifferences(const CGlyphAttsDelta& run, const CGlyphAttsDelta& parent) {
    const Kernel::CPtr<CGlyphAttsDelta> differences = CGlyphAttsDelta::Make();
    differences->AddSpanDifferences(*WithSpellStatus(run), parent);
    return differences;
}

// The element that a run's differences open.
struct CSpanChoice {
    enum Kind { Bool, Span, None };
    Kind kind = None;
    const WCHAR* tag = nullptr;  // of a bool element
    GlyphBool::Type type = GlyphBool::IsBold;
};

// Drops a checked spelling status from the differences when no bool element applies; None when
// nothing is left then.
inline CSpanChoice ChooseSpan(CGlyphAttsDelta& differences) {
    if (differences.Contains(GlyphInt::Weight) && differences.Get(GlyphInt::Weight, c_normalWeight) == c_boldWeight)
        return {CSpanChoice::Bool, u"b", GlyphBool::IsBold};
    if (differences.Contains(GlyphBool::IsItalic) && differences.Get(GlyphBool::IsItalic))
        return {CSpanChoice::Bool, u"i", GlyphBool::IsItalic};
    if (differences.Contains(GlyphInt::UnderlineType) && differences.Get(GlyphInt::UnderlineType) == 1)
        return {CSpanChoice::Bool, u"u", GlyphBool::IsUnderline};
    if (differences.Contains(GlyphInt::SpellStatus) && IsSpellChecked(differences.Get(GlyphInt::SpellStatus)))
        differences.Remove(GlyphInt::SpellStatus);
    return {differences.empty() ? CSpanChoice::None : CSpanChoice::Span};
}

// A bool element holds the first run and every following run that has the bool set.
inline iterator BoolSpanEnd(iterator from, iterator to, GlyphBool::Type type) {
    iterator end = GlyphRunEnd(from, to);
    while (end != to && DeltaOf(end->GetAtts())->Get(type, false))
        end = GlyphRunEnd(end, to);
    return end;
}

// A span holds the first run and every following run that the span's delta can hold.
inline iterator SpanEnd(iterator from, iterator to, const CGlyphAttsDelta& span, int limit) {
    iterator end = GlyphRunEnd(from, to);
    while (end != to && span.CanSpan(*DeltaOf(end->GetAtts()), limit))
        end = GlyphRunEnd(end, to);
    return end;
}

} // namespace Vantri::ExportSpans
