// RtfImport::CRtfStyleTable: the style definitions of an RTF file's style sheet, by their number.
// While the text is read, formatting resolves through these definitions rather than through the
// root's style sheet; when the style sheet closes, every definition whose name the root's sheet
// lacks becomes a style of that sheet, and at the end of the import those the text never used go
// again. Existing styles are never changed.
//
// Style numbers come from the file and may be anything, so the table is a map holding at most
// c_maxStyles numbers, and every walk over based-on numbers remembers where it has been: a file
// can make bases loop.
#pragma once

#include "attributes/GlyphAttsDelta.h"
#include "attributes/ParaAttsDelta.h"
#include "base/Strings.h"
#include "formats/StyleSheetChange.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace Vantri {

class CFactory;
class CGlyphAttsFlat;
class CGlyphSink;
class CParaAttsFlat;
class CRoot;
class CStyle;
class CStyleSheet;

namespace RtfImport {

// One definition. Paragraph and character styles share the numbers.
struct CRtfStyle {
    bool isParagraph = false;
    int number = -1;
    // -1 for none.
    int basedOn = -1;
    int next = -1;
    // Non-zero: a character style that adds to the formatting it is applied over.
    int additive = 0;
    CString name;
    // Shared and immutable.
    Kernel::CValuePtr<CGlyphAttsDelta> glyphDelta;
    Kernel::CValuePtr<CParaAttsDelta> paraDelta;
    // The import made a style of the root's sheet for this definition.
    bool added = false;
    // Text used it, directly, as a base of a used style or as the following style of one.
    bool used = false;
};

class CRtfStyleTable {
public:
    CRtfStyleTable();
    // Announce or Abandon first: a change of styles still pending is told to a root that may be
    // gone by now.
    ~CRtfStyleTable();
    CRtfStyleTable(const CRtfStyleTable&) = delete;
    CRtfStyleTable& operator=(const CRtfStyleTable&) = delete;

    // ---- the definitions --------------------------------------------------------------------------

    bool IsEmpty() const { return m_styles.empty(); }
    int GetCount() const { return int(m_styles.size()); }
    // Null for a number that names no definition.
    const CRtfStyle* Find(int number) const;
    // Empty for a number that names no definition.
    CString GetName(int number) const;
    // The lowest-numbered definition of exactly that name; never one for the empty name.
    const CRtfStyle* FindByName(const CString& name) const;
    // Replaces the definition of the number, whatever its kind. A definition without a name or
    // with a negative number is not stored, nor a new number beyond c_maxStyles; the name keeps
    // c_maxNameLength units.
    void Set(const CRtfStyle& style);

    // ---- while the text is read -------------------------------------------------------------------

    // The definition, its bases and its following styles, each with theirs.
    void MarkUsed(int number);
    // The deltas of the named definition's base chain, the root of the chain first. A chain that
    // loops ends at the first definition met again; nothing happens for a name without one.
    void ApplyGlyphStyle(CGlyphAttsFlat* flat, const CString& name) const;
    void ApplyParaStyle(CParaAttsFlat* flat, const CString& name) const;

    // ---- the root's style sheet -------------------------------------------------------------------

    // A name that the sheet holds only in another case takes the sheet's spelling.
    void MatchNames(const CStyleSheet* sheet);
    // A style for each definition whose name the sheet lacks, lowest number first; a later
    // definition of a name added already adds nothing.
    void AddNewStyles(CStyleSheet* sheet, CFactory* factory);
    // The style of one definition, for the sheet: base and following names are those of the
    // definitions at the numbers, else (none, or the definition's own name) the sheet's default of
    // the definition's kind.
    Kernel::CPtr<CStyle> MakeStyle(const CRtfStyle& style, const CStyleSheet* sheet, CFactory* factory) const;
    // Removes every style this table added whose name no used definition carries. Any time, as
    // often as wanted: what is removed is forgotten, and a style of the name that the sheet holds
    // by then but this table did not add stays.
    void RemoveUnused(CStyleSheet* sheet);
    // The names of the added styles that RemoveUnused keeps (after it: those still there), in the
    // order they were added.
    std::vector<CString> GetAddedStyles() const;

    // ---- the same on the sink's root, told as a change of styles ---------------------------------

    // The root's sheet when it is the one the sink answers; null otherwise, and then the import
    // adds and removes nothing.
    static CStyleSheet* GetWritableStyleSheet(const CGlyphSink* sink);
    // The document is uncomposed before the first style goes in, as for any change of styles.
    void AddNewStyles(const CGlyphSink* sink);
    void RemoveUnused(const CGlyphSink* sink);
    // At the end of an import that succeeded: one change of styles when anything was added.
    void Announce();
    // After a failure: a general change instead, what a listener throws reported and swallowed.
    void Abandon();

private:
    struct CAdded {
        CString name;
        // The style as added: a style of that name that is not this one is not ours to remove.
        Kernel::CPtr<CStyle> style;
    };

    // The chain from the definition up to the root of its bases, each definition once, stopping
    // at one without the delta asked for.
    template <class Delta>
    std::vector<const CRtfStyle*> BaseChain(const CString& name, Delta CRtfStyle::*delta) const;
    std::set<CString> UsedNames() const;
    // Whether RemoveUnused would remove anything.
    bool HasUnused() const;
    void RebuildNameIndex() const;

    std::map<int, CRtfStyle> m_styles;
    // Lowest number by name, rebuilt after a change of names.
    mutable std::map<CString, int> m_byName;
    mutable bool m_byNameValid = true;
    std::vector<CAdded> m_added;

    CStyleSheetChange m_change;
};

} // namespace RtfImport
} // namespace Vantri
