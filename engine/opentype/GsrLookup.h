// CGsrLookup: one GSUB lookup as a feature uses it: its LookupList index, the feature it was read
// for, its subtables in table order and the union of their first-glyph coverages, whose bitmap
// rejects most glyph states before any subtable is asked. Lookups are cheap shells: every
// reference to a lookup index makes a new one, over subtables that are shared.
//
// Immutable once the reader or the engine's own loader has finished it; counted.
#pragma once

#include "opentype/GsrBase.h"

namespace Vantri {

class CGsrLookup : public ZKObject, public Kernel::CRefCount {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }

    using iterator = CLinePart::iterator;
    using const_iterator = CLinePart::const_iterator;

    // Index and feature 0, no subtables.
    CGsrLookup();
    // The subtable, when given, is added through CGsrBase::AddToLookup.
    CGsrLookup(ULONG index, OpenTypeFeature::Type feature, CGsrBase* subtable = nullptr);

    // At the iterator's state of the run [begin, end): the bitmap, a state already replaced and
    // the positional features (init, medi, fina, falt) of `feature` decide first; then the first
    // subtable that acts ends the lookup. The feature is the caller's: for a lookup reached from a
    // context, the outer lookup's.
    bool Apply(CLinePart* line, iterator begin, iterator end, OpenTypeFeature::Type feature, iterator& it) const;
    // Apply with the lookup's own feature, for a pass over the run (CGsrPass) and outside any
    // other application, at a state MayStartAt accepted. A lookup whose one application inserts
    // no more than any budget allows and applies no further lookup opens no budget: nothing
    // could stop it there.
    bool ApplyInPass(CLinePart* line, iterator begin, iterator end, iterator& it) const;
    // Apply's first test, for a pass to ask inline of every state: false where Apply answers false.
    bool MayStartAt(const CLayGlyphState& state) const { return MayStartAt(state, m_firstGlyphs->GetBitmapView()); }
    // MayStartAt for a pass, which reads the bitmap once for all the states of its run.
    static bool MayStartAt(const CLayGlyphState& state, const CGsrCoverage::CBitmapView& firstGlyphs) {
        return !state.Get(GlyphBool::IsLaySubstituted) && firstGlyphs.IsCovered(CGsrBase::GlyphOf(state));
    }
    // The same, reading the ids through the pass's reader.
    static bool MayStartAt(const CLayGlyphState& state, const CGsrCoverage::CBitmapView& firstGlyphs,
                           CGsrBase::CGlyphIds& ids) {
        return !state.Get(GlyphBool::IsLaySubstituted) && firstGlyphs.IsCovered(ids.Of(state));
    }
    // Sample counting over plain glyph ids in [first, end).
    bool ApplyToGlyphIds(int& counter, const WORD* first, const WORD* end, const WORD*& position) const;
    // The largest of the subtables', 0 without subtables.
    int GetMaxAlternates() const;
    // Every subtable acts only ahead of the iterator for the feature; the positional features
    // look behind only past substitutes, which is all a pass leaves pending there (CGsrPass).
    bool ActsOnlyAhead(OpenTypeFeature::Type feature) const;

    // Substitutes between the state and the line part's ends are passed over.
    static bool IsWordStart(const CLinePart& line, const_iterator at);
    static bool IsWordEnd(const CLinePart& line, const_iterator at);
    // No visible glyph of the text before the part's end, a paragraph end or a break.
    static bool IsLineEnd(const CLinePart& line, const_iterator at);

    OpenTypeFeature::Type GetFeature() const { return m_feature; }
    ULONG GetIndex() const { return m_index; }
    const std::vector<Kernel::CPtr<CGsrBase>>& GetSubtables() const { return m_subtables; }
    CGsrCoverage* GetFirstGlyphCoverage() const { return m_firstGlyphs.get(); }

    using ZKObject::Serialize;
    // "Feature", "Index" and "Rules", each subtable as an object.
    bool GetProperties(IClassProperty* node) const override;
    // Never read: reports and answers true.
    bool SetProperties(IClassProperty* node) override;

protected:
    ~CGsrLookup() override;

private:
    friend class CGsrBase;
    void Append(CGsrBase* subtable, Kernel::CPtr<CGsrCoverage> firstGlyphs);
    bool PassesPosition(const CLinePart& line, const_iterator at, OpenTypeFeature::Type feature) const;
    // The first subtable that acts, past the budget and the position tests.
    bool ApplySubtables(CLinePart* line, iterator begin, iterator end, OpenTypeFeature::Type feature,
                        iterator& it) const;

    OpenTypeFeature::Type m_feature = OpenTypeFeature::Type(0);
    ULONG m_index = 0;
    std::vector<Kernel::CPtr<CGsrBase>> m_subtables;
    Kernel::CPtr<CGsrCoverage> m_firstGlyphs;
    // The subtables' greatest GetMostInsertions; -1 when one has no bound.
    int m_mostInsertions = 0;
    // Whether the lookup's own feature asks where in a word or line a state stands.
    bool m_positional = false;
};

} // namespace Vantri
