// CListAtts: the list of a paragraph, one CListAtt per level, the object of the paragraph slot
// Lists. The paragraph's IndentLevel picks the level that applies. An entry may be empty; an
// empty entry, or a level beyond the list, reads as the shared level of type None.
#pragma once

#include "attributes/ListAtt.h"

#include <vector>

namespace Vantri {

class CAttsVisitor;
class CFieldExpander;

class CListAtts : public CAtt {
public:
    // The archive counts the levels in one byte.
    static constexpr int c_maxLevels = 254;

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CListAtts() = default;
    // The level becomes level 0.
    explicit CListAtts(const CListAtt* level);
    CListAtts(const CListAtts& other) : CAtt(other), m_levels(other.m_levels) {}
    CListAtts& operator=(const CListAtts&) = delete;

    DWORD GetHash() const override;
    bool operator==(const CAtt& other) const override;
    bool IsScalable(double, double) const override { return true; }
    // Every set level scaled; empty entries stay empty.
    CAtt* MakeScaled(double x, double y) const override;

    virtual bool operator==(const CListAtts& other) const;
    // Grows the list with empty entries up to the level and stores the level's immutable form
    // (null empties the entry). A level below 0 or from c_maxLevels on is refused, reported.
    virtual void SetAt(int level, const CListAtt* att);
    // Stores a default level built from the levels above it: see the source.
    virtual void SetDefaultAt(int level, int indent);
    // Each set level in order; empty entries are skipped.
    virtual void Accept(CAttsVisitor* visitor) const;
    // Numbers the paragraph at the expander's position: each numbered level above the level that
    // has no number of its own there starts, then the level itself continues or starts.
    virtual void Renumber(CFieldExpander* expander, int level, bool restart) const;

    // The level; the shared None level for an empty entry or an index outside the list.
    const CListAtt* GetAt(int level) const;
    // No level, or a single level of type None.
    bool IsNone() const;
    // A level from 1 on that is not None.
    bool IsMulti() const;
    int GetSize() const { return int(m_levels.size()); }

    CIsImmutable* BaseGetMutable() const override { return new CListAtts(*this); }

    // Schema 10: the count in one byte, then each entry as an object.
    void Serialize(CArchive& ar) override;
    // One item per entry; an empty entry leaves its item empty.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

protected:
    ~CListAtts() override;

private:
    // Keeps the first c_maxLevels entries; more are reported and dropped.
    void Append(Kernel::CValuePtr<CListAtt> level);

    std::vector<Kernel::CValuePtr<CListAtt>> m_levels;
};

} // namespace Vantri
