// CVantri: one text flow of a document, an ordered list of paragraphs that ends in the sentinel
// paragraph (which holds only the end-of-text glyph), the layouts that compose the flow, a name,
// and the bookkeeping of composition and spell checking. The root owns the flows; a note body is
// a flow too, held by its note reference glyph.
//
// Each paragraph stores its index, so finding a paragraph's place is constant time and edits
// renumber only from the first changed place.
#pragma once

#include "attributes/NoteAtts.h"
#include "base/Objects.h"
#include "base/PersistFwd.h"
#include "base/PersistentObject.h"
#include "base/Strings.h"
#include "model/ClientData.h"
#include "model/LogRange.h"
#include "model/Unit.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace Vantri {

class CEventRouter;
class CFactory;
class CFieldExpander;
class CGlyphAttsDelta;
class CGlyphNote;
class CGlyphSink;
class CImportFormat;
class CGlyphString;
class CLayout;
class CParaAttsDelta;
class CParagraph;
class CRoot;
class CScheduler;
class CSpell;
class CStyleSheet;

class CVantri : public ZKObject, public Kernel::CRefCount, public CClientData {
public:
    static const CRuntimeClass s_runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &s_runtimeClass; }
    static CObject* CreateObject();

    using Paragraphs = std::vector<CParagraph*>;
    using iterator = Paragraphs::iterator;
    using const_iterator = Paragraphs::const_iterator;
    using Layouts = std::vector<Kernel::CPtr<CLayout>>;
    using Notes = std::vector<Kernel::CPtr<CVantri>>;
    using ConstNotes = std::vector<Kernel::CPtr<const CVantri>>;
    // What GetNoteType answers for text that is no note body.
    static constexpr auto c_noNote = Note::Type(2);
    using layout_iterator = Layouts::iterator;
    using const_layout_iterator = Layouts::const_iterator;

    // Empty: usable once a root adopts it.
    CVantri();
    // Content only: this object keeps its root, index and note glyph.
    CVantri& operator=(const CVantri& other);

    Kernel::CPtr<CVantri> Clone(bool withLayouts) const { return BaseClone(withLayouts); }

    // ---- the root ----------------------------------------------------------------------------------
    CRoot* GetRoot() const { return m_root; }
    void RemoveFromRoot();
    const CStyleSheet* GetStyleSheet() const;
    CFactory* GetFactory() const;
    ZKCriticalSection* GetCriticalSection() const;
    CUnit GetUnit() const;
    CSpell* GetSpellChecker() const;
    CEventRouter* GetEventRouter() const;
    int GetIndex() const { return m_index; }

    // ---- flags and name ----------------------------------------------------------------------------
    const CString& GetName() const { return m_name; }
    bool IsTemporary() const { return m_temporary; }
    bool DoesStyleExcludeSize() const { return m_styleExcludesSize; }
    // The own flag, with a root whose spell checking is on.
    bool IsSpellCheckEnabled() const;
    // The name, or the first words of the text.
    CString GetDisplayName(int maxLength) const;
    bool IsNote() const { return m_noteGlyph != nullptr; }
    CGlyphNote* GetGlyph() const { return m_noteGlyph; }
    // The note's type for a note body, else c_noNote.
    Note::Type GetNoteType() const;

    // ---- notes -------------------------------------------------------------------------------------
    // Where the reference of this note body stands; no position for other text.
    CLogPos GetOwningLogPos() const;
    // The text that holds the reference; null for other text.
    CVantri* GetOwningVantri() const;
    // The outermost text, following references outward; this object when it is no note body.
    CVantri* GetFinalOwningVantri();
    const CVantri* GetFinalOwningVantri() const;
    // Appends the bodies of the notes referenced in this text, in text order; recursive puts the
    // notes of each body right after it. Each body comes once.
    void GetNotes(Notes* out, bool recursive);
    void GetNotes(ConstNotes* out, bool recursive) const;

    // ---- paragraphs --------------------------------------------------------------------------------
    iterator begin() { return m_paragraphs.begin(); }
    iterator end() { return m_paragraphs.end(); }
    const_iterator begin() const { return m_paragraphs.begin(); }
    const_iterator end() const { return m_paragraphs.end(); }
    int size() const { return int(m_paragraphs.size()); }
    bool empty() const { return m_paragraphs.empty(); }
    CParagraph* GetParagraph(int index) const { return m_paragraphs[std::size_t(index)]; }
    CParagraph* GetFirstParagraph() const { return m_paragraphs.front(); }
    CParagraph* GetLastParagraph() const { return m_paragraphs.back(); }
    CParagraph* GetLastNonSentinalParagraph() const { return m_paragraphs[m_paragraphs.size() - 2]; }
    // From the paragraph's own index; end for a paragraph of another object.
    iterator Find(const CParagraph* paragraph);
    // Whether the paragraph stands at that place: the check behind a paragraph's index.
    bool HoldsAt(int index, const CParagraph* paragraph) const {
        return index >= 0 && index < size() && m_paragraphs[std::size_t(index)] == paragraph;
    }
    // Gives the paragraphs that edits moved since the last renumbering their indexes, in order,
    // as far as the given one: text is read in order, so an edit near the start costs the
    // paragraphs read after it, not the whole text.
    void RenumberParagraphs(const CParagraph* upTo) const;

    // ---- positions and contents --------------------------------------------------------------------
    CLogPos gbegin() const;
    // The end-of-text glyph.
    CLogPos gend() const;
    CLogPos gpos(int n) const { return gbegin() + n; }
    CLogRange GetAll() const { return CLogRange(gbegin(), gend()); }
    // Every glyph, the end-of-text glyph included.
    int GetGlyphCount() const;
    // Without the end-of-text glyph and the last client paragraph's end.
    int GetClientGlyphCount() const { return GetGlyphCount() - 2; }
    bool IsClientEmpty() const;
    bool ContainsAny(GlyphMask::Type mask) const;
    // The plain text of the client text.
    CString GetText() const;
    void GetText(CGlyphString* out) const;
    void SetText(const CString& text);

    // ---- layouts -----------------------------------------------------------------------------------
    layout_iterator layout_begin() { return m_layouts.begin(); }
    layout_iterator layout_end() { return m_layouts.end(); }
    const_layout_iterator layout_begin() const { return m_layouts.begin(); }
    const_layout_iterator layout_end() const { return m_layouts.end(); }
    int layout_size() const { return int(m_layouts.size()); }
    bool layout_empty() const { return m_layouts.empty(); }
    CLayout* GetFirstLayout() const;
    CLayout* GetLastLayout() const;
    layout_iterator Find(const CLayout* layout);
    // The first layout owned by the given one.
    CLayout* GetOwnedLayout(const CLayout* owner) const;

    // ---- composition state ------------------------------------------------------------------------
    bool IsUpdated(bool withSpelling) const;
    bool IsBeingComposed() const;
    bool IsComposedAny() const;
    bool IsSpellChecked() const { return m_spellCheckIndex >= size(); }
    int GetSpellCheckIndex() const { return m_spellCheckIndex; }

    // ---- persistence (the layouts apart, after the object's own record) ----------------------------
    // Schema 16: the name, the root, the two flags, the note reference and the text in the native
    // binary run format. Reads every schema up to 16; from 12 on the object joins the root it
    // names, and the name is translated once it is read.
    void Serialize(CArchive& ar) override;
    // The text alone, for documents whose root schema is below 12.
    void OldSerializeContent(CArchive& ar) { SerializeContent(ar); }
    // The schema byte 10, the count, each layout as an object.
    void SerializeLayouts(CArchive& ar);
    // "Name", "StyleExcludesSize", "IsSpellCheckEnabled" and the text in the property-tree format.
    // Reading joins the root that the node's session names; without one it reads nothing and
    // answers false.
    bool GetProperties(IClassProperty* node) const override;
    bool SetProperties(IClassProperty* node) override;
    // The child "layouts" with one item per layout.
    bool GetLayoutProperties(IClassProperty* node) const;
    bool SetLayoutProperties(IClassProperty* node);

    // ---- virtual operations, in slot order ---------------------------------------------------------
    virtual void OwnerSetRoot(CRoot* root);
    virtual void SetName(const CString& name) { m_name = name; }
    virtual void SetDoesStyleExcludeSize(bool exclude) { m_styleExcludesSize = exclude; }
    virtual void SetIsTemporary(bool temporary) { m_temporary = temporary; }
    virtual void SetIsSpellingDirty(const CParagraph* paragraph);
    virtual void SetIsSpellCheckEnabled(bool enabled) { m_spellCheckEnabled = enabled; }
    virtual void SetText(const CGlyphString& text);
    virtual void SetIsNote(CGlyphNote* note) { m_noteGlyph = note; }
    virtual void SetIndex(int index) { m_index = index; }
    // Before the paragraph end of the last client paragraph; the caller deletes it.
    virtual CGlyphSink* NewSink();
    virtual CParagraph* NewParagraph(iterator at);
    // The text between the positions, joining the paragraphs at both ends.
    virtual void Delete(const CLogPos& from, const CLogPos& to, bool keepFirstParaAtts);
    virtual void Delete(iterator first, iterator last);
    // A last paragraph of another object stands for the end of the list.
    virtual void Delete(CParagraph* first, CParagraph* last);
    virtual void Delete(CParagraph* paragraph);
    // A layout owned elsewhere is detached there first; one already in the list is not added again.
    virtual void Append(CLayout* layout);
    virtual void Remove(layout_iterator first, layout_iterator last);
    virtual void Remove(CLayout* layout);
    virtual void ClearLayoutInfo(const CLayout* layout);
    virtual void Uncompose(bool redraw);
    // Leaves one empty paragraph with the last paragraph's attributes.
    virtual void DeleteText();
    // Replaces the local formatting of every paragraph and glyph with the deltas given.
    virtual void SetDeltas(const CParaAttsDelta* paraDelta, const CGlyphAttsDelta* glyphDelta);
    virtual void OnAllSpellingDirty();
    // Checks one paragraph; answers whether any may remain.
    virtual bool PartialSpellCheck();
    virtual void SpellCheck();
    // A note body's text starts with its reference mark: the reference expands first.
    virtual void ExpandVantriStart(CFieldExpander* expander);
    virtual void ScaleBy(double x, double y);
    // Every glyph of the stretch but the end of text; the paragraph form covers both end paragraphs.
    virtual void ApplyDelta(CLogPos from, CLogPos to, const CGlyphAttsDelta* delta);
    virtual void ApplyDelta(const CGlyphAttsDelta* delta);
    virtual void ApplyDelta(CLogPos from, CLogPos to, const CParaAttsDelta* delta);
    virtual void ApplyDelta(const CParaAttsDelta* delta);
    // Drops the paragraph before the sentinel, which becomes the sentinel.
    virtual void DeleteLastNonSentinalParagraph();
    virtual void SetToRtfDefault();
    // No text, every paragraph and glyph with the style sheet's defaults.
    virtual void Reset();

protected:
    CVantri(const CVantri& other, bool withLayouts);
    ~CVantri() override;

    // Stores the text, or reads it in at the end.
    void SerializeContent(CArchive& ar);

    virtual void InitFromRoot();
    virtual void NewInitParagraph(CGlyph* glyph);
    virtual void UpdateParagraphIndexes(iterator from);
    virtual void OnAttachmentChanged();
    virtual Kernel::CPtr<CVantri> BaseClone(bool withLayouts) const;

private:
    // Attaches the object to the root a record or a tree names; false for another root's object.
    bool JoinRoot(CRoot* root);
    // The record's reference to the note that holds this body.
    void ReadNoteGlyph(CArchive& ar);
    // Reads text in at the end of the last client paragraph, keeping the text's own last end.
    void ImportAtEnd(CImportFormat& importer);
    // Clears the paragraph list, leaving the sentinel's invariants to the caller.
    void DeleteAllParagraphs();
    // The paragraphs from there on may hold old indexes.
    void MarkMoved(int from) { m_renumberFrom = std::min(m_renumberFrom, from); }

    Paragraphs m_paragraphs;
    Layouts m_layouts;
    int m_index = -1;
    CRoot* m_root = nullptr;
    CString m_name;
    CGlyphNote* m_noteGlyph = nullptr;
    bool m_temporary = false;
    bool m_styleExcludesSize = false;
    bool m_spellCheckEnabled = true;
    int m_spellCheckIndex = 0;
    // Edits renumber lazily: pasting n paragraphs into a long text renumbers it once, not n times.
    mutable int m_renumberFrom = INT_MAX;
};

} // namespace Vantri
