// CTabStops: the tab stops of a paragraph, in ascending order of position, one per position.
// Set keeps that order; the archive and property readers take the stops as stored.
#pragma once

#include "attributes/TabStop.h"

#include <vector>

namespace Vantri {

class CTabStops : public ZKObject, private boost::equality_comparable<CTabStops> {
public:
    using Stops = std::vector<CTabStop>;
    using iterator = Stops::iterator;
    using const_iterator = Stops::const_iterator;

    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    CTabStops() = default;
    CTabStops(const CTabStops& other) = default;
    CTabStops& operator=(const CTabStops& other);
    ~CTabStops() override = default;

    iterator begin() { return m_stops.begin(); }
    iterator end() { return m_stops.end(); }
    const_iterator begin() const { return m_stops.begin(); }
    const_iterator end() const { return m_stops.end(); }
    CTabStop& front() { return m_stops.front(); }
    const CTabStop& front() const { return m_stops.front(); }
    CTabStop& back() { return m_stops.back(); }
    const CTabStop& back() const { return m_stops.back(); }
    // No bound check.
    CTabStop& operator[](int index) { return m_stops[std::size_t(index)]; }
    const CTabStop& operator[](int index) const { return m_stops[std::size_t(index)]; }
    int size() const { return int(m_stops.size()); }
    bool empty() const { return m_stops.empty(); }
    void clear() { m_stops.clear(); }

    // The stop at exactly that position, else end.
    iterator Find(int position);
    const_iterator Find(int position) const;
    const_iterator FindByPosition(const CTabStop& stop) const { return Find(stop.GetPosition()); }
    // Replaces the stop at the same position or inserts the stop in order; answers it.
    iterator Set(const CTabStop& stop);
    // Removes the stop at that position; nothing when there is none.
    void Delete(int position);
    void DeleteIfPresent(int position) { Delete(position); }
    void Delete(const_iterator stop) { m_stops.erase(stop); }

    // The first stop after the position that is not a Bar stop, else end.
    const_iterator FindNextNonBar(int position) const;
    // The first stop within tolerance of the position, else end.
    const_iterator FindInexact(double position, double tolerance) const;
    // The first stop beyond position plus tolerance that is not a Bar stop, else end.
    const_iterator FindNextNonBarInexact(double position, double tolerance) const;

    // Scales every stop in place; stops that come to share a position are kept.
    void Scale(double factor);

    bool operator==(const CTabStops& other) const { return m_stops == other.m_stops; }
    DWORD GetHash() const;

    // Schema 10: a 4-byte count, then each stop in its own form.
    void Serialize(CArchive& ar) override;
    // One item per stop, in list order.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;

private:
    Stops m_stops;
};

} // namespace Vantri
