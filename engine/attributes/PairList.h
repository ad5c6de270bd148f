// CPairList: the sparse form of one attribute family inside a delta. A fixed array of
// (type, value) entries, kept sorted by type, each type at most once, and a count of the entries
// in use. The array lives inside the owning delta at the family's full capacity, so building,
// copying and recycling a delta allocates nothing for the lists (only string texts).
//
// Values are bools, ints, doubles, strings or counted pointers to shared immutable attribute
// objects (a null object sets the attribute to none, which differs from not setting it). Every
// object the list stores is in its immutable form.
//
// The operations against a complete set take any set type F with Get(type) and Set(type, value)
// for the family; object values come from it as const CAtt* and go to it as CValuePtr<CAtt>.
#pragma once

#include "attributes/Att.h"
#include "attributes/AttributeFamilies.h"
#include "base/Checks.h"
#include "base/PersistFwd.h"
#include "base/Strings.h"
#include "base/Types.h"
#include "kernel/Hash.h"

#include <array>
#include <atomic>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantri {

using AttPtr = Kernel::CValuePtr<CAtt>;

// The rules of one value kind: equality, element hash, zero value, archive and property forms.
template <class V>
struct CPairValue;

template <>
struct CPairValue<bool> {
    static bool Equal(bool a, bool b) { return a == b; }
    static DWORD Hash(bool v) { return Kernel::HashElement(v); }
    static const bool& Zero() {
        static const bool zero = false;
        return zero;
    }
    static void Write(CArchive& ar, bool v);
    static void Read(CArchive& ar, bool& v, bool);
    static void WriteProperty(IClassProperty* node, const WCHAR* name, bool v);
    static bool FromVariant(const CVariant& stored, bool& v);
};

template <>
struct CPairValue<int> {
    static bool Equal(int a, int b) { return a == b; }
    static DWORD Hash(int v) { return Kernel::HashElement(v); }
    static const int& Zero() {
        static const int zero = 0;
        return zero;
    }
    static void Write(CArchive& ar, int v);
    static void Read(CArchive& ar, int& v, bool);
    static void WriteProperty(IClassProperty* node, const WCHAR* name, int v);
    static bool FromVariant(const CVariant& stored, int& v);
};

// Attribute values hold +0.0 for either zero: the two compare equal, so they must hash alike.
constexpr double StoredDouble(double value) { return value == 0.0 ? 0.0 : value; }

template <>
struct CPairValue<double> {
    // A NaN equals nothing, itself included.
    static bool Equal(double a, double b) { return a == b; }
    static DWORD Hash(double v) { return Kernel::HashElement(v); }
    static const double& Zero() {
        static const double zero = 0.0;
        return zero;
    }
    static void Write(CArchive& ar, double v);
    static void Read(CArchive& ar, double& v, bool single);
    static void WriteProperty(IClassProperty* node, const WCHAR* name, double v);
    static bool FromVariant(const CVariant& stored, double& v);
};

template <>
struct CPairValue<CString> {
    static bool Equal(const CString& a, const CString& b) { return a.Compare(b) == 0; }
    static DWORD Hash(const CString& v) { return Kernel::GetHash(v); }
    static const CString& Zero() {
        static const CString zero;
        return zero;
    }
    static void Write(CArchive& ar, const CString& v);
    static void Read(CArchive& ar, CString& v, bool);
    static void WriteProperty(IClassProperty* node, const WCHAR* name, const CString& v);
    static bool FromVariant(const CVariant& stored, CString& v);
};

template <>
struct CPairValue<AttPtr> {
    static bool Equal(const CAtt* a, const CAtt* b) {
        if (a == nullptr || b == nullptr)
            return a == b;
        return a == b || *a == *b;
    }
    static DWORD Hash(const CAtt* v) { return v != nullptr ? v->GetHash() : 0u; }
    static const AttPtr& Zero() {
        static const AttPtr zero;
        return zero;
    }
    static void Write(CArchive& ar, const AttPtr& v);
    static void Read(CArchive& ar, AttPtr& v, bool);
    // What the difference protocol answers is kept in its immutable form.
    static const CAtt* Immutable(const CAtt* att) { return att != nullptr ? att->GetImmutable() : nullptr; }
};

template <AttributeFamily E, class V>
class CPairList {
public:
    using Type = E;
    using Value = V;
    using Traits = CPairValue<V>;
    // What the list answers for a value: objects as plain const pointers.
    using Result = std::conditional_t<std::is_same_v<V, AttPtr>, const CAtt*, const V&>;

    static constexpr int c_capacity = c_familyCapacity<E>;
    static constexpr int c_nameCount = c_familyNameCount<E>;
    static constexpr bool c_isObject = std::is_same_v<V, AttPtr>;

    CPairList() = default;
    // A copy keeps the source's hash: the value is the same.
    CPairList(const CPairList& other)
        : m_count(other.m_count), m_entries(other.m_entries), m_hash(other.m_hash.load(std::memory_order_relaxed)) {}
    CPairList& operator=(const CPairList& other) {
        if (this != &other) {
            for (int i = 0; i < other.m_count; ++i)
                m_entries[i] = other.m_entries[i];
            ClearFrom(other.m_count);
            m_count = other.m_count;
            m_hash.store(other.m_hash.load(std::memory_order_relaxed), std::memory_order_relaxed);
        }
        return *this;
    }

    int GetCount() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // The index of the first entry whose type is not below the type; the count when none is.
    int Find(E type) const {
        int i = m_count;
        while (i > 0 && int(m_entries[i - 1].type) >= int(type))
            --i;
        return i;
    }
    bool Contains(E type) const {
        const int i = Find(type);
        return i < m_count && m_entries[i].type == type;
    }
    // The zero value for a type the list does not hold.
    Result Get(E type) const {
        const int i = Find(type);
        return i < m_count && m_entries[i].type == type ? Result(m_entries[i].value) : Result(Traits::Zero());
    }
    Result Get(E type, Result defaultValue) const {
        const int i = Find(type);
        return i < m_count && m_entries[i].type == type ? Result(m_entries[i].value) : defaultValue;
    }
    // The type at the index; the capacity for an index outside the entries.
    E KeyAt(int index) const { return index >= 0 && index < m_count ? m_entries[index].type : E(c_capacity); }
    Result ValueAt(int index) const { return m_entries[index].value; }

    // Walks every type of the family in order, with the list's value where it holds the type and
    // fallback(type) where it does not: visit(type, value, held) until it answers false. Answers
    // whether the walk ran to the end.
    template <class Fallback, class Visit>
    bool ForEachType(Fallback fallback, Visit visit) const {
        int j = 0;
        for (int t = 0; t < c_capacity; ++t) {
            const bool held = j < m_count && int(m_entries[j].type) == t;
            if (!visit(E(t), held ? Result(m_entries[j].value) : Result(fallback(E(t))), held))
                return false;
            if (held)
                ++j;
        }
        return true;
    }

    // Insert or replace. A type outside the family's capacity is refused (false).
    bool Set(E type, V value) {
        if (!IsSlotType(type))
            return false;
        if constexpr (std::is_same_v<V, double>)
            value = StoredDouble(value);
        Changed();
        const int i = Find(type);
        if (i < m_count && m_entries[i].type == type) {
            m_entries[i].value = std::move(value);
            return true;
        }
        for (int j = m_count; j > i; --j)
            m_entries[j] = std::move(m_entries[j - 1]);
        m_entries[i].type = type;
        m_entries[i].value = std::move(value);
        ++m_count;
        return true;
    }

    void Remove(E type) {
        const int i = Find(type);
        if (i < m_count && m_entries[i].type == type)
            EraseAt(i);
    }

    void clear() {
        ClearFrom(0);
        m_count = 0;
        Changed();
    }

    // Every entry whose type the other list holds goes, whatever its value.
    void RemoveTypesOf(const CPairList& other) {
        if (other.empty())
            return;
        int j = 0;
        Keep([&](const Entry& e) { return !other.Advance(j, e.type); });
    }

    // Only the entries that the other list holds with an equal value stay.
    void KeepEqual(const CPairList& other) {
        int j = 0;
        Keep([&](const Entry& e) {
            return other.Advance(j, e.type) && Traits::Equal(e.value, other.m_entries[j].value);
        });
    }

    // Every type of the family; the absent ones with the zero value.
    void FillAll() {
        Changed();
        int j = m_count - 1;
        for (int t = c_capacity - 1; t >= 0; --t) {
            if (j >= 0 && int(m_entries[j].type) == t) {
                if (j != t)
                    m_entries[t] = std::move(m_entries[j]);
                --j;
            } else {
                m_entries[t] = Entry{E(t), Traits::Zero()};
            }
        }
        m_count = c_capacity;
    }

    // Every type of the family with the set's value; an object as its GetAllDelta.
    template <class F>
    void FillFrom(const F& flat) {
        Changed();
        for (int t = 0; t < c_capacity; ++t) {
            m_entries[t].type = E(t);
            if constexpr (c_isObject)
                m_entries[t].value = Derived(flat.Get(E(t)), [](const CAtt* att) { return att->GetAllDelta(); });
            else
                m_entries[t].value = flat.Get(E(t));
        }
        m_count = c_capacity;
    }

    // Every type whose values in the two sets differ, with the newer value; an object as the newer
    // object's GetDifferences given the older one.
    template <class F>
    void SetDifferences(const F& newer, const F& older) {
        SetAscending([&](auto&& sink) {
            for (int t = 0; t < c_capacity; ++t) {
                const E type = E(t);
                if (Traits::Equal(newer.Get(type), older.Get(type)))
                    continue;
                if constexpr (c_isObject) {
                    const CAtt* old = older.Get(type);
                    sink(type, [&](const V*) {
                        return Derived(newer.Get(type), [&](const CAtt* att) { return att->GetDifferences(old); });
                    });
                } else {
                    sink(type, [&](const V*) { return V(newer.Get(type)); });
                }
            }
        });
    }

    // Every entry set into the target; an object merged through its AddTo given the target's.
    void AddTo(CPairList& target) const {
        if (&target == this || empty())
            return;
        target.SetAscending([&](auto&& sink) {
            for (int i = 0; i < m_count; ++i) {
                const Entry& e = m_entries[i];
                if constexpr (c_isObject) {
                    sink(e.type, [&](const V* held) {
                        return Derived(e.value.get(), [&](const CAtt* att) { return att->AddTo(Raw(held)); });
                    });
                } else {
                    sink(e.type, [&](const V*) { return e.value; });
                }
            }
        });
    }

    // Each entry through the set's setter; an object as its ApplyDifferences given the set's.
    template <class F>
    void ApplyTo(F& flat) const {
        for (int i = 0; i < m_count; ++i) {
            const Entry& e = m_entries[i];
            if constexpr (c_isObject) {
                const CAtt* current = flat.Get(e.type);
                auto apply = [&](const CAtt* att) { return att->ApplyDifferences(current); };
                flat.Set(e.type, Derived(e.value.get(), apply));
            } else {
                flat.Set(e.type, e.value);
            }
        }
    }

    template <class F>
    bool WouldChangeSet(const F& flat) const {
        for (int i = 0; i < m_count; ++i) {
            if (WouldChangeValue(m_entries[i].value, flat.Get(m_entries[i].type)))
                return true;
        }
        return false;
    }

    // Drops every entry that would not change the set, except the type kept always (-1: none).
    template <class F>
    void RemoveRedundant(const F& flat, int keptType = -1) {
        Keep([&](const Entry& e) { return int(e.type) == keptType || WouldChangeValue(e.value, flat.Get(e.type)); });
    }

    // Whether adding this list to the other changes it.
    bool WouldChange(const CPairList& other) const {
        int j = 0;
        for (int i = 0; i < m_count; ++i) {
            const Entry& e = m_entries[i];
            if (!other.Advance(j, e.type) || WouldChangeValue(e.value, Result(other.m_entries[j].value)))
                return true;
        }
        return false;
    }

    // Types only one list holds, plus types both hold with unequal values.
    int CountDifferences(const CPairList& other) const {
        int i = 0, j = 0, count = 0;
        while (i < m_count && j < other.m_count) {
            const int a = int(m_entries[i].type), b = int(other.m_entries[j].type);
            if (a < b) {
                ++count;
                ++i;
            } else if (b < a) {
                ++count;
                ++j;
            } else {
                if (!Traits::Equal(m_entries[i].value, other.m_entries[j].value))
                    ++count;
                ++i;
                ++j;
            }
        }
        return count + (m_count - i) + (other.m_count - j);
    }

    // The limit as soon as the other list holds a type this one lacks; otherwise this list's entries
    // that the other lacks or holds otherwise. An object entry counts through its
    // CountSpanDifferences, a null one as 1. The skipped type (-1: none) is left out of both tests.
    int CountSpanDifferences(const CPairList& other, int limit, int skippedType = -1) const {
        int i = 0, count = 0;
        for (int j = 0; j < other.m_count; ++j) {
            const int b = int(other.m_entries[j].type);
            if (b == skippedType)
                continue;
            while (i < m_count && int(m_entries[i].type) < b)
                count += SpanDifference(m_entries[i++], nullptr, limit, skippedType);
            if (i == m_count || int(m_entries[i].type) != b)
                return limit;
            count += SpanDifference(m_entries[i++], &other.m_entries[j].value, limit, skippedType);
        }
        while (i < m_count)
            count += SpanDifference(m_entries[i++], nullptr, limit, skippedType);
        return count;
    }

    // Every entry of a that b lacks or holds otherwise; an object as a's GetSpanDifferences given b's.
    void AddSpanDifferences(const CPairList& a, const CPairList& b) {
        if (&a == this || &b == this) {
            const CPairList copyA = a, copyB = b;
            AddSpanDifferences(copyA, copyB);
            return;
        }
        SetAscending([&](auto&& sink) {
            int j = 0;
            for (int i = 0; i < a.m_count; ++i) {
                const Entry& e = a.m_entries[i];
                const V* other = b.Advance(j, e.type) ? &b.m_entries[j].value : nullptr;
                if (other != nullptr && Traits::Equal(e.value, *other))
                    continue;
                if constexpr (c_isObject) {
                    const CAtt* surrounding = Raw(other);
                    sink(e.type, [&](const V*) {
                        auto span = [&](const CAtt* att) { return att->GetSpanDifferences(surrounding); };
                        return Derived(e.value.get(), span);
                    });
                } else {
                    sink(e.type, [&](const V*) { return e.value; });
                }
            }
        });
    }

    bool Equal(const CPairList& other) const {
        if (m_count != other.m_count)
            return false;
        for (int i = 0; i < m_count; ++i) {
            if (m_entries[i].type != other.m_entries[i].type ||
                !Traits::Equal(m_entries[i].value, other.m_entries[i].value))
                return false;
        }
        return true;
    }

    // Kept until the entries change: a string's hash walks its text, and a mutable copy of a
    // shared delta is hashed whenever it is looked up in the pool.
    DWORD Hash() const {
        DWORD h = m_hash.load(std::memory_order_relaxed);
        if (h == 0) {
            // Racing threads compute the same value of the same immutable list.
            h = UncachedHash();
            m_hash.store(h, std::memory_order_relaxed);
        }
        return h;
    }

    // ---- archives ------------------------------------------------------------------------

    // The header form: named count, capacity, count, then the pairs. Answers the capacity.
    int Store(CArchive& ar) const;

    // The header form. Stored spare types move to just above today's named types; pairs that then
    // lie at or beyond the capacity are read and dropped. Answers the stored capacity.
    int Load(CArchive& ar, bool singles = false);

    // The headerless form of older schemas: a count, then the pairs; stored types first..last move
    // up by shift.
    void LoadHeaderless(CArchive& ar, int first, int last, int shift, bool singles);

    // Renumbers the types present by a mapping that keeps each below the capacity or drops it;
    // a later pair replaces an earlier one of the same new type.
    template <class Map>
    void Renumber(Map map) {
        CPairList renumbered;
        for (int i = 0; i < m_count; ++i)
            renumbered.Set(E(map(int(m_entries[i].type))), std::move(m_entries[i].value));
        *this = std::move(renumbered);
    }

    // ---- property trees -------------------------------------------------------------------

    // Plain values as named values of the node; objects as ITEM_TAG children with the type's name
    // under FIRST_TAG and the object in a SECOND_TAG child.
    void WriteProperties(IClassProperty* node) const;

    // Sets what the node names of the family into the list as it stands; other names pass.
    void ReadProperties(IClassProperty* node);

private:
    struct Entry {
        E type = E(0);
        V value{};
    };

    // For a walk over this list in type order: moves j to the first entry not below the type and
    // answers whether it holds the type.
    bool Advance(int& j, E type) const {
        while (j < m_count && int(m_entries[j].type) < int(type))
            ++j;
        return j < m_count && m_entries[j].type == type;
    }

    static bool WouldChangeValue(Result value, Result current) {
        if constexpr (c_isObject)
            return value != nullptr ? value->WouldChange(current) : current != nullptr;
        else
            return !Traits::Equal(value, current);
    }

    // The object that an operation of the difference protocol answers for an entry's object, in
    // immutable form; null for a null entry.
    template <class Op>
    static AttPtr Derived(const CAtt* att, Op op) {
        return AttPtr(Traits::Immutable(att != nullptr ? op(att) : nullptr));
    }
    static const CAtt* Raw(const AttPtr* held) { return held != nullptr ? held->get() : nullptr; }

    static int SpanDifference(const Entry& e, const V* other, int limit, int skippedType) {
        if (int(e.type) == skippedType)
            return 0;
        if constexpr (c_isObject) {
            const CAtt* att = e.value.get();
            return att != nullptr ? att->CountSpanDifferences(Raw(other), limit) : 1;
        } else {
            return other == nullptr || !Traits::Equal(e.value, *other) ? 1 : 0;
        }
    }

    // Keeps the entries the predicate accepts, in order.
    template <class Pred>
    void Keep(Pred keep) {
        Changed();
        int n = 0;
        for (int i = 0; i < m_count; ++i) {
            if (!keep(m_entries[i]))
                continue;
            if (n != i)
                m_entries[n] = std::move(m_entries[i]);
            ++n;
        }
        ClearFrom(n);
        m_count = n;
    }

    void EraseAt(int i) {
        Changed();
        for (int j = i + 1; j < m_count; ++j)
            m_entries[j - 1] = std::move(m_entries[j]);
        --m_count;
        m_entries[m_count].value = V{};
    }

    // Slots past the count hold no stale strings or references.
    void ClearFrom(int first) {
        for (int i = first; i < m_count; ++i)
            m_entries[i].value = V{};
    }

    // Sets, in one pass, the pairs that produce hands to its sink in ascending type order:
    // sink(type, make), where make(current) gives the value from the entry held so far (null
    // when none).
    template <class Produce>
    void SetAscending(Produce produce) {
        Changed();
        std::array<Entry, c_capacity> merged;
        int n = 0, i = 0;
        auto sink = [&](E type, auto make) {
            while (i < m_count && int(m_entries[i].type) < int(type))
                merged[n++] = std::move(m_entries[i++]);
            const bool held = i < m_count && m_entries[i].type == type;
            merged[n].type = type;
            merged[n].value = make(held ? &m_entries[i].value : nullptr);
            ++n;
            if (held)
                ++i;
        };
        produce(sink);
        while (i < m_count)
            merged[n++] = std::move(m_entries[i++]);
        for (int k = 0; k < n; ++k)
            m_entries[k] = std::move(merged[k]);
        m_count = n;
    }

    template <class MapType>
    void LoadPairs(CArchive& ar, int count, bool singles, MapType map);

    DWORD UncachedHash() const {
        DWORD h = 0;
        for (int i = 0; i < m_count; ++i) {
            Kernel::HashCombine(h, Traits::Hash(m_entries[i].value));
            Kernel::HashCombine(h, DWORD(m_entries[i].type));
        }
        return h;
    }
    // Every change of the entries calls this; 0 means "not computed yet".
    void Changed() { m_hash.store(0, std::memory_order_relaxed); }

    int m_count = 0;
    std::array<Entry, c_capacity> m_entries{};
    mutable std::atomic<DWORD> m_hash{0};
};

// ---- the dense records of the complete sets --------------------------------------------------
//
// A complete set keeps one value per type.

// The child node of each family in the complete sets' property form.
inline constexpr const WCHAR* c_boolsNode = u"bools";
inline constexpr const WCHAR* c_intsNode = u"ints";
inline constexpr const WCHAR* c_stringsNode = u"strings";
inline constexpr const WCHAR* c_floatsNode = u"floats";
inline constexpr const WCHAR* c_attsNode = u"atts";

template <class V, std::size_t N>
DWORD HashSlots(const V (&values)[N]) {
    DWORD hash = 0;
    for (const V& value : values)
        Kernel::HashCombine(hash, CPairValue<V>::Hash(value));
    return hash;
}

template <class V, std::size_t N>
bool SlotsEqual(const V (&a)[N], const V (&b)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!CPairValue<V>::Equal(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace Vantri
