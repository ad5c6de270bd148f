/*
 * Supplies the common behaviour of fields, above all their expansion during composition. Expand
 * takes the layout from the expander and passes both to ExpandInto, which picks the description or
 * the result. The description goes through ExpandTempString, which marks the text as layout-only;
 * a derived class supplies the result by overriding ExpandResult.
 */
#include "model/glyphs/GlyphField.h"

#include "attributes/Delta.h"
#include "attributes/Persistence.h"
#include "composition/FieldExpander.h"
#include "layout/Layout.h"
#include "model/GlyphSink.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

constexpr int c_glyphFieldSchema = 10;
constinit const CRuntimeClass CGlyphField::s_runtimeClass =
    MakeRuntimeClass<CGlyphField, CGlyphMutable>("CGlyphField", c_glyphFieldSchema | VERSIONABLE_SCHEMA, nullptr);

CGlyphField::~CGlyphField() = default;

const CGlyphField* CGlyphField::AsField() const { return this; }
bool CGlyphField::SaveAsText() const { return false; }
CString CGlyphField::AsCString() const { return GetDescription(); }
bool CGlyphField::ExpandDependsOnColumn(const CColumn*) const { return false; }

void CGlyphField::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitField(this, state); }

// The expander plays two parts here: it is the sink written to and the source of the layout.
void CGlyphField::Expand(CFieldExpander* expander) { ExpandInto(expander, expander->GetLayout()); }

bool CGlyphField::IsShowFieldDescription(const CLayout* layout) const {
    return layout != nullptr && layout->Get(LayoutBool::IsShowField);
}

void CGlyphField::ExpandDescription(CGlyphSink* sink, const CLayout*) const { ExpandTempString(sink, GetDescription()); }

void CGlyphField::ExpandResult(CGlyphSink*, const CLayout*) const {}

void CGlyphField::ExpandInto(CGlyphSink* sink, const CLayout* layout) const {
    if (IsShowFieldDescription(layout))
        ExpandDescription(sink, layout);
    else
        ExpandResult(sink, layout);
}

void CGlyphField::ExpandTempString(CGlyphSink* sink, const CString& text) const {
    // Opened before the attributes change, so that the sink gets its former ones back when the
    // session ends.
    const CSinkAttsSession session(sink);
    sink->ApplyToGlyphAtts(LayoutOnlyDelta());
    sink->Add(text.GetString());
}

void CGlyphField::ExpandMarkedDescription(CGlyphSink* sink, const CLayout* layout, const CGlyphAttsDelta* mark) const {
    if (!IsShowFieldDescription(layout))
        return;
    const CSinkAttsSession session(sink);
    sink->ApplyToGlyphAtts(mark);
    // ExpandTempString opens a second session inside this one, so the text carries both the mark
    // and IsLayoutOnly, and the two changes are undone in reverse order.
    ExpandTempString(sink, GetDescription());
}

const CGlyphAttsDelta* CGlyphField::LayoutOnlyDelta() {
    // Built once, on first use. The static holds the delta, so the raw pointer stays valid after
    // the return.
    static const Kernel::CValuePtr<CGlyphAttsDelta> s_delta = Delta(GlyphBool::IsLayoutOnly, true);
    return s_delta.get();
}

void CGlyphField::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_glyphFieldSchema);
    CGlyphMutable::Serialize(ar);
}

// Pure in the class yet defined here: derived fields must override both property methods but can
// call these by qualified name for the base part.
bool CGlyphField::GetProperties(IClassProperty* node) const { return CGlyphMutable::GetProperties(node); }
bool CGlyphField::SetProperties(IClassProperty* node) { return CGlyphMutable::SetProperties(node); }

} // namespace Vantri
