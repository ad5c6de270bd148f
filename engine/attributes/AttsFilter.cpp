/*
 * Rewrites formatting from the outside in: VisitParagraph passes the paragraph's set and each
 * run's character set down through delta and single attribute, and replaces whatever comes back
 * different. Lists, drop caps and first words carry a character delta of their own, which goes
 * through the same FilterGlyphAttsDelta as the text. Change is judged by pointer identity at each
 * level, so an override that returns an equal but separate object counts as a change. Copies are
 * made on the way back up, only around replaced parts.
 */
#include "attributes/AttsFilter.h"

#include "attributes/DropCapAtts.h"
#include "attributes/GlyphAtts.h"
#include "attributes/InitialWordsAtt.h"
#include "attributes/ListAtts.h"
#include "attributes/ParaAtts.h"

namespace Vantri {

namespace {

// The delta with each set slot filtered; the copy is made at the first change.
template <class Type, class Delta, class Filter>
Kernel::CPtr<const Delta> FilterSlots(const Delta* delta, int capacity, Filter filter) {
    if (delta == nullptr)
        return nullptr;
    Kernel::CPtr<Delta> copy;
    for (int slot = 0; slot < capacity; ++slot) {
        const Type type = Type(slot);
        if (!delta->Contains(type))
            continue;
        const CAtt* att = delta->Get(type);
        const Kernel::CPtr<const CAtt> filtered = filter(att, type);
        if (filtered.get() == att)
            continue;
        // Slots before the first change need no work, since the copy starts out with the delta's
        // contents. Reading goes on from the original, so what is added here never affects a later
        // slot.
        if (!copy)
            copy = delta->GetMutable();
        copy->Add(type, filtered.get());
    }
    if (!copy)
        return delta;
    return copy->GetShared().get();
}

// The set with its delta filtered.
template <class Atts, class Filter>
Kernel::CPtr<const Atts> FilterDelta(const Atts* atts, Filter filter) {
    if (atts == nullptr)
        return nullptr;
    const auto* delta = atts->GetDelta();
    const auto filtered = filter(delta);
    // A set without a delta ends here too: FilterSlots answers null for null, the pointers match
    // and the set itself is returned.
    if (filtered.get() == delta)
        return atts;
    const Kernel::CPtr<Atts> copy = atts->GetMutable();
    copy->SetDelta(filtered.get());
    return copy->GetShared().get();
}

// The attribute with its character delta filtered, as an immutable copy when that changed.
template <class Att, class Filter, class Set>
Kernel::CPtr<const Att> FilterOwnDelta(const Att* att, const CGlyphAttsDelta* delta, Filter filter, Set set) {
    if (att == nullptr)
        return nullptr;
    const Kernel::CPtr<const CGlyphAttsDelta> filtered = filter(delta);
    if (filtered.get() == delta)
        return att;
    // The casts rely on BaseGetMutable and BaseGetImmutable keeping the attribute's class. The
    // setter is passed in because the attribute classes name theirs differently, and it must run
    // before the copy is made immutable.
    const Kernel::CPtr<Att> copy = static_cast<Att*>(att->BaseGetMutable());
    set(*copy, filtered.get());
    return static_cast<const Att*>(copy->BaseGetImmutable());
}

} // namespace

CAttsFilter::~CAttsFilter() = default;

void CAttsFilter::VisitParagraph(CParagraph* paragraph, iterator from, iterator to) {
    const CParaAtts* atts = paragraph->GetAtts();
    const Kernel::CPtr<const CParaAtts> filteredAtts = FilterParaAtts(atts);
    if (filteredAtts.get() != atts) {
        // Composition is dropped while the old attributes are still in place, then the new set
        // goes in; the run loop below keeps the same order.
        paragraph->Uncompose(true);
        paragraph->SetAtts(filteredAtts.get());
    }
    while (from != to) {
        const CGlyphAtts* run = from->GetAtts();
        iterator runEnd = from + 1;
        // A run is a stretch of neighbours sharing one set pointer, at least one glyph long. Sets
        // A A B A make three runs, so A is filtered twice. The end is found before SetAttsRun
        // changes the pointers being compared.
        while (runEnd != to && runEnd->GetAtts() == run)
            ++runEnd;
        const Kernel::CPtr<const CGlyphAtts> filtered = FilterGlyphAtts(run);
        if (filtered.get() != run) {
            paragraph->Uncompose(true);
            paragraph->SetAttsRun(from, runEnd, filtered.get());
        }
        // Both runEnd and to are used again after SetAttsRun, so that call must leave positions in
        // the paragraph valid.
        from = runEnd;
    }
}

Kernel::CPtr<const CParaAtts> CAttsFilter::FilterParaAtts(const CParaAtts* atts) {
    // The lambda goes through the virtual FilterParaAttsDelta, so a subclass may step in at the
    // delta without overriding this method.
    return FilterDelta(atts, [this](const CParaAttsDelta* delta) { return FilterParaAttsDelta(delta); });
}

Kernel::CPtr<const CGlyphAtts> CAttsFilter::FilterGlyphAtts(const CGlyphAtts* atts) {
    return FilterDelta(atts, [this](const CGlyphAttsDelta* delta) { return FilterGlyphAttsDelta(delta); });
}

Kernel::CPtr<const CParaAttsDelta> CAttsFilter::FilterParaAttsDelta(const CParaAttsDelta* delta) {
    return FilterSlots<ParaAtt::Type>(delta, ParaAtt::c_capacity,
                                      [this](const CAtt* att, ParaAtt::Type type) { return FilterParaAtt(att, type); });
}

Kernel::CPtr<const CGlyphAttsDelta> CAttsFilter::FilterGlyphAttsDelta(const CGlyphAttsDelta* delta) {
    return FilterSlots<GlyphAtt::Type>(
        delta, GlyphAtt::c_capacity, [this](const CAtt* att, GlyphAtt::Type type) { return FilterGlyphAtt(att, type); });
}

// Returning the argument itself is the signal for no change, so with the base filter no copy is
// made anywhere above.
Kernel::CPtr<const CAtt> CAttsFilter::FilterGlyphAtt(const CAtt* att, GlyphAtt::Type) { return att; }

Kernel::CPtr<const CAtt> CAttsFilter::FilterParaAtt(const CAtt* att, ParaAtt::Type type) {
    switch (type) {
    // The temporary behind get() lives until the returned pointer has been built from it. An
    // object of another class falls out of the switch and is returned as it came.
    case ParaAtt::Lists:
        if (const auto* lists = DynamicDownCast<CListAtts>(att))
            return FilterListAtts(lists).get();
        break;
    case ParaAtt::DropCap:
        if (const auto* dropCap = DynamicDownCast<CDropCapAtts>(att))
            return FilterDropCapAtts(dropCap).get();
        break;
    case ParaAtt::InitialWords:
        if (const auto* initialWords = DynamicDownCast<CInitialWordsAtt>(att))
            return FilterInitialWordsAtt(initialWords).get();
        break;
    default:
        break;
    }
    return att;
}

Kernel::CPtr<const CListAtts> CAttsFilter::FilterListAtts(const CListAtts* atts) {
    if (atts == nullptr)
        return nullptr;
    Kernel::CPtr<CListAtts> copy;
    for (int level = 0; level < atts->GetSize(); ++level) {
        const CListAtt* old = atts->GetAt(level);
        const Kernel::CPtr<const CListAtt> filtered = FilterListAtt(old);
        // SetAt is reached only for a changed level, so unchanged entries are not written back.
        if (filtered.get() == old)
            continue;
        if (!copy)
            copy = static_cast<CListAtts*>(atts->BaseGetMutable());
        copy->SetAt(level, filtered.get());
    }
    if (!copy)
        return atts;
    return static_cast<const CListAtts*>(copy->BaseGetImmutable());
}

Kernel::CPtr<const CListAtt> CAttsFilter::FilterListAtt(const CListAtt* att) {
    // The null test is needed here although FilterOwnDelta has one, because this argument is
    // evaluated before that function is entered.
    return FilterOwnDelta(
        att, att != nullptr ? att->GetGlyphAttsDelta() : nullptr,
        [this](const CGlyphAttsDelta* delta) { return FilterGlyphAttsDelta(delta); },
        [](CListAtt& copy, const CGlyphAttsDelta* delta) { copy.SetGlyphAttsDelta(delta); });
}

Kernel::CPtr<const CDropCapAtts> CAttsFilter::FilterDropCapAtts(const CDropCapAtts* atts) {
    return FilterOwnDelta(
        atts, atts != nullptr ? atts->Get() : nullptr,
        [this](const CGlyphAttsDelta* delta) { return FilterGlyphAttsDelta(delta); },
        [](CDropCapAtts& copy, const CGlyphAttsDelta* delta) { copy.Set(delta); });
}

Kernel::CPtr<const CInitialWordsAtt> CAttsFilter::FilterInitialWordsAtt(const CInitialWordsAtt* att) {
    return FilterOwnDelta(
        att, att != nullptr ? att->GetGlyphAttsDelta() : nullptr,
        [this](const CGlyphAttsDelta* delta) { return FilterGlyphAttsDelta(delta); },
        [](CInitialWordsAtt& copy, const CGlyphAttsDelta* delta) { copy.SetGlyphAttsDelta(delta); });
}

} // namespace Vantri
