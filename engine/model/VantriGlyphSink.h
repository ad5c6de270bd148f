// CVantriGlyphSink: the sink that inserts into a paragraph of a flowing-text object. It stands
// before a glyph, inserts each glyph it is given there and moves past it; a paragraph end splits
// the paragraph and the sink follows into the new one. Made by CParagraph::NewSink; the caller
// deletes it, and nothing else may change the paragraph meanwhile. Runs of text enter the paragraph
// in one step each, so the class is final: a subclass's BaseAdd would miss them.
#pragma once

#include "model/GlyphSink.h"

namespace Vantri {

class CVantriGlyphSink final : public CGlyphSink {
public:
    // Takes the set of the glyph at the position, marks the glyphs around it for spelling and
    // uncomposes the paragraph, unless the change that makes the sink has just uncomposed it
    // (CSelection::NewChangeSink).
    CVantriGlyphSink(CParagraph* paragraph, CLogPos::iterator position, bool uncompose = true);

    CLogPos GetLogPos() const override;
    // Binds the set to the paragraph's style.
    void SetGlyphAtts(const CGlyphAtts* atts) override;
    void SetWantFollowingAtts(bool want) override;
    void BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) override;
    void BaseAddRun(CGlyph* const* glyphs, int count) override;
    void BaseAddText(const WCHAR* characters, int count) override;

private:
    CParagraph* m_paragraph;
    // An index, not an iterator: the array grows under it.
    int m_index;
    // The set given last and the style it was bound to: a reader gives each run's set, mostly the
    // same one again.
    Kernel::CValuePtr<CGlyphAtts> m_given;
    CString m_givenStyle;
};

} // namespace Vantri
