// CIndexAtts: the settings of a generated index, and the builder that writes it. The entries are
// the index-entry glyphs of the composed text, collected with the page each stands on
// (CVisitorIndex), sorted, grouped by main and sub entry, and written as paragraphs in four
// styles that the builder creates when the style sheet lacks them.
//
// A value like every attribute object: shared once immutable, so a command that keeps one is not
// reached by later changes of the host's copy. The title is owned by the object.
#pragma once

#include "attributes/Att.h"
#include "attributes/TabStop.h"
#include "model/glyphs/GlyphIndex.h"
#include "model/glyphs/GlyphString.h"

#include <array>
#include <vector>

namespace Vantri {

class CGlyphSink;
class CRoot;
class CStyleSheet;

namespace IndexStyle {
// Stored as its number; it has no name table.
enum Type : int {
    Title = 0,
    // The letter heading between groups.
    Separator = 1,
    MainEntry = 2,
    SubEntry = 3,
};
constexpr int c_count = 4;
} // namespace IndexStyle

class CIndexAtts : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    // One collected reference.
    struct CEntry {
        Kernel::CPtr<CGlyphIndex> glyph;
        // Among equal main and sub entries it decides before the page.
        int order = 0;
        // 0 for an entry with a reference text.
        int page = 0;
        // The page number as text, or the reference text.
        CGlyphString pageText;
    };
    using Entries = std::vector<CEntry>;
    using EntryIterator = Entries::const_iterator;

    CIndexAtts() = default;
    CIndexAtts(const CIndexAtts& other);
    CIndexAtts& operator=(const CIndexAtts& other);

    const CGlyphString& GetTitle() const { return m_title; }
    CString GetStyleName(IndexStyle::Type type) const;
    bool IsDisplaySeparators() const { return m_displaySeparators; }
    bool IsRightAlignNumbers() const { return m_rightAlignNumbers; }
    TabLeader::Type GetLeader() const { return m_leader; }
    WCHAR GetLeaderChar() const { return m_leaderChar; }

    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;
    CIsImmutable* BaseGetMutable() const override { return new CIndexAtts(*this); }

    // Two schema bytes (10; 0..10 accepted), the title, the four names, the flags, the leader
    // and its character.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    // ---- own virtual operations, in slot order -------------------------------------------------
    virtual bool operator==(const CIndexAtts& other) const;
    virtual void SetTitle(const CGlyphString& title);
    // A type outside the four is reported and ignored.
    virtual void SetStyleName(IndexStyle::Type type, CString name);
    virtual void SetIsDisplaySeparators(bool display) { m_displaySeparators = display; }
    virtual void SetIsRightAlignNumbers(bool rightAlign) { m_rightAlignNumbers = rightAlign; }
    virtual void SetLeader(TabLeader::Type leader, WCHAR leaderChar);
    // Builds from entries that are already sorted.
    virtual void ImportAt(CGlyphSink* sink, const Entries& entries) const;
    // Collects at this moment, sorts and builds.
    virtual void ImportAt(CGlyphSink* sink) const;
    // Composes the whole root, then appends one entry for each index-entry glyph on a numbered
    // page; the list is not emptied first.
    virtual void GetEntries(Entries& entries, CRoot* root, int order) const;

    // The stable order of the builder: main and sub entry without case, order, page, page text.
    static void Sort(Entries& entries);

protected:
    ~CIndexAtts() override;

    // The steps of the builder; a host that wants another layout of the index overrides them.
    virtual void AddTitle(CGlyphSink* sink) const;
    virtual void AddSeparator(CGlyphSink* sink, const CEntry& entry) const;
    virtual void AddMainEntry(CGlyphSink* sink, EntryIterator first, EntryIterator last) const;
    virtual void AddSubEntry(CGlyphSink* sink, EntryIterator first, EntryIterator last) const;
    virtual void AddRefs(CGlyphSink* sink, EntryIterator first, EntryIterator last) const;
    virtual void AddEop(CGlyphSink* sink, IndexStyle::Type type) const;
    virtual void EnsureStyleExists(CStyleSheet* sheet, const CString& name) const;

private:
    // The base a missing style of that name is created on: the default paragraph style unless the
    // name is the sub-entry or separator style.
    CString GetBaseStyleName(const CStyleSheet* sheet, const CString& name) const;
    // The bases being created above this one, so that a cycle of names ends.
    void EnsureStyleChain(CStyleSheet* sheet, const CString& name, std::vector<CString>& visited) const;

    CGlyphString m_title;
    std::array<CString, IndexStyle::c_count> m_styleNames;
    bool m_displaySeparators = true;
    bool m_rightAlignNumbers = true;
    TabLeader::Type m_leader = TabLeader::None;
    WCHAR m_leaderChar = CTabStop::c_defaultLeaderChar;
};

// Shared by the index and the table of contents: text that a builder writes into a sink.
namespace IndexText {

// Clones of the glyphs (a shared glyph answers itself), so that no glyph object stands in the
// text twice.
void AddClones(CGlyphSink* sink, const CGlyphString& glyphs);
// The text with carriage returns and line feeds as spaces, so that it stays in one paragraph.
void AddInline(CGlyphSink* sink, const CString& text);
// The paragraph attributes of the sink's position with the style and, when asked, the right tab
// stop at the largest position with the leader; then a new paragraph end carrying them.
void AddStyledEop(CGlyphSink* sink, const CString& style, bool rightTab, TabLeader::Type leader, WCHAR leaderChar);

} // namespace IndexText

} // namespace Vantri
