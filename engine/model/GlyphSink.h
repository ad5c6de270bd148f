// CGlyphSink: the one way text enters the model. Whatever produces text writes glyphs into a
// sink; each goes, with the sink's current character attribute set, to BaseAdd, and the concrete
// sink decides where it lands. CSinkAttsSession restores a sink's current set when it ends.
#pragma once

#include "attributes/GlyphAtts.h"
#include "model/LogPos.h"
#include "model/Unit.h"

namespace Vantri {

class CFactory;
class CGlyphString;
class CParaAtts;
class CRoot;
class CStyleSheet;

class CGlyphSink : public CObject {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CGlyphSink() = default;
    // Shares the other sink's current set; the flag starts false.
    CGlyphSink(const CGlyphSink& other) : CObject(other), m_atts(other.m_atts) {}
    CGlyphSink& operator=(const CGlyphSink&) = delete;
    ~CGlyphSink() override;

    // ---- virtual operations, in slot order ------------------------------------------------------
    // Derived from GetLogPos; null (or the default factory) without a root.
    virtual CRoot* GetRoot() const;
    virtual CFactory* GetFactory() const;
    virtual const CStyleSheet* GetStyleSheet() const;
    virtual CUnit GetUnit();
    virtual const CParaAtts* GetParaAtts() const;
    virtual CString GetParaStyleName();
    // No position; a sink that inserts into the model answers its insertion point.
    virtual CLogPos GetLogPos() const;
    virtual void SetGlyphAtts(const CGlyphAtts* atts);
    virtual void SetWantFollowingAtts(bool want) { m_wantFollowingAtts = want; }
    virtual void BaseAdd(CGlyph* glyph, const CGlyphAtts* atts) = 0;
    // A run of inert glyphs (characters: attaching, expanding and placing them do nothing), none
    // a paragraph end, each to carry the current set; every Add of text, strings and stretches
    // comes here for its runs. The base form gives each glyph to BaseAdd in order, with the
    // current set of that moment; a sink that inserts into the model takes the run in one step.
    virtual void BaseAddRun(CGlyph* const* glyphs, int count);
    // A run of the glyph factory's table characters (below U+00FF, no line feed): the commonest
    // text. The base form adds their glyphs as runs.
    virtual void BaseAddText(const WCHAR* characters, int count);

    // ---- adding ------------------------------------------------------------------------------------
    void Add(CGlyph* glyph) { BaseAdd(glyph, m_atts.get()); }
    void Add(const CGlyphString& text);
    // The factory's glyph; a line feed gives a new paragraph end.
    void Add(WCHAR character);
    void Add(const WCHAR* text);
    void Add(const WCHAR* begin, const WCHAR* end);
    // Through the ANSI code page, one byte at a time.
    void Add(char byte);
    void Add(const char* text) { AddCodePage(text, 0); }
    void AddCodePage(char byte, int codePage);
    void AddCodePage(const char* text, int codePage);
    void AddCodePage(const char* begin, const char* end, int codePage);
    void AddGlyphIndex(int index, WCHAR character);
    // Copies of the glyphs of a stretch of the model, as not checked for spelling; the current set
    // is left as the last run set it.
    void Add(CLogPos from, CLogPos to);

    const Kernel::CValuePtr<CGlyphAtts>& GetGlyphAtts() const { return m_atts; }
    bool WantFollowingAtts() const { return m_wantFollowingAtts; }
    void ApplyToGlyphAtts(const CGlyphAttsDelta* delta);

protected:
    // Stores without the subclass's rebinding.
    void StoreGlyphAtts(Kernel::CValuePtr<CGlyphAtts> atts) { m_atts = std::move(atts); }

private:
    class CRun;

    // A glyph the factory answers for new text: its paragraph ends are adopted by the caller.
    void AddNew(CGlyph* glyph);

    Kernel::CValuePtr<CGlyphAtts> m_atts;
    bool m_wantFollowingAtts = false;
};

class CSinkAttsSession {
public:
    explicit CSinkAttsSession(CGlyphSink* sink) : m_sink(sink), m_saved(sink->GetGlyphAtts()) {}
    CSinkAttsSession(const CSinkAttsSession&) = delete;
    CSinkAttsSession& operator=(const CSinkAttsSession&) = delete;
    ~CSinkAttsSession();

private:
    CGlyphSink* m_sink;
    Kernel::CValuePtr<CGlyphAtts> m_saved;
};

} // namespace Vantri
