// CGlyphListNum: the number of one list level inside a list level's text. The numberer of the
// layout being composed counts the list items; the field shows the number of its level in the
// format of the list level that counted it.
#pragma once

#include "attributes/NoteAtts.h"
#include "composition/Numberer.h"
#include "model/glyphs/GlyphField.h"

namespace Vantri {

class CGlyphListNum : public CGlyphField {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    static constexpr DWORD c_mask = GlyphMask::FieldText | GlyphMask::Special | GlyphMask::WordPart;
    // The format of a number not read from an old archive: beyond the named formats.
    static constexpr auto c_noOldFormat = NumberFormat::Type(9);

    explicit CGlyphListNum(int level = 0) : m_level(level) {}

    int GetLevel() const { return m_level; }
    // The format that archives of schemas 10 and 11 carried in the field.
    NumberFormat::Type GetOldFormat() const { return m_oldFormat; }

    // "{Numbered List}".
    CString GetDescription() const override;
    // The number the layout's numberer recorded for the field's level at the position.
    CString GetValue(const CLogPos& position, const CLayout* layout) const override;
    // The number of the field's level at the sink's position, as layout-only text.
    void ExpandResult(CGlyphSink* sink, const CLayout* layout) const override;
    // The number text at a composed position; empty where none is recorded.
    CString GetExpandText(const CLayPos& position) const;
    // The number of the level at a composed position (a negative level: the paragraph's own).
    static int GetNumber(const CLayPos& position, int level, int defaultNumber);
    // Level × 8, exclusive or the old format.
    DWORD GetHash() const override;
    DWORD GetGlyphMask() const override { return c_mask; }
    // The same class, level and old format.
    bool operator==(const CGlyph& other) const override;

    // Schema 12: the field part and the level. Schema 11 stored the old format before the level,
    // schema 10 the old format alone (level 0).
    void Serialize(CArchive& ar) override;
    // "level"; reading gives the field no old format.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    CGlyphListNum(const CGlyphListNum& other) = default;
    ~CGlyphListNum() override;

    CGlyph* BaseClone() const override;

private:
    // The item of exactly the level found at or before the position, when its level is numbered.
    static const CNumberer::CItem* FindNumbered(const CLayout* layout, const CLogPos& position, int level);
    static CString Format(const CNumberer::CItem* item);

    int m_level;
    NumberFormat::Type m_oldFormat = c_noOldFormat;
};

} // namespace Vantri
