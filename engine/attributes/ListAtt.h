// CListAtt: one level of a bulleted or numbered list, an attribute object of the paragraph's
// Lists slot (through CListAtts). It says whether the paragraph is bulleted or numbered, how its
// numbers are written, the indents and alignment of the list text, the text itself as a glyph
// string (numbers appear in it as list-number fields), the character formatting of that text and
// where numbering starts.
#pragma once

#include "attributes/Att.h"
#include "attributes/AttributeValues.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/NoteAtts.h"
#include "model/glyphs/GlyphString.h"

namespace Vantri {

class CAttsVisitor;
class CGlyphSink;
class CLayPos;

class CListAtt : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // Decimal numbers from 1, no indents, left aligned, no text, the shared empty delta.
    explicit CListAtt(ParaList::Type type = ParaList::None);
    CListAtt(const CListAtt& other);
    CListAtt& operator=(const CListAtt&) = delete;

    // The one shared level of type None with every default, made on first use.
    static Kernel::CValuePtr<CListAtt> GetDefault();
    // The delta of every list text: layout only, a list's text, no underline, no link.
    static Kernel::CValuePtr<CGlyphAttsDelta> GetListTextDelta();

    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;
    bool IsScalable(double, double) const override { return true; }
    // The four indents and gaps times x, rounded half up; the delta scaled when it sets anything.
    CAtt* MakeScaled(double x, double y) const override;

    virtual bool operator==(const CListAtt& other) const;
    virtual void SetType(ParaList::Type type) { m_type = type; }
    virtual void SetFormat(NumberFormat::Type format) { m_format = format; }
    virtual void SetLeftIndent(int indent) { m_leftIndent = indent; }
    virtual void SetFirstIndent(int indent) { m_firstIndent = indent; }
    virtual void SetNumberGap(int gap) { m_numberGap = gap; }
    virtual void SetTabStopPosition(int position) { m_tabStopPosition = position; }
    virtual void SetAlign(Align::Type align) { m_align = align; }
    // Keeps the delta's shared form; null for none.
    virtual void SetGlyphAttsDelta(const CGlyphAttsDelta* delta);
    virtual void SetStartAt(int startAt) { m_startAt = startAt; }
    virtual void SetString(const CGlyphString& text) { m_string = text; }
    // Writes the list text into the sink: the string in the list formatting, then a tab in the
    // sink's own formatting marked as list text. Nothing for a level of type None.
    virtual void Expand(CGlyphSink* sink) const;
    // Hands the level's character delta to the visitor, unless the level is of type None.
    virtual void Accept(CAttsVisitor* visitor) const;

    ParaList::Type GetType() const { return m_type; }
    NumberFormat::Type GetFormat() const { return m_format; }
    int GetLeftIndent() const { return m_leftIndent; }
    int GetFirstIndent() const { return m_firstIndent; }
    int GetTabStopPosition() const { return m_tabStopPosition; }
    int GetNumberGap() const { return m_numberGap; }
    Align::Type GetAlign() const { return m_align; }
    const CGlyphAttsDelta* GetGlyphAttsDelta() const { return m_glyphDelta.get(); }
    const CGlyphString& GetString() const { return m_string; }
    int GetStartAt() const { return m_startAt; }
    bool IsNone() const { return m_type == ParaList::None; }
    bool IsBullet() const { return m_type == ParaList::Bullet; }
    bool IsNumber() const { return m_type == ParaList::Number; }

    // The list text as composed at the position: each glyph's text, a list-number field giving its
    // number there. Empty without a line part or for a level of type None.
    CString GetExpandText(const CLayPos& position) const;
    // A preview of count consecutive items, "1., 2., 3., ...".
    CString GetSample(int count) const;

    CIsImmutable* BaseGetMutable() const override { return new CListAtt(*this); }

    // Schema 12; reads 10 to 12. Schema 10 kept the format in the list-number fields.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    ~CListAtt() override;

private:
    // Calls visit(name, field, default) for each int field of the property form, in its order.
    template <class Self, class Visit>
    static void ForEachIntProperty(Self& self, Visit visit);

    ParaList::Type m_type;
    NumberFormat::Type m_format = NumberFormat::Decimal;
    int m_leftIndent = 0;
    int m_firstIndent = 0;
    int m_tabStopPosition = 0;
    int m_numberGap = 0;
    Align::Type m_align = Align::Left;
    Kernel::CValuePtr<CGlyphAttsDelta> m_glyphDelta;
    CGlyphString m_string;
    int m_startAt = 1;
};

} // namespace Vantri
