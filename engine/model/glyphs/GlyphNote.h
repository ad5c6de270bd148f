// CGlyphNote: a footnote or endnote reference in the running text. It owns the note's body, a
// flowing-text object of its own that the same root lists, and keeps it with the root of the text
// that holds the reference: it makes the body the first time it meets a root, moves it when the
// reference moves to another root and takes it out when the reference goes. The reference shows
// the note's number, or a custom mark. Its own position is registered with its paragraph so that
// the note placer finds where it stands.
#pragma once

#include "attributes/NoteAtts.h"
#include "model/AnchorPos.h"
#include "model/glyphs/GlyphField.h"

#include <memory>

namespace Vantri {

class CGlyphSink;
class CNotePlacer;
class CGlyphString;
class CRoot;
class CVantri;

class CGlyphNote : public CGlyphField {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr DWORD c_mask = GlyphMask::FieldText | GlyphMask::Special | GlyphMask::WordPart;

    // A footnote without mark, body or position.
    CGlyphNote();

    Note::Type GetType() const { return m_type; }
    // The body; null until the reference first meets a root.
    CVantri* GetBody() const { return m_body.get(); }
    const CGlyphString* GetCustomMark() const { return m_mark.get(); }
    // No custom mark, or an empty one.
    bool IsAutoNumbered() const;
    const CLogPos& GetLogPos() const { return m_position.GetLogPos(); }
    // The settings of the note type in the style sheet of the body's root; null without.
    const CNoteAtts* GetAtts() const;
    // While a stored body is read in: a reference met inside it would hold itself.
    bool IsReadingBody() const { return m_readingBody; }
    // A new sink at the end of the body, made first when there is none; the caller deletes it.
    // Null without a body and without a root to make one in.
    CGlyphSink* CreateSink(CRoot* root);

    // "{Footnote}" or "{Endnote}".
    CString GetDescription() const override;
    CString GetValue(const CLogPos& position, const CLayout* layout) const override;
    // Identity.
    DWORD GetHash() const override;
    DWORD GetGlyphMask() const override { return c_mask; }
    bool operator==(const CGlyph& other) const override;
    void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state) override;
    // A reference always shows its mark.
    bool IsShowFieldDescription(const CLayout* layout) const override;
    void OnAttachmentChanged(CParagraph* paragraph) override;
    // Registers the reference with the note placer of the position's layout and answers what the
    // placer asks of the line.
    OnPlacedEffect::Type OnPlaced(const CLayPos& position) override;
    // Registers the reference with the placer of the expander's layout and adds its mark. Nothing
    // without a body in a root.
    void ExpandResult(CGlyphSink* sink, const CLayout* layout) const override;
    // The text of the mark shown at the position: the custom mark or the number.
    CString GetExpandText(const CLayPos& position) const;

    virtual void SetType(Note::Type type) { m_type = type; }
    // A mark with glyphs replaces the custom mark; an empty one removes it. Note references are
    // left out of a mark.
    virtual void SetCustomMark(const CGlyphString& mark);

    // Schema 10: the field part, the type in 16 bits, the mark and the body as objects.
    void Serialize(CArchive& ar) override;
    // "type", the child objects "CustomMark" and "Body".
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    // The type, a copy of the mark and a copy of the body that knows the copy as its note; no
    // position.
    CGlyphNote(const CGlyphNote& other);
    ~CGlyphNote() override;

    CGlyph* BaseClone() const override;
    // The body, made by the root's factory, appended to the root, in the note's body style with
    // the default character style, holding one space.
    virtual void CreateBody(CRoot* root);
    // The custom mark's text, else the number the layout's note placer gives; empty when the
    // placer does not know the reference.
    virtual CString GetExpandText(const CLayout* layout) const;

private:
    // Takes the body out of its root and out of this reference's hands.
    void ReleaseBody();
    // The body is in a root with a style sheet.
    bool HasRootedBody() const;
    CString FormatNumber(const CNotePlacer* placer) const;
    void AdoptBody(CVantri* body);
    // Takes the body read from a file, unless it knows another reference as its note.
    bool TakeReadBody(CVantri* body);

    Note::Type m_type = Note::Footnote;
    std::unique_ptr<CGlyphString> m_mark;
    Kernel::CPtr<CVantri> m_body;
    CAnchorPos m_position;
    bool m_readingBody = false;
};

} // namespace Vantri
