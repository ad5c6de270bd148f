/*
 * Drives the import of one package and holds the state that the paragraph, table, note and picture
 * readers share. SetFile must open the archive first; ImportAt then resets the state, opens a
 * session for the XML trees and runs ReadPackage. That loads the parts within one item budget,
 * prepares notes, numbering, styles and relationships, and only then walks the body in document
 * order. Whether the import ends normally or by an exception, trees and unused styles are dropped
 * before the session goes.
 */
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "base/Xml.h"
#include "common/ClassPropertySession.h"
#include "formats/StyleSheetChange.h"
#include "formats/docx/DocXStyle.h"
#include "model/GlyphSink.h"
#include "model/glyphs/Glyph.h"
#include "resources/ResourceModule.h"

#include <algorithm>
#include <vector>

namespace Vantri {

constinit const CRuntimeClass CImportFormatDocX::s_runtimeClass =
    MakeRuntimeClass<CImportFormatDocX, CImportFormat>("Vantri::CImportFormatDocX", NO_SCHEMA, nullptr);

namespace {

constexpr UINT c_descriptionString = 76;
constexpr UINT c_extensionsString = 77;
constexpr int c_confidence = 8;

bool EndsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view suffix) {
    // Without this check the subtraction below would wrap for a text shorter than the suffix.
    if (text.size() < suffix.size())
        return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    const std::u16string_view tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
}

// The path inside the package, "." and ".." resolved; a path climbing above the root keeps the
// root.
CString NormalisePackagePath(const CString& path) {
    // The segments are views into the path, which has to outlive the loop. "word/../media/./a.png"
    // pushes "word", pops it, pushes "media", skips "." and ends as "media/a.png".
    std::vector<std::u16string_view> segments;
    const std::u16string_view text = path.view();
    std::size_t start = 0;
    // Equality admits one last, empty segment after a trailing slash; start then becomes size + 1
    // and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view segment = text.substr(start, end - start);
        if (segment == u"..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != u".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::u16string joined;
    for (const std::u16string_view segment : segments) {
        if (!joined.empty())
            joined += u'/';
        joined += segment;
    }
    return CString(joined.c_str());
}

} // namespace

// ---- identity -----------------------------------------------------------------------------------

CImportFormatDocX::CImportFormatDocX() { SetLimits(m_limits); }

// The archive is a fresh one, so the limits go through SetLimits to reach it as well as m_limits.
CImportFormatDocX::CImportFormatDocX(const CImportFormatDocX& other) : CImportFormat(other) {
    SetLimits(other.m_limits);
}

// Keeps the format's limits and the archive's in step. The item budget is not touched here; it is
// refilled from m_limits when an import opens its session.
void CImportFormatDocX::SetLimits(const DocX::CLimits& limits) {
    m_limits = limits;
    m_package.SetLimits(limits.ArchiveLimits());
}

CImportFormatDocX::~CImportFormatDocX() = default;

CImportFormat* CImportFormatDocX::BaseClone() const { return new CImportFormatDocX(*this); }

const WCHAR* CImportFormatDocX::GetDescription() const { return GetKeptResourceString(c_descriptionString); }

const WCHAR* CImportFormatDocX::GetFileExtensions() const { return GetKeptResourceString(c_extensionsString); }

int CImportFormatDocX::ImportConfidence(const char* head, int length) const {
    static constexpr unsigned char c_zipSignature[] = {0x50, 0x4B, 0x03, 0x04};
    if (head == nullptr || length < 4)
        return 0;
    return std::equal(std::begin(c_zipSignature), std::end(c_zipSignature), reinterpret_cast<const unsigned char*>(head))
               ? c_confidence
               : 0;
}

int CImportFormatDocX::ImportConfidenceFile(const WCHAR* fileName, const char* head, int length) const {
    const std::u16string_view pattern(GetFileExtensions());
    // The pattern's first character is dropped and the rest taken as the suffix: "*.docx" accepts
    // "Report.DOCX".
    if (fileName == nullptr || pattern.size() < 2 || !EndsWithIgnoringAsciiCase(fileName, pattern.substr(1)))
        return 0;
    constexpr int extensionBonus = 5;
    // A matching name with the ZIP signature gives 5 + 8 = 13, with any other head 5.
    return extensionBonus + ImportConfidence(head, length);
}

const CStyleSheet* CImportFormatDocX::GetStyleSheet() const {
    return m_sink != nullptr ? m_sink->GetStyleSheet() : nullptr;
}

// ---- the package --------------------------------------------------------------------------------

bool CImportFormatDocX::SetFile(CFile* file) {
    m_packageOpen = file != nullptr && m_package.OpenArchive(file);
    // A null file is a plain false with nothing reported; only a failed opening goes on to the
    // error report.
    if (m_packageOpen || file == nullptr)
        return m_packageOpen;
    CString text;
    const LONG code = m_package.GetError(text);
    ZKCompressionArchive::ReportError(code, text);
    return false;
}

IClassProperty* CImportFormatDocX::ReadPart(const WCHAR* name, bool addExtension, bool required) {
    ZKXmlReadOptions options;
    // In WordprocessingML a run may hold nothing but a space; dropping blank text would join the
    // words around it.
    options.keepBlankText = true;
    // What earlier parts left of the budget bounds this one, so many moderate parts cannot
    // together exceed the limit.
    options.maxItems = m_itemsLeft;
    options.maxDepth = m_limits.xmlDepth;
    bool damaged = false;
    std::size_t items = 0;
    IClassProperty* root = GetFromXMLInArchive(m_session, name, &m_package, addExtension, options, &damaged, &items);
    // The count is unsigned: with 100 items left and 130 counted, the budget becomes 0 instead of
    // wrapping to a huge number.
    m_itemsLeft -= std::min(items, m_itemsLeft);
    // An undamaged result can still be null, when the package has no such part.
    if (!damaged)
        return root;
    CString text;
    LONG code = m_package.GetError(text);
    // The tree can be refused although the archive itself saw no error, or only a missing entry.
    // The report then needs a code that says damage.
    if (code == ZKCompressionArchive::errNone || code == ZKCompressionArchive::errNotFound)
        code = ZKCompressionArchive::errDamaged;
    ZKCompressionArchive::ReportError(code, m_session->GetLastLoadError());
    // A refused optional part returns null below, and the import goes on without it.
    if (required)
        AfxThrowArchiveException(CArchiveException::genericException);
    return nullptr;
}

// The trees live as long as the session: one ImportAt.
class CImportFormatDocX::CSessionScope {
public:
    explicit CSessionScope(CImportFormatDocX& format) : m_format(format) {
        m_format.m_session = ZKClassPropertySession::Create(nullptr);
        m_format.m_session->SetPhase(1);
        // Each import starts with the full budget, whatever the previous one used up.
        m_format.m_itemsLeft = m_format.m_limits.xmlItems;
    }
    ~CSessionScope() {
        m_format.m_session->Release();
        m_format.m_session = nullptr;
    }
    CSessionScope(const CSessionScope&) = delete;
    CSessionScope& operator=(const CSessionScope&) = delete;

private:
    CImportFormatDocX& m_format;
};

void CImportFormatDocX::ImportAt(CGlyphSink* sink) {
    if (sink == nullptr || !m_packageOpen)
        return;
    // The reader's state is reset here because an import that ended in an exception may have left
    // fields, counters or pending breaks behind.
    m_sink = sink;
    m_paraRecord = nullptr;
    m_fieldBeingRead = false;
    m_fieldInstruction.Empty();
    // A link an earlier import left open ends with it.
    m_fields.clear();
    m_untrackedFields = 0;
    m_hyperlinkDelta = nullptr;
    m_fieldEndDelta = nullptr;
    m_pageBreakPending = false;
    m_paraHasText = false;
    m_paraHasObject = false;
    m_frames = 0;
    m_frameNesting = 0;
    m_framesReported = false;
    m_tableCells = 0;
    m_notes = 0;
    m_noteParagraphs = 0;
    m_notesReported = false;
    // Lengths are converted for this sink's root, so this has to precede the reading of any
    // measure.
    m_lengths = DocX::CLengths(sink->GetUnit().GetPerTwip());
    m_sheetChange = std::make_unique<CStyleSheetChange>();
    // Declared outside the try block, so that the session and its trees are still alive while the
    // catch block cleans up; they are released on either way out.
    const CSessionScope session(*this);
    try {
        ReadPackage();
    } catch (...) {
        // The styles added so far that nothing used go, and the change is told as a general one.
        m_sink = sink;
        // A nested reader may have been interrupted with its own sink in place. The outermost sink
        // is restored directly, so the saved states are discarded, not popped.
        m_sinkStates.clear();
        m_atts.Clear();
        // The exception may have come while a note was read against its own relationships.
        m_currentRelationships = &m_relationships;
        m_notesBeingRead.clear();
        ReleaseTrees();
        RemoveUnusedStyles();
        m_sheetChange->Abandon();
        throw;
    }
    m_atts.Clear();
    ReleaseTrees();
    RemoveUnusedStyles();
    m_sheetChange->Announce();
}

// These members point into the session's trees, so they are cleared before the session is
// released. The extracted blocks go too: they are keyed by part name alone, and another package
// may use the same name for other bytes.
void CImportFormatDocX::ReleaseTrees() {
    m_footnotes = nullptr;
    m_endnotes = nullptr;
    m_footnoteIndex.clear();
    m_endnoteIndex.clear();
    m_extracted.clear();
}

void CImportFormatDocX::ReadPackage() {
    // The document part is read first, giving it first claim on the item budget. Refused, it
    // throws; absent, it is null and the import ends below without content.
    IClassProperty* document = ReadPart(u"word/document", true, true);
    IClassProperty* styles = ReadPart(u"word/styles", true, false);
    IClassProperty* relationships = ReadPart(u"word/_rels/document.xml.rels", false, false);
    IClassProperty* numbering = ReadPart(u"word/numbering", true, false);
    m_footnotes = ReadPart(u"word/footnotes", true, false);
    m_endnotes = ReadPart(u"word/endnotes", true, false);
    // Relationship ids are local to a part: "rId1" in the footnotes may name another target than
    // in the document. Each notes part therefore gets its own map.
    IClassProperty* footnoteRelationships =
        m_footnotes != nullptr ? ReadPart(u"word/_rels/footnotes.xml.rels", false, false) : nullptr;
    IClassProperty* endnoteRelationships =
        m_endnotes != nullptr ? ReadPart(u"word/_rels/endnotes.xml.rels", false, false) : nullptr;
    m_session->SetPhase(2);
    if (document == nullptr)
        return;
    IndexNotes(m_footnotes, u"w:footnote", m_footnoteIndex);
    IndexNotes(m_endnotes, u"w:endnote", m_endnoteIndex);
    if (footnoteRelationships != nullptr)
        ReadRelationships(footnoteRelationships, u"word/", m_footnoteRelationships);
    if (endnoteRelationships != nullptr)
        ReadRelationships(endnoteRelationships, u"word/", m_endnoteRelationships);
    if (numbering != nullptr)
        ReadNumbering(numbering);
    if (styles != nullptr)
        ReadStyles(styles);
    if (relationships != nullptr)
        ReadRelationships(relationships, u"word/");
    // The lists' levels name character styles by id, so this has to wait until both the numbering
    // and the styles have been read.
    RemapNumbering();
    SubmitStyles();
    // The body comes last: its paragraphs, pictures and note references look up what the steps
    // above prepared.
    DocX::ForEachChild(document, u"w:body", [&](IClassProperty* body) { ReadDocumentBody(body); });
}

// ---- relationships ------------------------------------------------------------------------------

void CImportFormatDocX::ReadRelationships(IClassProperty* root, const CString& base) {
    ReadRelationships(root, base, m_relationships);
}

void CImportFormatDocX::ReadRelationships(IClassProperty* root, const CString& base,
                                          std::map<CString, CString>& targets) {
    std::vector<IClassProperty*> relationships;
    root->GetChildren(relationships, u"Relationship");
    for (IClassProperty* relationship : relationships) {
        CString id;
        CString target;
        CString mode;
        relationship->GetAttribute(id, u"Id");
        relationship->GetAttribute(target, u"Target");
        relationship->GetAttribute(mode, u"TargetMode");
        // External targets and those with a colon, such as a full URI, stay as written. Others
        // become package paths: with base "word/", "media/a.png" gives "word/media/a.png",
        // "../media/a.png" gives "media/a.png", and "/media/a.png" ignores the base.
        if (mode != u"External" && target.Find(u':') < 0)
            target = NormalisePackagePath(target.Left(1) == u"/" ? target.Mid(1) : base + target);
        // With a duplicate id, the later relationship replaces the earlier one.
        targets[id] = target;
    }
}

CString CImportFormatDocX::GetRelationshipTarget(const CString& id) const {
    // The map is that of the part being read, so the same id can resolve differently inside a
    // note.
    const auto found = m_currentRelationships->find(id);
    return found != m_currentRelationships->end() ? found->second : CString();
}

// ---- the body -----------------------------------------------------------------------------------

void CImportFormatDocX::ReadDocumentBody(IClassProperty* body) {
    m_footnoteAtts = nullptr;
    m_endnoteAtts = nullptr;
    // A body's own section properties stand after its content in WordprocessingML. They are
    // fetched ahead so that the note settings are known before the first paragraph is read.
    if (IClassProperty* sectPr = body->GetChild(u"w:sectPr"))
        ReadSectionProperties(sectPr);
    std::vector<IClassProperty*> children;
    body->GetChildren(children);
    for (IClassProperty* child : children) {
        // Elements with other names are skipped along with their content.
        const CString name = child->GetName();
        if (name == u"w:p")
            ReadParagraph(child, true);
        else if (name == u"w:tbl")
            ReadTable(child);
        else if (name == u"w:sdt")
            ReadSDT(child);
        else if (name == u"w:bookmarkStart")
            ReadBookmarkStart(child);
    }
}

void CImportFormatDocX::ReadSDT(IClassProperty* sdt) {
    DocX::ForEachChild(sdt, u"w:sdtContent", [&](IClassProperty* content) { ReadSDTContent(content); });
}

// Inserted runs are read like ordinary ones, so a tracked insertion appears as accepted text.
// Children other than runs are passed over.
void CImportFormatDocX::ReadInsert(IClassProperty* ins) {
    DocX::ForEachChild(ins, u"w:r", [&](IClassProperty* run) { ReadRun(run); });
}

// ---- the sink-state stack -----------------------------------------------------------------------

void CImportFormatDocX::PushSinkState() {
    // Saves the paragraph flags and the sink, then clears the flags so that nested content starts
    // as a fresh paragraph. The sink itself stays; switching it is up to the caller, and
    // PopSinkState puts the saved one back.
    m_sinkStates.push_back({m_paraHasText, m_pageBreakPending, m_paraHasObject, m_sink});
    m_paraHasText = false;
    m_pageBreakPending = false;
    m_paraHasObject = false;
}

void CImportFormatDocX::PopSinkState() {
    if (m_sinkStates.empty())
        return;
    // A reference into the stack, so the entry may be removed only after its last field has been
    // copied.
    const SinkState& top = m_sinkStates.back();
    m_paraHasText = top.paraHasText;
    m_pageBreakPending = top.pageBreakPending;
    m_paraHasObject = top.paraHasObject;
    m_sink = top.sink;
    m_sinkStates.pop_back();
}

} // namespace Vantri
