/*
 * Ties a footnote or endnote reference in the text to the separate body text it owns. The body is
 * made when the reference first reaches a root, or is cloned or read, and it moves between roots
 * along with the reference. The link runs both ways: m_body points to the body and the body's
 * glyph points back, so both ends must change together. During layout the reference registers with
 * the note placer, which supplies the number; a custom mark takes the number's place.
 */
#include "model/glyphs/GlyphNote.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/StyleSheet.h"
#include "composition/FieldExpander.h"
#include "composition/NotePlacer.h"
#include "layout/LayPos.h"
#include "layout/Layout.h"
#include "model/NumberFormatter.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Reports.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphString.h"
#include "model/glyphs/VisitorGlyph.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constexpr int c_glyphNoteSchema = 10;
constinit const CRuntimeClass CGlyphNote::s_runtimeClass = MakeRuntimeClass<CGlyphNote, CGlyphField>(
    "Vantri::CGlyphNote", c_glyphNoteSchema | VERSIONABLE_SCHEMA, &CGlyphNote::CreateObject);

namespace {
constexpr UINT c_footnoteDescription = 68;
constexpr UINT c_endnoteDescription = 69;

bool IsNoteType(int type) { return type == Note::Footnote || type == Note::Endnote; }

// Marks a reference while its stored body is read; restores the mark however reading ends.
class CReadingBodyScope {
public:
    // Keeps the earlier value rather than assuming false, so nested scopes on one flag unwind
    // correctly.
    explicit CReadingBodyScope(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~CReadingBodyScope() { m_flag = m_was; }
    CReadingBodyScope(const CReadingBodyScope&) = delete;
    CReadingBodyScope& operator=(const CReadingBodyScope&) = delete;

private:
    bool& m_flag;
    bool m_was;
};
} // namespace

CObject* CGlyphNote::CreateObject() { return new CGlyphNote(); }

CGlyphNote::CGlyphNote() = default;

// The copy gets its own clone of the body, linked back to the copy, because one body can answer to
// just one reference. Position and reading flag are not copied.
CGlyphNote::CGlyphNote(const CGlyphNote& other) : CGlyphField(other), m_type(other.m_type) {
    if (other.m_mark)
        SetCustomMark(*other.m_mark);
    if (other.m_body)
        AdoptBody(other.m_body->Clone(true).get());
}

CGlyphNote::~CGlyphNote() {
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    try {
        ReleaseBody();
    } catch (...) {
        // A listener of the body's removal failed; the reference goes all the same.
        Verify(false, c_glyphNoteReport);
    }
}

CGlyph* CGlyphNote::BaseClone() const { return new CGlyphNote(*this); }

// ---- the body -------------------------------------------------------------------------------------

void CGlyphNote::AdoptBody(CVantri* body) {
    // Overwrites m_body without unlinking the old body, so callers make sure there is none or
    // release it first.
    m_body = body;
    if (body != nullptr)
        body->SetIsNote(this);
}

void CGlyphNote::ReleaseBody() {
    // The local pointer keeps the body alive while m_body is already null, so code that runs
    // during the removal finds a reference without a body.
    const Kernel::CPtr<CVantri> body = m_body;
    m_body = nullptr;
    if (!body)
        return;
    const auto unlink = [&] {
        // A body that has meanwhile been linked to another reference keeps that link.
        if (body->GetGlyph() == this)
            body->SetIsNote(nullptr);
    };
    try {
        if (CRoot* root = body->GetRoot())
            root->Remove(body.get());
    } catch (...) {
        // The back link must go on failure too, or the body would point to a reference that no
        // longer holds it.
        unlink();
        throw;
    }
    unlink();
}

bool CGlyphNote::TakeReadBody(CVantri* body) {
    // A body owned by another reference is refused before anything changes, so the present body
    // stays.
    if (body != nullptr && body->GetGlyph() != nullptr && body->GetGlyph() != this)
        return false;
    // Held across the release: the old body may be the one read.
    const Kernel::CPtr<CVantri> hold(body);
    // Reading the same body again skips the release, which would take it out of its root. A null
    // body does release the old one and leaves the reference without a body.
    if (body != m_body.get())
        ReleaseBody();
    AdoptBody(body);
    return true;
}

void CGlyphNote::CreateBody(CRoot* root) {
    if (root == nullptr || root->GetStyleSheet() == nullptr)
        return;
    const CStyleSheet* sheet = root->GetStyleSheet();
    const Kernel::CPtr<CVantri> body = root->GetFactory()->NewNoteVantri(this);
    // Adopted before it is appended, so the body already has its owner when the root receives it.
    AdoptBody(body.get());
    root->Append(body.get());
    // If the body did not end up in this root, formatting and text are skipped, but it stays
    // adopted.
    if (body->GetRoot() != root)
        return;
    if (const CNoteAtts* atts = sheet->GetNoteAtts(m_type))
        body->ApplyDelta(Delta(ParaString::Style, atts->GetBodyStyleName()).get());
    body->ApplyDelta(Delta(GlyphString::Style, sheet->GetDefaultGlyphName()).get());
    const std::unique_ptr<CGlyphSink> sink(body->NewSink());
    sink->ApplyToGlyphAtts(Delta(SpellStatus::NotChecked));
    // The single space gives the new body some content; CreateSink returns null for an empty one.
    sink->Add(WCHAR(u' '));
}

// Makes the body on demand, and returns null when there is no usable root or the body is empty.
// The caller owns the sink, as the unique_ptr in CreateBody shows.
CGlyphSink* CGlyphNote::CreateSink(CRoot* root) {
    if (!m_body)
        CreateBody(root);
    return m_body && !m_body->empty() ? m_body->NewSink() : nullptr;
}

const CNoteAtts* CGlyphNote::GetAtts() const {
    if (!m_body || m_body->GetRoot() == nullptr || m_body->GetRoot()->GetStyleSheet() == nullptr)
        return nullptr;
    return m_body->GetRoot()->GetStyleSheet()->GetNoteAtts(m_type);
}

// The body stays with the root of the text that holds the reference.
void CGlyphNote::OnAttachmentChanged(CParagraph* paragraph) {
    // A null paragraph means the reference was taken out of the text. The body then leaves its
    // root but stays in m_body, so attaching again brings back the same content.
    CRoot* root = paragraph != nullptr ? paragraph->GetRoot() : nullptr;
    if (!m_body && root != nullptr)
        CreateBody(root);
    if (m_body && m_body->GetRoot() != root) {
        if (CRoot* old = m_body->GetRoot())
            old->Remove(m_body.get());
        // Appended just when the old root has really let go, so the body never gets a second root
        // here.
        if (root != nullptr && m_body->GetRoot() == nullptr)
            root->Append(m_body.get());
    }
    m_position.SetToGlyph(paragraph, this);
}

// ---- the mark -----------------------------------------------------------------------------------------

bool CGlyphNote::IsAutoNumbered() const { return !m_mark || m_mark->empty(); }

void CGlyphNote::SetCustomMark(const CGlyphString& mark) {
    // The filtered copy is finished before m_mark changes, so passing in the reference's own mark
    // works. A mark of "a", a note reference and "b" is kept as "a" and "b"; if nothing remains,
    // the reference goes back to automatic numbering.
    CGlyphString kept;
    for (const Kernel::CPtr<CGlyph>& glyph : mark) {
        // A reference inside a mark would own a body nobody sees.
        if (DynamicDownCast<CGlyphNote>(glyph.get()) == nullptr)
            kept.Add(glyph.get());
    }
    if (kept.empty()) {
        m_mark.reset();
        return;
    }
    if (!m_mark)
        m_mark = std::make_unique<CGlyphString>();
    *m_mark = kept;
}

bool CGlyphNote::HasRootedBody() const {
    return m_body != nullptr && m_body->GetRoot() != nullptr && m_body->GetRoot()->GetStyleSheet() != nullptr;
}

// Needs a non-null placer that contains this reference; both callers check that first.
CString CGlyphNote::FormatNumber(const CNotePlacer* placer) const {
    const CNoteAtts* atts = GetAtts();
    if (atts == nullptr)
        return CString();
    // The local string keeps the characters alive that GetString passes to the formatter.
    const CString sequence = atts->GetCustomNumberFormat();
    return CNumberFormatter::Get(atts->GetNumberFormatW(), placer->GetNumber(this), 1, sequence.GetString());
}

CString CGlyphNote::GetExpandText(const CLayout* layout) const {
    // A custom mark needs neither layout nor placer, so it is answered before they are looked at.
    if (!IsAutoNumbered())
        return m_mark->AsCString(nullptr);
    const CNotePlacer* placer = layout != nullptr ? layout->GetNotePlacerIfAny() : nullptr;
    if (placer == nullptr || !HasRootedBody() || !placer->Contains(this))
        return CString();
    return FormatNumber(placer);
}

CString CGlyphNote::GetExpandText(const CLayPos& position) const {
    return GetExpandText(position.GetLine() != nullptr ? position.GetLayout() : nullptr);
}

OnPlacedEffect::Type CGlyphNote::OnPlaced(const CLayPos& position) {
    CLayout* layout = position.GetLine() != nullptr ? position.GetLayout() : nullptr;
    if (layout == nullptr || !Verify(HasRootedBody(), c_glyphNoteReport))
        return OnPlacedEffect::Nothing;
    CNotePlacer* placer = layout->GetNotePlacer();
    // Registration comes first, so the placer already knows the note when it decides on the effect
    // that is returned.
    placer->RegisterNote(position, position.GetColumn(), this);
    return placer->OnGlyphPlaced(position, this);
}

void CGlyphNote::ExpandResult(CGlyphSink* sink, const CLayout* layout) const {
    if (layout == nullptr || !Verify(HasRootedBody(), c_glyphNoteReport))
        return;
    CStyleSheet* sheet = m_body->GetRoot()->GetStyleSheet();
    // The style is ensured first and the attributes are then fetched anew, so that the mark uses
    // what the sheet holds afterwards.
    sheet->EnsureNoteStyleExists(sheet->GetNoteAtts(m_type));
    const Kernel::CPtr<CNoteAtts> atts = sheet->GetNoteAtts(m_type);
    if (atts == nullptr)
        return;
    CNotePlacer* placer = const_cast<CLayout*>(layout)->GetNotePlacer();
    const auto* expander = DynamicDownCast<CFieldExpander>(sink);
    // Three cases: expanding the body's own text registers nothing and needs the number to exist
    // already; expanding any other text registers the reference at the expander's position; a sink
    // that is no expander registers nothing.
    if (expander != nullptr && expander->GetVantri() == m_body.get()) {
        // The body's own mark shows the number of a reference composed elsewhere.
        if (!placer->Contains(this))
            return;
    } else if (expander != nullptr) {
        placer->RegisterNote(expander->GetLayPos(), expander->GetColumn(), this);
    }
    const CSinkAttsSession session(sink);
    const Kernel::CPtr<CGlyphAttsDelta> mark = CGlyphAttsDelta::Make();
    mark->Add(GlyphString::Style, atts->GetReferenceStyleName());
    mark->Add(GlyphBool::IsLayoutOnly, true);
    mark->Add(GlyphBool::IsLayNoteMark, true);
    mark->SetIsClearOldFormatting(false);
    sink->ApplyToGlyphAtts(mark.get());
    if (IsAutoNumbered()) {
        // Through a plain sink the reference may be unplaced; the mark then adds no text.
        if (placer->Contains(this))
            sink->Add(FormatNumber(placer).GetString());
    } else {
        sink->Add(*m_mark);
    }
}

// ---- glyph answers ----------------------------------------------------------------------------------

CString CGlyphNote::GetDescription() const {
    if (m_type == Note::Endnote)
        return LoadResourceString(c_endnoteDescription);
    // Any other type is reported and then described as a footnote.
    Verify(m_type == Note::Footnote, c_glyphNoteReport);
    return LoadResourceString(c_footnoteDescription);
}

// The position is ignored, since the number belongs to this reference in the placer and not to a
// place in the text.
CString CGlyphNote::GetValue(const CLogPos&, const CLayout* layout) const { return GetExpandText(layout); }

DWORD CGlyphNote::GetHash() const { return HashOfAddress(this); }

bool CGlyphNote::operator==(const CGlyph& other) const { return this == &other; }

void CGlyphNote::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitNote(this, state); }

bool CGlyphNote::IsShowFieldDescription(const CLayout*) const { return false; }

// ---- persistence ---------------------------------------------------------------------------------------

void CGlyphNote::Serialize(CArchive& ar) {
    SerializeSchema(ar, c_glyphNoteSchema, c_glyphNoteSchema);
    CGlyphField::Serialize(ar);
    if (ar.IsStoring()) {
        ar << WORD(m_type);
        ar.WriteObject(m_mark.get());
        ar.WriteObject(m_body.get());
        return;
    }
    WORD type = 0;
    ar >> type;
    // The type is checked while still a WORD, so a value outside the two note types never reaches
    // m_type; it is reported and read as a footnote.
    m_type = Verify(IsNoteType(type), c_glyphNoteReport) ? Note::Type(type) : Note::Footnote;
    m_mark.reset();
    // The old mark is already gone at this point, so a null object in the archive means automatic
    // numbering.
    if (const CGlyphString* mark = ReadObjectToCopy<CGlyphString>(ar))
        SetCustomMark(*mark);
    CVantri* body = nullptr;
    {
        const CReadingBodyScope reading(m_readingBody);
        body = static_cast<CVantri*>(ar.ReadObject(RuntimeClassOf<CVantri>()));
    }
    // Two references claiming one body would break the one-owner rule, so the archive is rejected.
    if (!TakeReadBody(body))
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
}

bool CGlyphNote::GetProperties(IClassProperty* node) const {
    if (!CGlyphField::GetProperties(node))
        return false;
    WriteEnumProperty(node, u"type", m_type);
    Vantri::WriteObject(node, u"CustomMark", m_mark.get());
    Vantri::WriteObject(node, u"Body", m_body.get());
    return true;
}

bool CGlyphNote::SetProperties(IClassProperty* node) {
    if (!CGlyphField::SetProperties(node))
        return false;
    ReadEnumProperty(node, u"type", m_type);
    CGlyphString* read = nullptr;
    if (Vantri::ReadObject(node, u"CustomMark", read)) {
        const std::unique_ptr<CGlyphString> mark(read);
        m_mark.reset();
        SetCustomMark(*mark);
    }
    Kernel::CPtr<CVantri> body;
    bool gotBody = false;
    {
        const CReadingBodyScope reading(m_readingBody);
        gotBody = Vantri::ReadObject(node, u"Body", body);
    }
    // A missing or null body keeps the present one, unlike Serialize, where null releases it.
    if (gotBody && body)
        TakeReadBody(body.get());
    return true;
}

} // namespace Vantri
