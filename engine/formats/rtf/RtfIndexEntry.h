// RtfImport::CRtfIndexEntry: an RTF index entry, "\xe", as one CGlyphIndex: the entry text in a
// group of its own, after "\:" the sub-entry, the page reference in a "\txe" group, and "\bxe" and
// "\ixe" for a bold or italic page number. The end of the first group inside the entry arms it;
// the end of the entry's own group then adds the glyph, so an entry whose text is not in a group
// of its own is dropped. Entries are written hidden: the glyph itself is added visible.
// RtfImport::CRtfIndexTag: the page-reference text of its entry, "\txe". Its own "\b" and "\i"
// are ignored: inside the reference only "\bxe" and "\ixe" format the page number.
// CRtfIndexIsBold, CRtfIndexIsItalic, CRtfIndexSplit: the entry's control words; each does nothing
// without an entry.
#pragma once

#include "formats/rtf/RtfDestination.h"
#include "formats/rtf/RtfKeyword.h"

namespace Vantri {

class CGlyphSink;

namespace RtfImport {

class CRtfIndexEntry : public CDestination {
public:
    // The sink is not owned. Enters its own control words and its reference tag.
    explicit CRtfIndexEntry(CGlyphSink* sink);

    // Empties the texts and clears the flags.
    void Begin() override;
    // Any parameter.
    void Open(int) override { Begin(); }
    void Write(WCHAR character) override;
    void Write(const Kernel::CPtr<CGlyph>& glyph) override;
    // The first call arms the entry, the next adds its glyph.
    void Close() override;

    void SetBold() { m_bold = true; }
    void SetItalic() { m_italic = true; }
    // The rest of the entry's text is the sub-entry.
    void Split() { m_collectingSubEntry = true; }
    void SetReference(const CString& text) { m_reference = text; }

private:
    void AddGlyph();

    CGlyphSink* m_sink;
    CString m_entry;
    CString m_subEntry;
    CString m_reference;
    bool m_collectingSubEntry = false;
    bool m_armed = false;
    bool m_bold = false;
    bool m_italic = false;
};

class CRtfIndexTag : public CDestination {
public:
    // The entry is not owned; it holds this tag.
    explicit CRtfIndexTag(CRtfIndexEntry* entry);

    void Begin() override { m_text.Empty(); }
    // Any parameter.
    void Open(int) override { Begin(); }
    void Write(WCHAR character) override;
    void Write(const Kernel::CPtr<CGlyph>& glyph) override;
    // Also at the end of each group inside the tag: the entry's reference is the text so far.
    void Close() override;

private:
    CRtfIndexEntry* m_entry;
    CString m_text;
};

class CRtfIndexIsBold : public CKeyword {
public:
    // The entry is not owned.
    explicit CRtfIndexIsBold(CRtfIndexEntry* entry) : m_entry(entry) {}
    void Dispatch(int, bool) override {
        if (m_entry != nullptr)
            m_entry->SetBold();
    }

private:
    CRtfIndexEntry* m_entry;
};

class CRtfIndexIsItalic : public CKeyword {
public:
    explicit CRtfIndexIsItalic(CRtfIndexEntry* entry) : m_entry(entry) {}
    void Dispatch(int, bool) override {
        if (m_entry != nullptr)
            m_entry->SetItalic();
    }

private:
    CRtfIndexEntry* m_entry;
};

class CRtfIndexSplit : public CKeyword {
public:
    explicit CRtfIndexSplit(CRtfIndexEntry* entry) : m_entry(entry) {}
    void Dispatch(int, bool) override {
        if (m_entry != nullptr)
            m_entry->Split();
    }

private:
    CRtfIndexEntry* m_entry;
};

} // namespace RtfImport
} // namespace Vantri
