/*
 * Records, merges, applies and compares changes to a tab stop list. Add and Delete each take the
 * position out of the other set, which keeps added stops and deleted positions apart. ApplyTo
 * removes first and adds second; AddTo replays the same steps on another delta, so that one delta
 * then stands for both in turn. CountSpanDifferences and AddSpanDifferences compare two deltas in
 * parallel passes, one counting entries and the other recording them.
 */
#include "attributes/TabStopsDelta.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "kernel/Hash.h"

#include <algorithm>

namespace Vantri {

// Registered with the runtime class. Serialize checks the record against the two constants below
// instead, so the two numberings move separately.
constexpr int c_tabStopsDeltaClassSchema = 10;
// The delete-all flag joined the record at 11.
constexpr int c_schemaNoDeleteAll = 10;
constexpr int c_schemaDeleteAll = 11;

constinit const CRuntimeClass CTabStopsDelta::s_runtimeClass =
    MakeRuntimeClass<CTabStopsDelta, ZKObject>("Vantri::CTabStopsDelta",
                                               c_tabStopsDeltaClassSchema | VERSIONABLE_SCHEMA);

CTabStopsDelta::CTabStopsDelta(const CTabStops& wanted, const CTabStops& current) {
    AddDifferences(wanted, current);
}

CTabStopsDelta& CTabStopsDelta::operator=(const CTabStopsDelta& other) {
    m_deleted = other.m_deleted;
    m_added = other.m_added;
    m_deleteAll = other.m_deleteAll;
    return *this;
}

void CTabStopsDelta::clear() {
    m_deleted.clear();
    m_added.clear();
    m_deleteAll = false;
}

void CTabStopsDelta::DeleteAllStops() {
    // With the flag set, ApplyTo empties the whole list, so single deleted positions have nothing
    // left to say, and stops added earlier would wrongly survive the clearing.
    m_deleteAll = true;
    m_deleted.clear();
    m_added.clear();
}

void CTabStopsDelta::SetFrom(const CTabStops& stops) {
    // Must come before the assignment, because it empties m_added.
    DeleteAllStops();
    m_added = stops;
}

CTabStopsDelta::Positions::const_iterator CTabStopsDelta::deleted_find(int position) const {
    return std::find(m_deleted.begin(), m_deleted.end(), position);
}

void CTabStopsDelta::RemoveDeleted(int position) {
    const auto found = std::find(m_deleted.begin(), m_deleted.end(), position);
    if (found != m_deleted.end())
        m_deleted.erase(found);
}

bool CTabStopsDelta::AddsIdentically(const CTabStopsDelta& delta, const CTabStop& stop) {
    const auto found = delta.m_added.Find(stop.GetPosition());
    // The whole stop has to be equal; a stop at the same position with other values does not
    // count.
    return found != delta.m_added.end() && *found == stop;
}

CTabStops::iterator CTabStopsDelta::Add(const CTabStop& stop) {
    RemoveDeleted(stop.GetPosition());
    return m_added.Set(stop);
}

void CTabStopsDelta::Delete(int position) {
    // Deleting an added stop does not just undo the addition: after Add at 300 and Delete(300),
    // 300 stands among the deleted positions, because the list the delta is applied to may hold
    // its own stop there.
    m_added.Delete(position);
    if (!IsDeleted(position))
        m_deleted.push_back(position);
}

void CTabStopsDelta::ApplyTo(CTabStops& stops) const {
    // The clearing has to come before the additions, or it would take the added stops with it.
    // Deleted positions are looked at only when the flag is off.
    if (m_deleteAll) {
        stops.clear();
    } else {
        for (int position : m_deleted)
            stops.Delete(position);
    }
    for (const CTabStop& stop : m_added)
        stops.Set(stop);
}

void CTabStopsDelta::AddTo(CTabStopsDelta& target) const {
    if (m_deleteAll) {
        // Everything the target recorded so far would be wiped by this clearing, so it is dropped
        // rather than merged.
        target.DeleteAllStops();
    } else {
        for (int position : m_deleted)
            target.Delete(position);
    }
    for (const CTabStop& stop : m_added) {
        // The same two steps as Add. If the target adds 100 and this delta deletes 100 and adds
        // 200, the target ends with 100 deleted and 200 added.
        target.RemoveDeleted(stop.GetPosition());
        target.m_added.Set(stop);
    }
}

void CTabStopsDelta::AddDifferences(const CTabStops& wanted, const CTabStops& current) {
    // From an empty delta, current stops at 100 and 200 and wanted stops at 100 and 300 give 300
    // added and 200 deleted, while an equal stop at 100 leaves no entry. A stop at 100 with other
    // values would be added, as Set replaces by position.
    for (const CTabStop& stop : wanted) {
        const auto found = current.Find(stop.GetPosition());
        if (found == current.end() || !(*found == stop))
            Add(stop);
    }
    if (m_deleteAll)
        return;
    for (const CTabStop& stop : current) {
        if (wanted.Find(stop.GetPosition()) == wanted.end())
            Delete(stop.GetPosition());
    }
}

int CTabStopsDelta::CountSpanDifferences(const CTabStopsDelta& other, int limit) const {
    int count = 0;
    if (!m_deleteAll) {
        // The other delta clears a list whose stops are not known here, so no entry could bring
        // them back.
        if (other.m_deleteAll)
            return limit;
        for (int position : other.m_deleted) {
            if (IsDeleted(position))
                continue;
            // The other delta deletes a position about which this one says nothing. The stop that
            // stood there is unknown and cannot be added again, so the comparison gives up.
            if (m_added.Find(position) == m_added.end())
                return limit;
            ++count;
        }
        for (int position : m_deleted) {
            if (other.m_added.Find(position) == other.m_added.end())
                ++count;
        }
    }
    for (const CTabStop& stop : other.m_added) {
        if (m_added.Find(stop.GetPosition()) != m_added.end())
            continue;
        // The other delta adds a stop where this one neither adds a stop nor lists the position as
        // deleted, so there is no entry to answer it with.
        if (!IsDeleted(stop.GetPosition()))
            return limit;
        ++count;
    }
    for (const CTabStop& stop : m_added) {
        if (!AddsIdentically(other, stop))
            ++count;
    }
    return count;
}

void CTabStopsDelta::AddSpanDifferences(const CTabStopsDelta& reference, const CTabStopsDelta& other) {
    // The flag is taken from the reference outright, whatever this delta held before.
    m_deleteAll = reference.m_deleteAll;
    if (!m_deleteAll) {
        for (int position : other.m_deleted) {
            if (reference.IsDeleted(position))
                continue;
            const auto added = reference.m_added.Find(position);
            // Where CountSpanDifferences would answer its limit, the recording ends here and keeps
            // the entries made so far. Callers get no sign of it, so the count is the way to find
            // out.
            if (added == reference.m_added.end())
                return;
            // The other delta deletes a stop that the reference adds, so the reference's stop is
            // recorded to put it back.
            Add(*added);
        }
        for (int position : reference.m_deleted) {
            if (other.m_added.Find(position) == other.m_added.end())
                Delete(position);
        }
    }
    for (const CTabStop& stop : other.m_added) {
        if (reference.m_added.Find(stop.GetPosition()) != reference.m_added.end())
            continue;
        if (!reference.IsDeleted(stop.GetPosition()))
            return;
        // The other delta adds a stop at a position the reference deletes, so the deletion is
        // recorded to win over it.
        Delete(stop.GetPosition());
    }
    for (const CTabStop& stop : reference.m_added) {
        if (AddsIdentically(other, stop))
            continue;
        RemoveDeleted(stop.GetPosition());
        m_added.Set(stop);
    }
}

bool CTabStopsDelta::WouldChange(const CTabStopsDelta& other) const {
    // Clearing after a delta that does not clear is taken as a change at once, without asking
    // whether any stops would be left to delete.
    if (m_deleteAll && !other.m_deleteAll)
        return true;
    if (!m_deleteAll) {
        for (int position : m_deleted) {
            if (!other.IsDeleted(position))
                return true;
        }
    }
    return std::any_of(m_added.begin(), m_added.end(),
                       [&other](const CTabStop& stop) { return !AddsIdentically(other, stop); });
}

void CTabStopsDelta::Scale(double factor) {
    // Both sets take the same factor, so that the deleted positions go on naming stops in a list
    // scaled alike.
    m_added.Scale(factor);
    for (int& position : m_deleted)
        position = CTabStop::ScalePosition(position, factor);
}

bool CTabStopsDelta::operator==(const CTabStopsDelta& other) const {
    // The order of the deleted positions counts: 100 then 200 is not equal to 200 then 100.
    return m_added == other.m_added && m_deleted == other.m_deleted && m_deleteAll == other.m_deleteAll;
}

DWORD CTabStopsDelta::GetHash() const {
    return m_added.GetHash() ^ Kernel::HashRange(m_deleted.begin(), m_deleted.end()) ^ (m_deleteAll ? 1u : 0u);
}

void CTabStopsDelta::Serialize(CArchive& ar) {
    const int schema = SerializeSchema(ar, c_schemaNoDeleteAll, c_schemaDeleteAll);
    m_added.Serialize(ar);
    if (ar.IsStoring()) {
        ar << DWORD(m_deleted.size());
        for (int position : m_deleted)
            ar << LONG(position);
        SerializeAsByte(ar, m_deleteAll);
        return;
    }
    DWORD count = 0;
    ar >> count;
    m_deleted.clear();
    for (DWORD i = 0; i < count; ++i) {
        LONG position = 0;
        ar >> position;
        m_deleted.push_back(position);
    }
    // A schema 10 record ends after the positions. Reading a flag there would eat bytes of
    // whatever follows, so the flag is set to false first and read only from schema 11 on.
    m_deleteAll = false;
    if (schema >= c_schemaDeleteAll)
        SerializeAsByte(ar, m_deleteAll);
}

bool CTabStopsDelta::GetProperties(IClassProperty* node) const {
    if (empty())
        return false;
    // A null node asks only whether there is anything to write.
    if (node == nullptr)
        return true;
    WriteBoolProperty(node, u"isDeleteAll", m_deleteAll, false);
    if (!m_deleted.empty())
        WriteVariantProperty(node, u"deleted", CVariant(m_deleted));
    if (!m_added.empty())
        m_added.GetProperties(node->AddChild(u"added"));
    return true;
}

bool CTabStopsDelta::SetProperties(IClassProperty* node) {
    m_deleted.clear();
    m_added.clear();
    if (node == nullptr)
        return true;
    // The lists above are always emptied, but a flag that cannot be read keeps its old value
    // unless the node wants missing values reset.
    if (!ReadBoolProperty(node, u"isDeleteAll", m_deleteAll) && node->WantsResetMissing())
        m_deleteAll = false;
    CVariant deleted;
    if (node->ReadValue(u"deleted", deleted))
        ReadIntArray(deleted, m_deleted);
    if (IClassProperty* added = node->GetChild(u"added"))
        m_added.SetProperties(added);
    return true;
}

} // namespace Vantri
