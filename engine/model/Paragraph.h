// CParagraph: one paragraph of a flowing-text object, a contiguous array of glyph states that ends
// in the paragraph-end glyph, whose paragraph attribute set is the paragraph's formatting. Every
// change of text goes through it; it moves its anchored positions with each edit and passes
// uncomposition on to the layouts and spelling marks on to the spell checker.
//
// While a state lies in the paragraph, the paragraph holds one reference on its glyph and one on
// its set. A run is a maximal stretch of states holding the very same set; attribute operations
// work run by run, so a run of n glyphs costs one set and one counting step.
#pragma once

#include "attributes/AttributeValues.h"
#include "model/ClientData.h"
#include "model/LogGlyphState.h"

#include <boost/operators.hpp>

#include <cstdint>
#include <vector>

namespace Vantri {

class CAnchorPos;
class CFactory;
class CFieldExpander;
class CGlyphAttsDelta;
class CGlyphEop;
class CGlyphSink;
class CLinePart;
class CLogPos;
class CLogRange;
class CParaAtts;
class CParaAttsDelta;
class CRoot;
class CSpell;
class CStyleSheet;
class CVantri;

class CParagraph : public CObject, public CClientData, private boost::totally_ordered<CParagraph> {
public:
    using States = CLogGlyphStates;
    using iterator = States::iterator;
    using const_iterator = States::const_iterator;

    // The paragraph's record for one layout that composed it: the first composed line.
    struct CLayNode {
        CLayNode* next = nullptr;
        CLayout* layout = nullptr;
        CLinePart* firstLine = nullptr;
        // When the first line was laid: one laid before the layout's latest cut from this
        // paragraph or an earlier one is gone (CDiscardedLines::IsCut).
        std::uint64_t laidAt = 0;
    };
    // Answers for a layout without a node of its own.
    static const CLayNode m_pDefaultLayNode;

    CParagraph();
    CParagraph(const CParagraph&) = delete;
    CParagraph& operator=(const CParagraph&) = delete;
    // Frees the layout nodes, deletes every state and the owned host object. Anchors still
    // registered are left without position.
    ~CParagraph() override;

    // ---- the states --------------------------------------------------------------------------
    int size() const { return int(m_states.size()); }
    int capacity() const { return int(m_states.capacity()); }
    bool empty() const { return m_states.empty(); }
    iterator begin() { return m_states.begin(); }
    iterator end() { return m_states.end(); }
    const_iterator begin() const { return m_states.begin(); }
    const_iterator end() const { return m_states.end(); }
    CLogGlyphState& GetState(int index) { return m_states[std::size_t(index)]; }
    const CLogGlyphState& GetState(int index) const { return m_states[std::size_t(index)]; }
    iterator At(int index) { return m_states.begin() + index; }
    const CLogGlyphState* data() const { return m_states.data(); }

    CGlyph* GetLastGlyph() const { return m_states.back().GetGlyph(); }
    CGlyphEop* GetEop() const;
    const Kernel::CValuePtr<CParaAtts>& GetAtts() const;
    const CString& GetStyleName() const;

    // ---- the object --------------------------------------------------------------------------
    CVantri* GetVantri() const { return m_vantri; }
    // Its place in the object's list; the object renumbers what an edit moved when asked.
    int GetIndex() const;
    CRoot* GetRoot() const;
    const CStyleSheet* GetStyleSheet() const;
    CFactory* GetFactory() const;
    CSpell* GetSpellChecker() const;
    bool DoesStyleExcludeSize() const;

    CLogPos gbegin();
    // Glyph 0 of the next paragraph; the last glyph of the object's last paragraph.
    CLogPos gend();
    CLogRange GetAll();
    bool IsVantriStart() const { return GetIndex() == 0; }
    bool IsVantriEnd() const;
    bool IsLastNonSentinal() const;
    CParagraph* GetNextParagraph() const;
    CParagraph* GetPrevParagraph() const;

    iterator Find(const CGlyph* glyph);
    bool ContainsAny(GlyphMask::Type mask) const;
    CAnchorPos* GetFirstAnchor() const { return m_anchors; }

    CParagraph* Clone() const { return BaseClone(); }

    bool operator<(const CParagraph& other) const { return GetIndex() < other.GetIndex(); }
    bool operator==(const CParagraph& other) const { return this == &other; }

    // ---- layouts and composition ---------------------------------------------------------------
    bool IsCombined(const CLayout* layout) const;
    const CParagraph* GetCombinedFront(const CLayout* layout) const;
    const CParagraph* GetCombinedBack(const CLayout* layout) const;
    const CParagraph* GetNextCombinedBack(const CLayout* layout) const;
    const CParagraph* GetPrevCombinedBack(const CLayout* layout) const;
    const CLayNode* GetLayNode(const CLayout* layout) const;
    CLayNode* MakeLayNode(CLayout* layout);
    CLinePart* GetFirstLine(const CLayout* layout) const;
    bool IsComposed(const CLayout* layout) const;
    bool IsComposedAny() const;

    // ---- spelling ------------------------------------------------------------------------------
    bool IsSpellingDirty() const { return m_spellingDirty; }
    bool IsSpellingDirty(const_iterator first, const_iterator last) const;

    // ---- virtual operations, in slot order -----------------------------------------------------
    virtual void SetIsSpellingDirty(bool dirty);
    virtual void OwnerSetVantri(CVantri* vantri);
    virtual void SetAtts(const CParaAtts* atts);
    virtual void SetIndex(int index) { m_index = index; }
    virtual void SetFirstLine(CLayout* layout, CLinePart* line);
    virtual void ClearLayoutInfo(const CLayout* layout);
    virtual void OnVantriAttachmentChanged();
    virtual void ReduceCapacity();
    virtual void GrowCapacity(int n);
    virtual void SpellCheckAll();
    virtual void SetNeedsSpellCheckBefore(iterator it);
    virtual void SetNeedsSpellCheckAt(iterator it);
    virtual void SetNeedsSpellCheck(iterator first, iterator last);
    virtual void SetIgnoreSpellErrors(iterator first, iterator last, SpellStatus::Type status);
    virtual void Uncompose(CLayout* layout);
    virtual void Uncompose(bool redraw);
    virtual Kernel::CValuePtr<CParaAtts> GetFollowingAtts() const;
    // The object's start (a note's mark) for its first paragraph, then the attributes' start.
    virtual void ExpandParagraphStart(CFieldExpander* expander, const CParaAtts* atts);
    virtual CGlyphSink* NewSink(iterator it);
    virtual void Set(iterator it, CGlyph* glyph);
    virtual iterator Insert(iterator it, CGlyph* glyph, const CGlyphAtts* atts);
    virtual void Delete(iterator first, iterator last);
    virtual CParagraph* Split(iterator it, bool wantFollowingAtts, int extraCapacity);
    virtual void Merge(CParagraph* other, const CParaAtts* atts);
    virtual void ApplyDelta(iterator first, iterator last, const CGlyphAttsDelta* delta);
    virtual void ApplyDelta(const CParaAttsDelta* delta);
    virtual void SetDelta(iterator first, iterator last, const CGlyphAttsDelta* delta);
    virtual void SetDelta(const CParaAttsDelta* delta);
    virtual void SetAttsRun(iterator first, iterator last, const CGlyphAtts* atts);
    virtual void RemoveLocalGlyphAttsChanges();
    virtual void SetToRtfDefault();
    virtual void Add(CAnchorPos* anchor);
    virtual void Remove(CAnchorPos* anchor);
    virtual void UpdateAnchorsDelete(CParagraph* target);
    // Insert for a run: inert glyphs (characters, which attaching concerns not), none a paragraph
    // end, in one set before it, in one pass. Room is made once, the set is bound to the
    // paragraph's style with at most one look-up (none for the shared instance bound to it
    // already, as a sink's current set is) and referenced once, each distinct glyph is referenced
    // once and the anchors move once. A subclass that overrides Insert overrides this too.
    virtual iterator InsertRun(iterator it, CGlyph* const* glyphs, int count, const CGlyphAtts* atts);
    // InsertRun of the glyph factory's table characters (below U+00FF, no line feed), counted by
    // character: the commonest text, entered without a look at each glyph.
    virtual iterator InsertText(iterator it, const WCHAR* characters, int count, const CGlyphAtts* atts);

    // A sink before the paragraph end.
    CGlyphSink* NewSink();
    void RemoveDelta(iterator first, iterator last, const CGlyphAttsDelta* delta);
    void UpdateGlyphAttsParaStyle();
    void UpdateStyleSheetFromVantri();

protected:
    virtual CParagraph* BaseClone() const;

private:
    // Calls change(run first, run last) for each run of [first, last), each run's end taken
    // before the call so that changing a run's set does not merge it with the next.
    template <class Change>
    void ForEachRun(iterator first, iterator last, Change change);
    // The anchor moves of the edits.
    void MoveAnchorsInserted(int index, int count);
    void MoveAnchorsDeleted(int index, int count);
    void MoveAnchorsTo(CParagraph* target, int from, int offset);
    void ReserveFor(int count);
    // The parts of the run inserts.
    const CGlyphAtts* BindRunAtts(const CGlyphAtts* atts, Kernel::CValuePtr<CGlyphAtts>& bound) const;
    void ReserveRun(int count);
    // The run inserts: binds the set and makes room for the states before it, has write(states,
    // bound set) fill them and take their glyphs' references, then takes the set's and moves the
    // anchors.
    template <class Write>
    iterator InsertStates(iterator it, int count, const CGlyphAtts* atts, Write write);
    static void ReleaseStates(const CLogGlyphState* states, std::size_t count);
    void FreeLayNodes();

    States m_states;
    CVantri* m_vantri = nullptr;
    int m_index = -1;
    CLayNode* m_layNodes = nullptr;
    CAnchorPos* m_anchors = nullptr;
    bool m_spellingDirty = true;
};

} // namespace Vantri
