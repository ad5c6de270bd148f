/*
 * A symbol field wraps one glyph, a character or a glyph index, together with a font face and a
 * size. The constructors and the two readers, Serialize and SetProperties, settle which glyph is
 * held, with the glyph of U+0000 standing in where none was given. Value and hash are asked of the
 * held glyph directly, without a null test, so it has to be set before they run. For layout,
 * ExpandResult hands the sink a copy of the glyph under the symbol's own font attributes.
 */
#include "model/glyphs/GlyphSymbol.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "kernel/Hash.h"
#include "model/GlyphSink.h"
#include "model/Reports.h"
#include "model/glyphs/GlyphChar.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/VisitorGlyph.h"
#include "resources/ResourceModule.h"

namespace Vantri {

constexpr int c_glyphSymbolClassSchema = 10;
// The symbol was stored as a character code, later as its glyph.
constexpr int c_schemaSymbolCharCode = 10;
constexpr int c_schemaSymbolGlyph = 11;

// constinit makes this a compile-time constant, so other static initializers can use the class
// record whatever order they run in.
constinit const CRuntimeClass CGlyphSymbol::s_runtimeClass = MakeRuntimeClass<CGlyphSymbol, CGlyphField>(
    "Vantri::CGlyphSymbol", c_glyphSymbolClassSchema | VERSIONABLE_SCHEMA, &CGlyphSymbol::CreateObject);

namespace {
constexpr UINT c_defaultFace = 61;
constexpr UINT c_description = 62;

CGlyph* FactoryChar(WCHAR character) { return CGlyphFactory::GetInstance()->GetChar(character); }
} // namespace

CObject* CGlyphSymbol::CreateObject() { return new CGlyphSymbol(); }

CGlyphSymbol::CGlyphSymbol(WCHAR character, const CString& fontFace, int size)
    : m_glyph(FactoryChar(character)), m_fontFace(fontFace), m_size(size) {}

CGlyphSymbol::CGlyphSymbol(CGlyph* glyph, const CString& fontFace, int size) : m_fontFace(fontFace), m_size(size) {
    // Null passes without a report because SetGlyph turns it into the glyph of U+0000. The member
    // is still null at this point, so SetGlyph must follow even when the check reports.
    Verify(glyph == nullptr || IsSymbolGlyph(glyph), c_glyphSymbolNotSymbol);
    SetGlyph(glyph);
}

CGlyphSymbol::~CGlyphSymbol() = default;

CGlyph* CGlyphSymbol::BaseClone() const { return new CGlyphSymbol(*this); }

bool CGlyphSymbol::IsSymbolGlyph(const CGlyph* glyph) {
    return glyph != nullptr && (glyph->AsChar() != nullptr || glyph->AsGlyphIndex() != nullptr);
}

// Anything but a character or a glyph index could hold the symbol itself, or a note's text. A
// glyph read from storage gives way to the factory's instance of it.
void CGlyphSymbol::SetGlyph(CGlyph* glyph) {
    if (IsSymbolGlyph(glyph))
        m_glyph = glyph->GetShared();
    else
        m_glyph = FactoryChar(0);
}

CString CGlyphSymbol::GetDescription() const { return LoadResourceString(c_description); }

CString CGlyphSymbol::GetValue(const CLogPos& position, const CLayout* layout) const {
    return m_glyph->GetValue(position, layout);
}

// Equality is identity, so two symbols with the same content hash alike yet compare unequal. A
// size of 0 leaves the other two parts of the hash as they are.
DWORD CGlyphSymbol::GetHash() const { return m_glyph->GetHash() ^ Kernel::GetHash(m_fontFace) ^ DWORD(m_size); }

bool CGlyphSymbol::operator==(const CGlyph& other) const { return this == &other; }

void CGlyphSymbol::Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) { visitor->VisitSymbol(this, state); }

void CGlyphSymbol::ExpandResult(CGlyphSink* sink, const CLayout*) const {
    const Kernel::CPtr<CGlyphAttsDelta> delta = CGlyphAttsDelta::Make();
    delta->Add(GlyphBool::IsLayoutOnly, true);
    delta->Add(GlyphString::FontFace, m_fontFace.IsEmpty() ? LoadResourceString(c_defaultFace) : m_fontFace);
    delta->Add(GlyphInt::CharSet, 1);
    // With size 0 no height enters the delta, so the surrounding height stays in force.
    if (m_size != 0)
        delta->Add(GlyphInt::Height, m_size);
    const CSinkAttsSession session(sink);
    // The attributes must be applied before GetGlyphAtts is read below, or the copy would be added
    // with the surrounding font. The session is opened first so that this change falls inside it.
    sink->ApplyToGlyphAtts(delta);
    const Kernel::CPtr<CGlyph> copy = m_glyph->Clone();
    sink->BaseAdd(copy, sink->GetGlyphAtts());
}

void CGlyphSymbol::Serialize(CArchive& ar) {
    // Reading must follow the order of writing: schema, field part, symbol, face, size. A value
    // added on one side alone shifts everything read after it.
    const int schema = SerializeSchema(ar, c_schemaSymbolCharCode, c_schemaSymbolGlyph);
    CGlyphField::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_glyph.get());
        ar << m_fontFace;
        SerializeInt(ar, m_size);
        return;
    }
    if (schema == c_schemaSymbolGlyph) {
        auto* read = static_cast<CGlyph*>(ar.ReadObject(RuntimeClassOf<CGlyph>()));
        // A glyph of another kind is refused here, since SetGlyph would quietly replace it by
        // U+0000. A null object is let through and does become U+0000.
        if (read != nullptr && !IsSymbolGlyph(read))
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        SetGlyph(read);
    } else {
        WORD character = 0;
        ar >> character;
        SetGlyph(FactoryChar(WCHAR(character)));
    }
    ar >> m_fontFace;
    SerializeInt(ar, m_size);
}

bool CGlyphSymbol::GetProperties(IClassProperty* node) const {
    if (!CGlyphField::GetProperties(node))
        return false;
    // A character is written twice, as "ch" and as the child glyph; a glyph index has the child
    // alone.
    if (const auto* character = m_glyph->AsChar())
        WriteCharProperty(node, u"ch", character->GetChar());
    Vantri::WriteObject(node, u"glyph", m_glyph.get());
    WriteStringProperty(node, u"fontFace", m_fontFace);
    WriteIntProperty(node, u"size", m_size);
    return true;
}

bool CGlyphSymbol::SetProperties(IClassProperty* node) {
    if (!CGlyphField::SetProperties(node))
        return false;
    Kernel::CPtr<CGlyph> read;
    Vantri::ReadObject(node, u"glyph", read);
    // The child glyph wins over "ch", which is consulted when the child is missing or of another
    // kind. If that yields nothing either, the character stays 0.
    if (IsSymbolGlyph(read)) {
        SetGlyph(read);
    } else {
        WCHAR character = 0;
        ReadCharProperty(node, u"ch", character);
        SetGlyph(FactoryChar(character));
    }
    ReadStringPropertyOrDefault(node, u"fontFace", m_fontFace);
    // A missing size keeps the present one, unless the node asks for missing properties to be
    // reset.
    if (!ReadIntProperty(node, u"size", m_size) && node != nullptr && node->WantsResetMissing())
        m_size = 0;
    return true;
}

} // namespace Vantri
