// The notes and sections reader of CImportFormatDocX: note references with their bodies from the
// notes parts, and the note settings of a body's section.
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/NoteAtts.h"
#include "attributes/StyleSheet.h"
#include "formats/StyleSheetChange.h"
#include "model/GlyphSink.h"
#include "model/Root.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphNote.h"

#include <memory>
#include <vector>

namespace Vantri {

namespace {

// Puts a copy of each referenced note's body into a note glyph at the place of its reference, and
// holds the note settings of a section until a note is read. A reference is looked up by id in an
// index of its notes part. ReadNote then points the reader at a sink of the new glyph, sends the
// note's paragraphs through the ordinary paragraph reader, which may come back here for nested
// references, and adds the glyph once the old sink is back. Indexes and settings must be in place
// before the references, as both are consulted at that moment.
constexpr const WCHAR* c_tooManyNotes = u"word/footnotes.xml: notes beyond the bound are left out";

// Every w:numFmt is visited, so the last one with a known format is set last. An unknown name is
// passed over, and the object comes back even when no format was set.
Kernel::CPtr<CNoteAtts> ReadNoteProperties(IClassProperty* notePr, Note::Type type) {
    Kernel::CPtr<CNoteAtts> atts(new CNoteAtts(type));
    std::vector<IClassProperty*> formats;
    notePr->GetChildren(formats, u"w:numFmt");
    for (IClassProperty* format : formats) {
        const int value = DocX::NumberFormatOf(DocX::ValueOf(format));
        if (value != DocX::c_noNumberFormat)
            atts->SetNumberFormat(NumberFormat::Type(value));
    }
    return atts;
}

} // namespace

// ---- section properties -------------------------------------------------------------------------

void CImportFormatDocX::ReadSectionProperties(IClassProperty* sectPr) {
    // An element that is absent changes nothing here: the settings read from an earlier w:sectPr
    // then stay in force.
    std::vector<IClassProperty*> children;
    sectPr->GetChildren(children);
    for (IClassProperty* child : children) {
        const CString name = child->GetName();
        if (name == u"w:footnotePr")
            ReadFoonoteProperties(child);
        else if (name == u"w:endnotePr")
            ReadEndnoteProperties(child);
    }
}

// A new object replaces the former one, so no value of earlier settings is mixed into these.
void CImportFormatDocX::ReadFoonoteProperties(IClassProperty* footnotePr) {
    m_footnoteAtts = ReadNoteProperties(footnotePr, Note::Footnote);
}

void CImportFormatDocX::ReadEndnoteProperties(IClassProperty* endnotePr) {
    m_endnoteAtts = ReadNoteProperties(endnotePr, Note::Endnote);
}

// ---- the notes parts ----------------------------------------------------------------------------

void CImportFormatDocX::IndexNotes(IClassProperty* root, const WCHAR* name, std::map<int, IClassProperty*>& index) {
    // Cleared before the test for a root, so that a missing part leaves an empty index and no
    // pointers into an earlier tree. The entries are bare pointers: the tree must outlive the
    // index.
    index.clear();
    if (root == nullptr)
        return;
    std::vector<IClassProperty*> notes;
    root->GetChildren(notes, name);
    // The first note of an id is the one a reference finds.
    for (IClassProperty* note : notes)
        index.emplace(note->GetAttributeInt(u"w:id"), note);
}

IClassProperty* CImportFormatDocX::FindFootnote(int id) const {
    const auto found = m_footnoteIndex.find(id);
    return found != m_footnoteIndex.end() ? found->second : nullptr;
}

IClassProperty* CImportFormatDocX::FindEndnote(int id) const {
    const auto found = m_endnoteIndex.find(id);
    return found != m_endnoteIndex.end() ? found->second : nullptr;
}

// ---- note references ----------------------------------------------------------------------------

// The body's paragraphs go to the body's sink, with its part's relationships; whatever happens,
// the paragraph of the reference goes on as it was.
class CImportFormatDocX::CNoteBodyScope {
public:
    CNoteBodyScope(CImportFormatDocX& format, std::unique_ptr<CGlyphSink> sink,
                   const std::map<CString, CString>* relationships, std::pair<Note::Type, int> note)
        : m_format(format), m_sink(std::move(sink)), m_relationships(format.m_currentRelationships), m_note(note) {
        // Put aside before the sink is replaced, while the state is still that of the reference's
        // paragraph.
        m_format.PushSinkState();
        m_format.m_sink = m_sink.get();
        m_format.m_currentRelationships = relationships;
        m_format.m_notesBeingRead.insert(note);
    }
    // Runs on an exception too. The format gets its old sink back before the member that owns the
    // body's sink is destroyed.
    ~CNoteBodyScope() {
        m_format.m_notesBeingRead.erase(m_note);
        m_format.m_currentRelationships = m_relationships;
        m_format.PopSinkState();
    }
    // A copy would undo the redirection a second time.
    CNoteBodyScope(const CNoteBodyScope&) = delete;
    CNoteBodyScope& operator=(const CNoteBodyScope&) = delete;

private:
    CImportFormatDocX& m_format;
    // Owned for as long as the scope lasts; the format gets only the address.
    std::unique_ptr<CGlyphSink> m_sink;
    const std::map<CString, CString>* m_relationships;
    std::pair<Note::Type, int> m_note;
};

void CImportFormatDocX::ReadFootnote(IClassProperty* reference) {
    const int id = reference->GetAttributeInt(u"w:id");
    IClassProperty* note = FindFootnote(id);
    if (note == nullptr) {
        // An id unknown among the footnotes is tried among the endnotes. There is no way back from
        // there, so an id in neither index adds nothing.
        ReadEndnote(reference);
        return;
    }
    ReadNote(note, Note::Footnote, id);
}

void CImportFormatDocX::ReadEndnote(IClassProperty* reference) {
    const int id = reference->GetAttributeInt(u"w:id");
    if (IClassProperty* note = FindEndnote(id))
        ReadNote(note, Note::Endnote, id);
}

// Type and id together mark a note as being read: footnote 2 may hold endnote 2, but a reference
// to footnote 2 inside that endnote is dropped.
void CImportFormatDocX::ReadNote(IClassProperty* note, Note::Type type, int id) {
    CRoot* root = m_sink->GetRoot();
    // A body that refers to itself would hold itself.
    if (root == nullptr || m_notesBeingRead.contains({type, id}))
        return;
    // Only direct w:p children are copied and counted, and the count is known before anything is
    // built.
    std::vector<IClassProperty*> paragraphs;
    note->GetChildren(paragraphs, u"w:p");
    // Each reference copies its note, so references inside notes multiply: the copies are bounded.
    if (m_notes >= m_limits.notes || m_noteParagraphs + std::int64_t(paragraphs.size()) > m_limits.noteParagraphs) {
        // Reported once for both kinds of note. A refused note leaves the counters alone, so a
        // shorter one may still fit: with 98 of 100 paragraphs used, a note of 3 is refused and a
        // later one of 2 is read.
        if (!m_notesReported)
            ZKCompressionArchive::ReportError(ZKCompressionArchive::errTooLarge, c_tooManyNotes);
        m_notesReported = true;
        return;
    }
    // Counted before the body is read, so that the notes nested in it are measured against what
    // remains.
    m_noteParagraphs += std::int64_t(paragraphs.size());
    ++m_notes;
    const Kernel::CPtr<CGlyphNote> glyph(new CGlyphNote());
    glyph->SetType(type);
    std::unique_ptr<CGlyphSink> sink(glyph->CreateSink(root));
    if (!sink)
        return;
    {
        const bool footnote = type == Note::Footnote;
        const CNoteBodyScope scope(*this, std::move(sink), footnote ? &m_footnoteRelationships : &m_endnoteRelationships,
                                   {type, id});
        const Kernel::CPtr<CNoteAtts>& settings = footnote ? m_footnoteAtts : m_endnoteAtts;
        if (settings) {
            // The scope has already switched m_sink to the body's sink; the settings are written
            // only if that sink works with the root's own style sheet.
            if (CStyleSheet* sheet = root->GetStyleSheet(); sheet != nullptr && sheet == m_sink->GetStyleSheet()) {
                m_sheetChange->Begin(root);
                sheet->SetNoteAtts(settings.get());
            }
        }
        for (IClassProperty* paragraph : paragraphs)
            ReadParagraph(paragraph, true);
    }
    // The scope has ended, so this is the sink of the reference again, and the glyph arrives with
    // its body read.
    m_sink->Add(glyph.get());
}

} // namespace Vantri
