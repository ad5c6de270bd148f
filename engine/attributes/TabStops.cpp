/*
 * Searches, edits, hashes and stores one vector of tab stops by scanning from its front. Find and
 * Set both halt at the first stop not below the wanted position, so they need the vector to
 * ascend. The inexact and non-bar searches test stop after stop and answer the first that fits.
 * Loading and Scale write stops without sorting or merging them, so there the order depends on the
 * data.
 */
#include "attributes/TabStops.h"

#include "attributes/Persistence.h"
#include "kernel/Hash.h"

#include <algorithm>
#include <cmath>

namespace Vantri {

constexpr int c_tabStopsSchema = 10;

constinit const CRuntimeClass CTabStops::s_runtimeClass =
    MakeRuntimeClass<CTabStops, ZKObject>("Vantri::CTabStops", c_tabStopsSchema | VERSIONABLE_SCHEMA);

CTabStops& CTabStops::operator=(const CTabStops& other) {
    m_stops = other.m_stops;
    return *this;
}

CTabStops::iterator CTabStops::Find(int position) {
    // With stops at 100, 300 and 500, Find(300) halts at 300 and answers it. Find(200) halts there
    // too, and the position test below turns that into end.
    const auto found = std::find_if_not(m_stops.begin(), m_stops.end(),
                                        [position](const CTabStop& stop) { return stop < position; });
    return found != m_stops.end() && found->GetPosition() == position ? found : m_stops.end();
}

CTabStops::const_iterator CTabStops::Find(int position) const {
    return const_cast<CTabStops*>(this)->Find(position);
}

CTabStops::iterator CTabStops::Set(const CTabStop& stop) {
    const auto place = std::find_if_not(m_stops.begin(), m_stops.end(),
                                        [&stop](const CTabStop& s) { return s < stop.GetPosition(); });
    if (place != m_stops.end() && place->GetPosition() == stop.GetPosition()) {
        *place = stop;
        return place;
    }
    // Inserting before the first higher stop keeps the order. It may move the vector's storage, so
    // iterators taken before the call must not be used after it.
    return m_stops.insert(place, stop);
}

void CTabStops::Delete(int position) {
    const auto found = Find(position);
    if (found != m_stops.end())
        m_stops.erase(found);
}

CTabStops::const_iterator CTabStops::FindNextNonBar(int position) const {
    return std::find_if(m_stops.begin(), m_stops.end(), [position](const CTabStop& stop) {
        return stop.GetPosition() > position && !stop.IsBar();
    });
}

CTabStops::const_iterator CTabStops::FindInexact(double position, double tolerance) const {
    // Answers the first match, not the nearest: with stops at 100 and 104, position 103 and
    // tolerance 5 give 100.
    return std::find_if(m_stops.begin(), m_stops.end(), [=](const CTabStop& stop) {
        return std::fabs(double(stop.GetPosition()) - position) <= tolerance;
    });
}

CTabStops::const_iterator CTabStops::FindNextNonBarInexact(double position, double tolerance) const {
    return std::find_if(m_stops.begin(), m_stops.end(), [=](const CTabStop& stop) {
        return double(stop.GetPosition()) > position + tolerance && !stop.IsBar();
    });
}

void CTabStops::Scale(double factor) {
    for (CTabStop& stop : m_stops)
        stop.Scale(factor);
}

DWORD CTabStops::GetHash() const {
    DWORD seed = 0;
    for (const CTabStop& stop : m_stops)
        Kernel::HashCombine(seed, stop.GetHash());
    return seed;
}

void CTabStops::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_tabStopsSchema);
    if (ar.IsStoring()) {
        ar << DWORD(m_stops.size());
        for (CTabStop& stop : m_stops)
            stop.Serialize(ar);
        return;
    }
    DWORD count = 0;
    ar >> count;
    // The count is not trusted: the list grows as stops are read, and truncated data ends the
    // load with the archive's end-of-file.
    m_stops.clear();
    for (DWORD i = 0; i < count; ++i) {
        // A new stop on each pass, so nothing read for one carries over to the next.
        CTabStop stop;
        stop.Serialize(ar);
        m_stops.push_back(stop);
    }
}

bool CTabStops::GetProperties(IClassProperty* node) const {
    if (node == nullptr)
        return true;
    for (const CTabStop& stop : m_stops)
        stop.GetProperties(node->AddChild(IClassProperty::ITEM_TAG));
    return true;
}

bool CTabStops::SetProperties(IClassProperty* node) {
    // Cleared before the null test, so a null node leaves an empty list.
    m_stops.clear();
    if (node == nullptr)
        return true;
    std::vector<IClassProperty*> items;
    node->GetChildren(items, IClassProperty::ITEM_TAG);
    for (IClassProperty* item : items) {
        CTabStop stop;
        stop.SetProperties(item);
        m_stops.push_back(stop);
    }
    return true;
}

} // namespace Vantri
