// CGlyphString: a short sequence of glyphs held outside any paragraph and without character
// attributes: list-number texts, custom note marks, titles, hyphenation alternatives, text copied
// out of a flowing-text object. A value: it copies, compares, orders and hashes by its glyphs,
// each element holding one reference. Characters enter through the process-wide glyph factory,
// so a line feed becomes a new paragraph end.
//
// A derived string sees every glyph that enters: all adding goes through the virtual Add(CGlyph*)
// and Insert(unsigned, CGlyph*).
#pragma once

#include "model/LogRange.h"
#include "model/glyphs/Glyph.h"

#include <boost/operators.hpp>

#include <vector>

namespace Vantri {

class CGlyphString : public ZKObject, private boost::totally_ordered<CGlyphString> {
public:
    using Glyphs = std::vector<Kernel::CPtr<CGlyph>>;
    using iterator = Glyphs::iterator;
    using const_iterator = Glyphs::const_iterator;

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    CGlyphString() = default;
    // The references are shared, the glyphs are not copied.
    CGlyphString(const CGlyphString& other) = default;
    CGlyphString& operator=(const CGlyphString& other) = default;
    ~CGlyphString() override;

    explicit CGlyphString(const WCHAR* text);
    CGlyphString(WCHAR character, int count);
    explicit CGlyphString(const char* text);
    explicit CGlyphString(CGlyph* glyph);
    // Copies of the glyphs of a stretch of text, without their attributes.
    CGlyphString(CLogPos begin, CLogPos end);
    explicit CGlyphString(const CLogRange& range);

    // A new copy owned by the caller.
    CGlyphString* Clone() const { return new CGlyphString(*this); }

    virtual bool SaveAsText() const;
    virtual void Add(const CGlyphString& other);
    virtual void Add(CGlyph* glyph);
    // Before position index, 0 to size; beyond the end is reported and appends.
    virtual void Insert(unsigned index, CGlyph* glyph);
    // count glyphs from start, clipped to the end; nothing when start is not below the size.
    virtual void Delete(unsigned start, unsigned count);

    void Add(WCHAR character);
    // Nothing when count is 0 or less.
    void Add(WCHAR character, int count);
    // Up to the terminating 0.
    void Add(const WCHAR* text);
    void Add(const WCHAR* first, const WCHAR* last);
    // Each byte on its own, through the ANSI code page; U+FFFD for a byte that does not convert
    // alone.
    void Add(const char* text);
    void AddCharSet(char byte, int charSet);
    void AddCodePage(char byte, int codePage);
    void AddGlyphIndex(int index, WCHAR character);
    // A copy of each glyph from begin up to end, across paragraph ends.
    void Add(CLogPos begin, CLogPos end);
    void Add(const CLogRange& range);
    void Insert(unsigned index, WCHAR character);
    void InsertGlyphIndex(unsigned index, int glyphIndex, WCHAR character);

    void clear() { m_glyphs.clear(); }
    iterator erase(const_iterator position) { return m_glyphs.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return m_glyphs.erase(first, last); }
    void reserve(std::size_t count) { m_glyphs.reserve(count); }

    std::size_t size() const { return m_glyphs.size(); }
    bool empty() const { return m_glyphs.empty(); }
    iterator begin() { return m_glyphs.begin(); }
    iterator end() { return m_glyphs.end(); }
    const_iterator begin() const { return m_glyphs.begin(); }
    const_iterator end() const { return m_glyphs.end(); }
    // Unchecked.
    const CGlyph* operator[](int index) const { return m_glyphs[std::size_t(index)]; }
    // Throws std::out_of_range for an index outside the string.
    const CGlyph* at(int index) const;

    // Equal glyphs position by position.
    bool operator==(const CGlyphString& other) const;
    // The first position where one glyph is below the other decides; else the shorter is below.
    bool operator<(const CGlyphString& other) const;
    // 0 when empty; otherwise h × 33 + the glyph's hash over the glyphs, in 32 bits.
    DWORD GetHash() const;
    // The first element that the glyph matches.
    const_iterator FindMatch(const CGlyph* glyph, bool caseless) const;
    bool ContainsAny(GlyphMask::Type mask) const;
    // The text, fields evaluated against the layout.
    CString AsCString(const CLayout* layout = nullptr) const;

    // The schema byte 10 (0..10 accepted), the count, each glyph as an object. The end of the
    // text is never stored and not counted. Glyphs read back are the factory's shared ones.
    void Serialize(CArchive& ar) override;
    // Glyphs saved as text gather into text runs under xml:space="preserve", each other glyph is
    // a child "glyph". A child that is no glyph reads as "?", with a message to the session.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

private:
    void ReadGlyphChild(IClassProperty* child);

    Glyphs m_glyphs;
};

} // namespace Vantri
