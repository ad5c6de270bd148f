// CTabStopsDelta: the change a paragraph delta makes to a list of tab stops: positions it deletes
// (in the order deleted, each once), stops it adds or replaces, and whether it first deletes every
// stop. A position never stands both among the deleted positions and among the added stops.
#pragma once

#include "attributes/TabStops.h"

#include <vector>

namespace Vantri {

class CTabStopsDelta : public ZKObject, private boost::equality_comparable<CTabStopsDelta> {
public:
    using Positions = std::vector<int>;

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CTabStopsDelta() = default;
    CTabStopsDelta(const CTabStopsDelta& other) = default;
    // What turns current into wanted.
    CTabStopsDelta(const CTabStops& wanted, const CTabStops& current);
    CTabStopsDelta& operator=(const CTabStopsDelta& other);
    ~CTabStopsDelta() override = default;

    bool empty() const { return m_deleted.empty() && m_added.empty() && !m_deleteAll; }
    void clear();
    bool IsClearAll() const { return m_deleteAll; }
    void SetIsDeleteAll(bool deleteAll) { m_deleteAll = deleteAll; }
    // Deletes every stop and forgets the other changes.
    void DeleteAllStops();
    // Makes the list exactly that one.
    void SetFrom(const CTabStops& stops);
    // Nothing: tab stops hold no further values to set.
    void AddAll() {}

    // Adds or replaces the stop; its position is no longer deleted. Answers the added stop.
    CTabStops::iterator Add(const CTabStop& stop);
    // Deletes the position; a stop added there goes.
    void Delete(int position);

    void ApplyTo(CTabStops& stops) const;
    // Makes the target the target followed by this delta.
    void AddTo(CTabStopsDelta& target) const;
    // Records what turns current into wanted.
    void AddDifferences(const CTabStops& wanted, const CTabStops& current);
    // The entries by which the other delta is not covered by this one; limit as soon as a
    // difference cannot be expressed.
    int CountSpanDifferences(const CTabStopsDelta& other, int limit) const;
    // Records the entries of the reference that the other delta does not share.
    void AddSpanDifferences(const CTabStopsDelta& reference, const CTabStopsDelta& other);
    // Whether applying this delta after the other would change anything.
    bool WouldChange(const CTabStopsDelta& other) const;
    // Scales the added stops and the deleted positions.
    void Scale(double factor);

    CTabStops::const_iterator added_begin() const { return m_added.begin(); }
    CTabStops::const_iterator added_end() const { return m_added.end(); }
    int added_size() const { return m_added.size(); }
    bool added_empty() const { return m_added.empty(); }
    const CTabStop& added_at(int index) const { return m_added[index]; }
    CTabStops::const_iterator added_find(int position) const { return m_added.Find(position); }
    const CTabStops& GetAdded() const { return m_added; }

    Positions::const_iterator deleted_begin() const { return m_deleted.begin(); }
    Positions::const_iterator deleted_end() const { return m_deleted.end(); }
    int deleted_size() const { return int(m_deleted.size()); }
    bool deleted_empty() const { return m_deleted.empty(); }
    int deleted_at(int index) const { return m_deleted[std::size_t(index)]; }
    Positions::const_iterator deleted_find(int position) const;

    bool operator==(const CTabStopsDelta& other) const;
    DWORD GetHash() const;

    // Schema 11 (10 accepted, without the delete-all flag): the added stops inline, a 4-byte
    // count, the deleted positions, the flag.
    void Serialize(CArchive& ar) override;
    // Writes nothing, answering false, when the delta is empty.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

private:
    bool IsDeleted(int position) const { return deleted_find(position) != m_deleted.end(); }
    // Whether the other delta adds a stop equal to this one.
    static bool AddsIdentically(const CTabStopsDelta& delta, const CTabStop& stop);
    void RemoveDeleted(int position);

    Positions m_deleted;
    CTabStops m_added;
    bool m_deleteAll = false;
};

} // namespace Vantri
