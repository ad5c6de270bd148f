// CTocAtts: the settings of a table of contents, and the builder that writes it. The headings
// are the paragraphs whose style the style map names, collected from the composed text with the
// page each begins on (CVisitorToc), sorted by page and written as paragraphs in the mapped
// styles. Unlike the index it creates no styles.
//
// TocAtts::CStyleMap: heading style name → entry style name, in key order with case.
#pragma once

#include "attributes/Att.h"
#include "attributes/TabStop.h"
#include "model/glyphs/GlyphString.h"

#include <map>
#include <vector>

namespace Vantri {

class CGlyphSink;
class CRoot;

namespace TocAtts {

class CStyleMap {
    struct CLess {
        bool operator()(const CString& a, const CString& b) const { return a.Compare(b) < 0; }
    };
    using Map = std::map<CString, CString, CLess>;

public:
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    CStyleMap() = default;
    CStyleMap(const CStyleMap& other) = default;
    CStyleMap& operator=(const CStyleMap& other) = default;
    virtual ~CStyleMap();

    // ---- virtual operations, in slot order -----------------------------------------------------
    // Empties the map, then adds each item whose first child holds a string; a repeated key keeps
    // its earlier value.
    virtual bool SetProperties(IClassProperty* node);
    virtual bool GetProperties(IClassProperty* node) const;

    bool operator==(const CStyleMap& other) const { return m_map == other.m_map; }
    bool operator!=(const CStyleMap& other) const { return !(*this == other); }

    int size() const { return int(m_map.size()); }
    bool empty() const { return m_map.empty(); }
    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }
    const_iterator find(const CString& key) const { return m_map.find(key); }
    // The value of the key; an empty one is inserted first when the key is missing.
    CString& operator[](const CString& key) { return m_map[key]; }
    CString& at(const CString& key) { return m_map[key]; }
    bool Contains(const CString& key) const { return m_map.count(key) != 0; }
    // Throws std::out_of_range, the map unchanged, for a key that is not present.
    void Remove(const CString& key);

    DWORD GetHash() const;
    // Schema byte 10 (0..10 accepted), the pair count, then key and value of each pair. Reading
    // empties the map first; a repeated key keeps the value read last.
    void Serialize(CArchive& ar);

private:
    Map m_map;
};

// One heading.
struct CEntry {
    int order = 0;
    // The page of the heading's first line that shows a marking glyph.
    int page = 0;
    // The entry paragraph's style, from the map.
    CString style;
    // The heading's text, and with page numbers a tab and the page number.
    CGlyphString text;
};
using Entries = std::vector<CEntry>;

} // namespace TocAtts

class CTocAtts : public CAtt {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    CTocAtts() = default;
    CTocAtts(const CTocAtts& other);
    CTocAtts& operator=(const CTocAtts& other);

    const TocAtts::CStyleMap& GetStyleMap() const { return m_styleMap; }
    const CGlyphString& GetTitle() const { return m_title; }
    const CString& GetTitleStyle() const { return m_titleStyle; }
    bool IsDisplayPageNumbers() const { return m_displayPageNumbers; }
    TabLeader::Type GetLeader() const { return m_leader; }
    WCHAR GetLeaderChar() const { return m_leaderChar; }

    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;
    CIsImmutable* BaseGetMutable() const override { return new CTocAtts(*this); }

    // Two schema bytes (10; 0..10 accepted), the style map, the title, the title style, the flag,
    // the leader and its character.
    void Serialize(CArchive& ar) override;
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

    // ---- own virtual operations, in slot order -------------------------------------------------
    virtual bool operator==(const CTocAtts& other) const;
    virtual void SetTitle(const CGlyphString& title);
    virtual void SetTitleStyle(CString style) { m_titleStyle = std::move(style); }
    virtual void SetIsDisplayPageNumbers(bool display) { m_displayPageNumbers = display; }
    virtual void SetLeader(TabLeader::Type leader, WCHAR leaderChar);
    virtual void SetStyleMap(const TocAtts::CStyleMap& map);
    // Builds from entries that are already sorted.
    virtual void ImportAt(CGlyphSink* sink, const TocAtts::Entries& entries) const;
    // Collects at this moment, sorts and builds.
    virtual void ImportAt(CGlyphSink* sink) const;
    // Composes the whole root, then appends one entry for each heading on a numbered page; the
    // list is not emptied first.
    virtual void GetEntries(TocAtts::Entries& entries, CRoot* root, int order) const;

    // The stable order of the builder: order, then page.
    static void Sort(TocAtts::Entries& entries);

protected:
    ~CTocAtts() override;

    virtual void AddEntry(CGlyphSink* sink, const TocAtts::CEntry& entry) const;
    virtual void AddTitle(CGlyphSink* sink) const;
    virtual void AddEop(CGlyphSink* sink, CString style) const;

private:
    TocAtts::CStyleMap m_styleMap;
    CGlyphString m_title;
    CString m_titleStyle;
    bool m_displayPageNumbers = false;
    TabLeader::Type m_leader = TabLeader::None;
    WCHAR m_leaderChar = CTabStop::c_defaultLeaderChar;
};

} // namespace Vantri
