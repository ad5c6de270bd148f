// COpticalJustifyAtt: which characters hang outside the margins under optical margin alignment,
// and by how much: entries of characters and an outdent, a percentage of the character's
// advance. The first entry that holds a character decides; the order is part of the value.
#pragma once

#include "attributes/Att.h"
#include "base/Strings.h"

#include <vector>

namespace Vantri {

class COpticalJustify {
public:
    COpticalJustify() = default;
    COpticalJustify(const CString& chars, int outdent) : chars(chars), outdent(outdent) {}

    friend bool operator==(const COpticalJustify&, const COpticalJustify&) = default;

    // The characters the entry covers; the separator between them never matches.
    CString chars;
    // 100 hangs the whole character into the margin, 0 none of it.
    int outdent = 0;
};

class COpticalJustifyAtt : public CAtt {
public:
    using Entries = std::vector<COpticalJustify>;

    // The separator between the characters of an entry.
    static constexpr WCHAR c_sepCh = u' ';
    // The archive counts entries in one byte.
    static constexpr int c_maxStoredEntries = 255;

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    COpticalJustifyAtt() = default;
    COpticalJustifyAtt(const COpticalJustifyAtt& other) : CAtt(other), m_entries(other.m_entries) {}
    COpticalJustifyAtt& operator=(const COpticalJustifyAtt& other) {
        m_entries = other.m_entries;
        return *this;
    }

    // The first entry that holds the character; null for the separator and for characters no
    // entry holds.
    const COpticalJustify* Get(WCHAR ch) const;
    void Add(const COpticalJustify& entry) { m_entries.push_back(entry); }
    // Appends quotation marks, comma and full stop at 100, dashes at 75 and "ATWVY" at 20.
    void AddDefaults();

    bool empty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }

    // Independent of the order of the entries, though equality is not.
    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;
    virtual bool operator==(const COpticalJustifyAtt& other) const { return m_entries == other.m_entries; }

    CIsImmutable* BaseGetMutable() const override { return new COpticalJustifyAtt(*this); }

    // Schema 10, exactly; the base part; the count in one byte; each entry. A table of more
    // entries than one byte counts stores its first 255 and reports.
    void Serialize(CArchive& ar) override;
    // One item per entry with "chars" and "outdent". Reading replaces the whole table.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    ~COpticalJustifyAtt() override;

private:
    Entries m_entries;
};

} // namespace Vantri
