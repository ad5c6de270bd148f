// CCmdToggleGlyph: toggles one glyph, a symbol say. At a caret the run of matching glyphs that
// touches it is deleted, and within a selection every matching glyph is; when there is none, a copy
// of the glyph goes in at the caret instead, and the selected text stays.
#pragma once

#include "editing/CmdReplaceText.h"

namespace Vantri {

class CCmdToggleGlyph : public CCmdReplaceText {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    // One reference on the glyph.
    explicit CCmdToggleGlyph(CGlyph* glyph);
    // The glyph factory's glyph of the character.
    explicit CCmdToggleGlyph(WCHAR character);

    // "Toggle Glyph".
    CString GetDescription(int maxLen) const override;
    CCmdToggleGlyph* BaseClone() const override { return new CCmdToggleGlyph(*this); }
    void Apply(CSelection* selection) override;

    // Whether the last Apply inserted the glyph rather than deleting matches.
    bool IsInsert() const { return m_insert; }

protected:
    // The glyph; a copy has not run.
    CCmdToggleGlyph(const CCmdToggleGlyph& other) : CCmdReplaceText(other), m_glyph(other.m_glyph) {}

    void ImportAt(CGlyphSink* sink) override;

private:
    bool Matches(const CLogPos& position) const;
    // The matching run around the caret: back within its paragraph, forward up to the last
    // client paragraph end, which never matches.
    void SelectRunAtCaret(CSelection* selection) const;
    // The selection becomes the matching runs of its ranges, or its caret when there are none.
    void SelectMatches(CSelection* selection) const;

    Kernel::CPtr<CGlyph> m_glyph;
    bool m_insert = false;
};

} // namespace Vantri
