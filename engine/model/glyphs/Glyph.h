// CGlyph: every element of the text in a paragraph. A glyph says what the element is, never how
// it is formatted: measuring, display substitutes, text conversion, comparison, hashing and
// persistence are asked of it through its virtual operations, so that composition, editing and
// the formats treat every kind alike.
//
// Two families. Shared glyphs (CGlyphImmutable: characters, glyph indexes, breaks) exist once per
// value, made by the glyph factory and never changed; their identity is their value and copying
// one answers the same instance. Per-occurrence glyphs (CGlyphMutable: paragraph ends, fields,
// placeholders) carry data of their own: copying makes a new object, and they compare and hash
// by that data.
#pragma once

#include "attributes/BreakNames.h"
#include "base/Fonts.h"
#include "base/Geometry.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "win/Rect.h"

#include <boost/operators.hpp>

#include <vector>

namespace Vantri {

class CColumn;
class CFieldExpander;
class CGlyphAtts;
class CGlyphChar;
class CGlyphField;
class CGlyphGlyphIndex;
class CGlyphPlaceHolder;
class CLayGlyphState;
class CLayPos;
class CLayout;
class CLinePart;
class CLogGlyphState;
class CLogPos;
class CParagraph;
class CSelection;
class CVisitorGlyph;

} // namespace Vantri

namespace Platform {
class COleDataSource;
}

namespace Vantri {
using Platform::COleDataSource;

// The class bits of a glyph, tested by word finding, line breaking, justification, spell checking
// and the composed-line queries. They are never stored.
namespace GlyphMask {
enum Type : DWORD {
    WordPart = 0x1,
    AlNum = 0x2,
    Alpha = 0x4,
    Upper = 0x8,
    // Apostrophes and the soft hyphen: they continue a word.
    InWord = 0x10,
    WhiteSpace = 0x100,
    // Spaces that justification may widen.
    Stretchable = 0x200,
    // Spaces a line must not break at.
    FixedSpace = 0x400,
    Tab = 0x800,
    // A visible mark: the composed-line queries look for the first and last one.
    Marking = 0x10000,
    // Fields that expand to text.
    FieldText = 0x20000,
    Special = 0x40000,
    // A line may break after the glyph.
    BreakAfter = 0x80000,
    // A host glyph whose own box joins the composed line's box.
    HasBBox = 0x100000,
    PlaceHolder = 0x200000,
};
}

// What composition asks of a glyph for every state of a line, in one answer: its class bits and,
// above them, these. Never stored.
namespace GlyphAnswer {
enum Type : DWORD {
    ClassBits = 0x00FFFFFF,
    ParagraphEnd = 0x01000000,
    // Any break type but none.
    Break = 0x02000000,
    SoftHyphen = 0x04000000,
    OwnMetrics = 0x08000000,
    // Expand and OnPlaced do nothing and IsHideTrailingBreak is false, so composition need not
    // ask. Only a class that keeps all three as CGlyph has them may answer it.
    Inert = 0x10000000,
    // GetGlyphIndex is the set's record for the glyph's character, as CGlyphChar has it, so that
    // substitution may read it without asking. Only such a class may answer it.
    CharGlyphIndex = 0x20000000,
};
}
static_assert(DWORD(GlyphMask::PlaceHolder) < DWORD(GlyphAnswer::ParagraphEnd), "the class bits stay below the answers");

// What the compositor must do after placing a glyph; only note references answer other than
// Nothing, passing on their note placer's answer.
namespace OnPlacedEffect {
enum Type : int {
    Nothing = 0,
    ColumnChanged = 1,
    MoveToNextColumn = 2,
};
}

class CGlyph : public ZKObject, public Kernel::CRefCount, private boost::totally_ordered<CGlyph> {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // ---- kinds -----------------------------------------------------------------------------
    virtual const CGlyphChar* AsChar() const;
    virtual const CGlyphGlyphIndex* AsGlyphIndex() const;
    virtual const CGlyphField* AsField() const;
    virtual const CGlyphPlaceHolder* AsPlaceHolder() const;
    // Whether a glyph string stores the glyph as part of a text run.
    virtual bool SaveAsText() const;
    virtual bool IsImmutable() const = 0;
    virtual bool IsVantriEnd() const;
    virtual bool IsParagraphEnd() const;
    virtual bool IsHideTrailingBreak(const CLayout* layout) const;
    // Whether the other glyph counts as this one; equality unless a class says otherwise.
    virtual bool IsMatch(const CGlyph* other, bool caseless) const;
    // Whether the glyph's own ascent and descent count for the line instead of the set's.
    virtual bool UseGlyphMetrics() const;
    virtual bool CanBeDropCap() const;
    virtual bool IncludeInTableOfContents() const;
    virtual bool ExpandDependsOnColumn(const CColumn* column) const;

    // ---- text --------------------------------------------------------------------------------
    // The glyph's text, which also orders glyphs.
    virtual CString AsCString() const;
    virtual CString GetDescription() const;
    // What text conversion gets at the position (the empty position outside paragraphs).
    virtual CString GetValue(const CLogPos& position, const CLayout* layout) const;
    virtual CString GetValueNoEvaluate(const CLogPos& position, const CLayout* layout) const;
    // Break::None for every glyph but a break.
    virtual Break::Type GetBreakType() const;

    // ---- measuring against a character attribute set ------------------------------------------
    // The set the glyph is measured and drawn with; the set's shared form unless a class shows a
    // substitute. Null for null.
    virtual Kernel::CValuePtr<CGlyphAtts> GetDisplayAtts(const CGlyphAtts* atts, bool showSpecial) const;
    // Whether the glyph may be drawn under the set's small capitals.
    virtual bool CanSmallCaps(const CGlyphAtts* atts) const;
    virtual int GetGlyphIndex(const CGlyphAtts* atts) const;
    virtual int GetAscent(const CGlyphAtts* atts) const;
    virtual int GetDescent(const CGlyphAtts* atts) const;
    virtual ABC GetABCWidths(const CGlyphAtts* atts) const;
    // What the widths add up to: the advance line breaking takes.
    virtual int GetABCWidth(const CGlyphAtts* atts) const { return GetABCWidth(GetABCWidths(atts)); }
    // The kerning to add before the next glyph state of the line part.
    virtual int GetKern(const CLinePart* line, std::vector<CLayGlyphState>::const_iterator state) const;
    virtual int GetOpticalOutdent(const CGlyphAtts* atts, int extra) const;
    virtual WCHAR GetUnicode() const;

    // ---- value ------------------------------------------------------------------------------
    virtual DWORD GetHash() const;
    virtual DWORD GetGlyphMask() const = 0;
    // The class bits with the GlyphAnswer bits, from the virtual questions they stand for; never
    // Inert here, where a subclass may act on expansion or placing.
    virtual DWORD GetCompositionAnswers() const;
    virtual bool operator==(const CGlyph& other) const;
    // By text, ordinally; glyphs of equal text are equivalent.
    virtual bool operator<(const CGlyph& other) const;

    // ---- visits and composition ----------------------------------------------------------------
    virtual void Accept(CVisitorGlyph* visitor, const CLogGlyphState* state);
    virtual void Expand(CFieldExpander* expander);
    virtual void AddBBox(CRect* box, const CLayPos& position) const;
    virtual OnPlacedEffect::Type OnPlaced(const CLayPos& position);
    // The paragraph that now holds the glyph; null when it lets the glyph go.
    virtual void OnAttachmentChanged(CParagraph* paragraph);
    virtual void CacheData(Platform::COleDataSource* source, CSelection* selection);

    // ---- persistence: the counted base part, which stores nothing ------------------------------
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    // ---- non-virtual ------------------------------------------------------------------------------
    // A shared glyph itself; a per-occurrence glyph a new copy with count 0.
    CGlyph* Clone() const { return BaseClone(); }
    // The canonical instance: for characters and breaks the factory's, not counted for the caller.
    CGlyph* GetShared() const { return BaseGetShared(); }

    bool Get(GlyphMask::Type mask) const { return (GetGlyphMask() & mask) != 0; }
    bool IsWordPart() const { return Get(GlyphMask::WordPart); }
    bool IsAlNum() const { return Get(GlyphMask::AlNum); }
    bool IsAlpha() const { return Get(GlyphMask::Alpha); }
    bool IsUpper() const { return Get(GlyphMask::Upper); }
    bool IsWhiteSpace() const { return Get(GlyphMask::WhiteSpace); }
    bool IsDigit() const { return IsAlNum() && !IsAlpha(); }
    bool IsLower() const { return IsAlpha() && !IsUpper(); }
    bool IsHardLineEnd() const { return IsParagraphEnd() || GetBreakType() != Break::None; }
    // A line break ends the line but not the column.
    bool IsHardColumnEnd() const { return GetBreakType() != Break::None && GetBreakType() != Break::Line; }

    static int GetABCWidth(const ABC& abc) { return abc.abcA + int(abc.abcB) + abc.abcC; }

protected:
    CGlyph() = default;
    CGlyph(const CGlyph& other) : ZKObject(other), CRefCount(other) {}
    CGlyph& operator=(const CGlyph&) = delete;
    ~CGlyph() override;

    virtual CGlyph* BaseClone() const = 0;
    virtual CGlyph* BaseGetShared() const;
};

class CGlyphImmutable : public CGlyph {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    bool IsImmutable() const override;

protected:
    CGlyphImmutable() = default;
    ~CGlyphImmutable() override;

    CGlyph* BaseClone() const override;
};

class CGlyphMutable : public CGlyph {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    bool IsImmutable() const override;

protected:
    CGlyphMutable() = default;
    CGlyphMutable(const CGlyphMutable& other) : CGlyph(other) {}
    ~CGlyphMutable() override;
};

} // namespace Vantri
