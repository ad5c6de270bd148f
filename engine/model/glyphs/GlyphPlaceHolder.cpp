/*
 * Gives embedded objects their place in the text. The glyph keeps two kinds of position apart: its
 * logical one, renewed whenever a paragraph takes it in or lets it go, and its placed ones, which
 * live as records in each layout and not in the glyph. Inserting and removing work through the
 * paragraph and first mark it for new composition and spell checking. Removing starts from the
 * registered logical position, so it depends on the attachment call having run.
 */
#include "model/glyphs/GlyphPlaceHolder.h"

#include "layout/Layout.h"
#include "layout/LinePart.h"
#include "layout/PlaceHolders.h"
#include "model/Paragraph.h"
#include "model/Reports.h"
#include "model/glyphs/VisitorGlyph.h"

namespace Vantri {

constexpr int c_glyphPlaceHolderSchema = 10;
constinit const CRuntimeClass CGlyphPlaceHolder::s_runtimeClass =
    MakeRuntimeClass<CGlyphPlaceHolder, CGlyphMutable>("CGlyphPlaceHolder", c_glyphPlaceHolderSchema | VERSIONABLE_SCHEMA,
                                                       nullptr);

namespace {
} // namespace

CGlyphPlaceHolder::~CGlyphPlaceHolder() = default;

const CGlyphPlaceHolder* CGlyphPlaceHolder::AsPlaceHolder() const { return this; }
// Makes a glyph string write this glyph as a child object of its own; as part of a text run it
// would vanish, since its text is empty.
bool CGlyphPlaceHolder::SaveAsText() const { return false; }
bool CGlyphPlaceHolder::UseGlyphMetrics() const { return true; }
CString CGlyphPlaceHolder::AsCString() const { return CString(); }
CString CGlyphPlaceHolder::GetDescription() const { return CString(); }
// A constant fits the equality below, which looks only at the class: glyphs that compare equal
// must hash alike.
DWORD CGlyphPlaceHolder::GetHash() const { return 0; }

bool CGlyphPlaceHolder::operator==(const CGlyph& other) const { return other.GetRuntimeClass() == GetRuntimeClass(); }

void CGlyphPlaceHolder::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) {
    visitor->VisitPlaceHolder(this, state);
}

WCHAR CGlyphPlaceHolder::GetDisplayChar(const CLogGlyphState*) const { return c_displayChar; }

void CGlyphPlaceHolder::Serialize(CArchive& ar) { CGlyphMutable::Serialize(ar); }

bool CGlyphPlaceHolder::GetProperties(IClassProperty* node) const { return CGlyphMutable::GetProperties(node); }
bool CGlyphPlaceHolder::SetProperties(IClassProperty* node) { return CGlyphMutable::SetProperties(node); }

void CGlyphPlaceHolder::OnAttachmentChanged(CParagraph* paragraph) { m_position.SetToGlyph(paragraph, this); }

// A null layout, a layout without a record table and a glyph missing from the table all end in
// null, so callers need only one test.
const CPlaceHolder* CGlyphPlaceHolder::FindLayoutInfo(const CLayout* layout) const {
    const CPlaceHolders* records = layout != nullptr ? layout->GetPlaceHolders() : nullptr;
    if (records == nullptr)
        return nullptr;
    const auto found = records->Find(this);
    return found != records->end() ? &*found : nullptr;
}

// Const because the record goes into the layout, keyed by this glyph; the glyph itself keeps
// nothing, and several layouts can each hold their own record of it.
void CGlyphPlaceHolder::SetLayoutInfo(const CLayPos& position, CWrapShape* shape) const {
    const CLinePart* line = position.GetLine();
    CLayout* layout = line != nullptr ? line->GetLayout() : nullptr;
    if (!Verify(layout != nullptr && layout->GetPlaceHolders() != nullptr, c_glyphPlaceHolderReport))
        return;
    layout->GetPlaceHolders()->Set(this, position, shape);
}

// Has to run before the paragraph changes, while the index still names the glyph at the place of
// the edit.
void CGlyphPlaceHolder::PrepareEdit(CParagraph* paragraph, int index) {
    paragraph->Uncompose(true);
    paragraph->SetNeedsSpellCheckBefore(paragraph->At(index));
    paragraph->SetNeedsSpellCheckAt(paragraph->At(index));
}

void CGlyphPlaceHolder::InsertIntoVantri(const CLogPos& position) {
    CParagraph* paragraph = position.GetParagraph();
    if (paragraph == nullptr)
        return;
    const int index = position.GetIGlyph();
    // The index must name an existing glyph, because that glyph supplies the attributes: a
    // paragraph of 5 glyphs takes 0 to 4, and 5 is reported and refused.
    if (!Verify(index >= 0 && index < paragraph->size(), c_glyphPlaceHolderReport))
        return;
    PrepareEdit(paragraph, index);
    paragraph->Insert(paragraph->At(index), this, paragraph->GetState(index).GetAtts());
}

void CGlyphPlaceHolder::RemoveFromVantri() {
    CParagraph* paragraph = m_position->GetParagraph();
    if (paragraph == nullptr)
        return;
    // The paragraph may hold the last reference; this glyph dies only when the call is done.
    const Kernel::CPtr<CGlyph> self(this);
    int index = m_position->GetIGlyph();
    // The registered index is used only if this very glyph stands there; otherwise the paragraph
    // is searched for it, so that a neighbour is never deleted in its place. A glyph found nowhere
    // is reported and the text stays as it was.
    if (index < 0 || index >= paragraph->size() || paragraph->GetState(index).GetGlyph() != this) {
        const auto found = paragraph->Find(this);
        if (!Verify(found != paragraph->end(), c_glyphPlaceHolderReport))
            return;
        index = int(found - paragraph->begin());
    }
    PrepareEdit(paragraph, index);
    // The range is half open: with index 3 it runs from 3 up to 4 and takes out just this glyph.
    paragraph->Delete(paragraph->At(index), paragraph->At(index + 1));
}

} // namespace Vantri
