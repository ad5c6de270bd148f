/*
 * Reads text stored as a property tree in a package and replays it into a glyph sink as
 * characters, glyphs, attributes and paragraph ends. SetFile opens the package and finds the root
 * node; each ImportAt then reads one part and moves m_index on, until m_root becomes null after
 * the last. Begin settles the style sheet and the base attributes, which serve the later parts
 * too. ReadChildren and ReadChild call each other down the nested elements, while m_lastAtts
 * carries the attributes of the latest content out of that nesting for AddEop.
 */
#include "formats/ImportFormatIClassProperty.h"

#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/PropertyHelpers.h"
#include "attributes/StyleSheet.h"
#include "common/ClassPropertySession.h"
#include "formats/ExportFormatIClassProperty.h"
#include "formats/FormatList.h"
#include "formats/ImportNesting.h"
#include "formats/UsedStyles.h"
#include "model/GlyphSink.h"
#include "model/Module.h"
#include "model/Root.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphProperty.h"
#include "resources/ResourceModule.h"

#include <cstring>
#include <vector>

namespace Vantri {

namespace {

constexpr int c_confidence = 8;

// What detection reads of a ZIP's first local file header.
constexpr int c_localHeaderLength = 30;
constexpr BYTE c_localHeaderSignature[] = {0x50, 0x4B, 0x03, 0x04};
// ZIP writes a version as ten times its number, so 20 stands for 2.0.
constexpr int c_highestVersionNeeded = 20;
constexpr int c_methodStored = 0;
constexpr int c_methodDeflated = 8;
constexpr DWORD c_smallestPart = 10;

// Little-endian: the bytes 0x34 0x12 give 0x1234. The BYTE casts keep a char above 0x7F from being
// sign-extended into the result. The caller makes sure that both bytes are there.
int Word(const char* bytes, int offset) { return BYTE(bytes[offset]) | (BYTE(bytes[offset + 1]) << 8); }

DWORD Dword(const char* bytes, int offset) {
    // The upper half is widened before the shift, since 0xFFFF shifted by 16 does not fit an int.
    return DWORD(Word(bytes, offset)) | (DWORD(Word(bytes, offset + 2)) << 16);
}

bool IsSpellChecked(int status) { return status == SpellStatus::Correct || status == SpellStatus::Misspelt; }

} // namespace

// What one ImportAt call hands down its recursion; it refers to locals of that call and must not
// outlive it.
struct CImportFormatIClassProperty::Reading {
    CGlyphSink* sink;
    CUsedStyles& usedStyles;

    CString CurrentStyleName() const {
        const auto& atts = sink->GetGlyphAtts();
        return atts ? atts->Get(GlyphString::Style) : CString();
    }
};

constinit const CRuntimeClass CImportFormatIClassProperty::s_runtimeClass = MakeRuntimeClass<
    CImportFormatIClassProperty, CImportFormat>("Vantri::CImportFormatIClassProperty", NO_SCHEMA, nullptr);

// A node given here is what ImportAt reads, with no call of SetFile needed.
CImportFormatIClassProperty::CImportFormatIClassProperty(IClassProperty* node) : m_root(node) {}

CImportFormatIClassProperty::CImportFormatIClassProperty(const CImportFormatIClassProperty&) : CImportFormat() {}

CImportFormatIClassProperty::~CImportFormatIClassProperty() = default;

CImportFormat* CImportFormatIClassProperty::BaseClone() const { return new CImportFormatIClassProperty(*this); }

const WCHAR* CImportFormatIClassProperty::GetDescription() const {
    return GetKeptResourceString(c_storedTextDescriptionString);
}

const WCHAR* CImportFormatIClassProperty::GetFileExtensions() const {
    return GetKeptResourceString(c_storedTextExtensionsString);
}

CLIPFORMAT CImportFormatIClassProperty::GetClipboardFormat() const { return GetArchiveClipboardFormat(); }

int CImportFormatIClassProperty::ImportConfidence(const char* head, int length) const {
    // The length test comes first, so the fixed offsets read below lie within the head.
    if (head == nullptr || length <= c_localHeaderLength ||
        std::memcmp(head, c_localHeaderSignature, sizeof c_localHeaderSignature) != 0)
        return 0;
    const int method = Word(head, 8);
    // These are fields of the local header: version needed at 4, method at 8, uncompressed size at
    // 22. An archive that writes its sizes only after the data has 0 there and is turned down.
    if (Word(head, 4) > c_highestVersionNeeded || (method != c_methodStored && method != c_methodDeflated) ||
        Dword(head, 22) < c_smallestPart)
        return 0;
    const int nameLength = Word(head, 26);
    const std::string part = CString(CExportFormatIClassProperty::GetXmlFileName() + u".xml").ToUtf8();
    // The first entry must have exactly the expected name, in the same case. A name of 12 bytes
    // needs a head of at least 42; checking that and the equal sizes first keeps memcmp inside
    // both buffers.
    if (c_localHeaderLength + nameLength > length || std::size_t(nameLength) != part.size() ||
        std::memcmp(head + c_localHeaderLength, part.data(), part.size()) != 0)
        return 0;
    return c_confidence;
}

// ---- binding ------------------------------------------------------------------------------------

bool CImportFormatIClassProperty::SetFile(CFile* file) {
    // Everything kept from an earlier file is dropped before the new one is opened, so its style
    // sheet, attributes or part index cannot reach the next import. A null file just leaves the
    // format unbound.
    m_package.Close();
    m_root = nullptr;
    m_index = 0;
    m_styleSheet = nullptr;
    m_baseAtts = nullptr;
    m_lastAtts = nullptr;
    if (file == nullptr)
        return false;
    m_package.Open(file);
    // Never made here: an archive without the fork holds no text.
    m_root = m_package.GetFork(false);
    return m_root != nullptr;
}

void CImportFormatIClassProperty::PrepareArchive(CRoot* root) {
    // A format built on a node has opened no package, and then there is no session to prepare
    // here.
    if (root != nullptr && m_package.IsOpen())
        root->PrepareSession(m_package.GetSession());
}

// ---- reading ------------------------------------------------------------------------------------

void CImportFormatIClassProperty::ImportAt(CGlyphSink* sink) {
    CRoot* root = sink != nullptr ? sink->GetRoot() : nullptr;
    // m_root is also null once the last part was read, so a further call adds nothing.
    if (m_root == nullptr || root == nullptr)
        return;
    if (IPropSession* session = m_root->GetSession()) {
        session->SetRoot(root);
        session->SetRootHandler(root);
    }
    const CImportNesting nesting(sink);
    CUsedStyles usedStyles(root, nullptr);
    Reading reading{sink, usedStyles};
    std::vector<IClassProperty*> items;
    m_root->GetChildren(items, IClassProperty::ITEM_TAG);
    {
        // The inner block ends this attribute session before the used styles are announced.
        const CSinkAttsSession keep(sink);
        Begin(reading);
        // Without item children the root itself is the only part. Otherwise the index is in range,
        // because m_root is cleared as soon as m_index reaches the number of items.
        IClassProperty* node = items.empty() ? m_root : items[std::size_t(m_index)];
        ReadChildren(reading, node, 0);
    }
    usedStyles.Announce();
    // With three items the calls read 0, 1 and 2, and the third clears m_root; with none, the
    // first call already does, as 1 >= 0.
    if (++m_index >= int(items.size()))
        m_root = nullptr;
}

void CImportFormatIClassProperty::Begin(Reading& reading) {
    // The tree's own style sheet wins; the one of the sink's root stands in when the tree has
    // none.
    if (!m_styleSheet && !ReadObjectOfClass(m_root, u"StyleSheet", m_styleSheet))
        m_styleSheet = reading.sink->GetRoot()->GetStyleSheet();
    // Needed for each part, since every ImportAt makes a new CUsedStyles, while the style sheet
    // stays from the first part.
    reading.usedStyles.SetSource(m_styleSheet.get());
    if (m_baseAtts || !m_styleSheet || m_styleSheet->GetDefaultGlyphAtts() == nullptr)
        return;
    const Kernel::CPtr<CGlyphAtts> base = m_styleSheet->GetDefaultGlyphAtts()->GetMutable();
    base->Set(GlyphInt::SpellStatus, int(SpellStatus::NotChecked));
    // The values come from the style sheet that was read, but the set is tied to the sink's, where
    // the text will live.
    base->SetStyleSheet(reading.sink->GetStyleSheet());
    m_baseAtts = base->GetShared();
    reading.usedStyles.Add(m_baseAtts->Get(GlyphString::Style));
}

void CImportFormatIClassProperty::ReadChildren(Reading& reading, IClassProperty* node, int depth) {
    // Each paragraph, span, "b", "i" or "u" adds one level; the limit stops a deeply nested tree
    // before it exhausts the stack.
    if (depth > c_maxDepth)
        AfxThrowArchiveException(CArchiveException::genericException);
    // Taken on entry so that an empty element counts too: a paragraph without content ends in the
    // attributes it started with.
    m_lastAtts = reading.sink->GetGlyphAtts();
    std::vector<IClassProperty*> children;
    node->GetChildren(children);
    for (IClassProperty* child : children)
        ReadChild(reading, child, depth);
}

void CImportFormatIClassProperty::ReadChild(Reading& reading, IClassProperty* child, int depth) {
    CGlyphSink* sink = reading.sink;
    CString text;
    if (child->GetText(text)) {
        // Noted while the enclosing elements' formatting is still applied; it is gone from the
        // sink once they close.
        m_lastAtts = sink->GetGlyphAtts();
        sink->Add(text.GetString(), text.GetString() + text.GetLength());
        return;
    }
    const CString name = child->GetName();
    if (name == u"p") {
        // Each paragraph starts from the base, so formatting does not run on from the one before.
        // Without base attributes the sink's current ones stay.
        if (m_baseAtts)
            sink->SetGlyphAtts(m_baseAtts.get());
        ReadChildren(reading, child, depth + 1);
        bool excludeEop = false;
        // Only an explicit true leaves the paragraph open; a missing property adds the mark just
        // as false does.
        if (!ReadBoolProperty(child, u"ExcludeEop", excludeEop) || !excludeEop)
            AddEop(reading, child);
    } else if (name == u"delta") {
        ReadDelta(reading, child);
    } else if (name == u"span") {
        ReadSpan(reading, child, depth);
    } else if (name == u"b") {
        // The temporary delta lives until the end of the full expression, so the pointer stays
        // valid throughout the nested reading.
        ReadApplied(reading, child, Delta(GlyphBool::IsBold, true).get(), depth);
    } else if (name == u"i") {
        ReadApplied(reading, child, Delta(GlyphBool::IsItalic, true).get(), depth);
    } else if (name == u"u") {
        ReadApplied(reading, child, Delta(GlyphBool::IsUnderline, true).get(), depth);
    } else if (name == u"glyph") {
        ReadGlyph(reading, child);
    }
}

Kernel::CValuePtr<CGlyphAttsDelta> CImportFormatIClassProperty::CleanDelta(const CGlyphAttsDelta* delta) {
    // A status of correct or misspelt becomes NotChecked, so a check made before the export does
    // not count for the imported text. Other deltas, and null, come back unchanged.
    if (delta == nullptr || !delta->Contains(GlyphInt::SpellStatus) ||
        !IsSpellChecked(delta->Get(GlyphInt::SpellStatus)))
        return delta;
    const Kernel::CPtr<CGlyphAttsDelta> clean = delta->GetMutable();
    clean->Add(GlyphInt::SpellStatus, int(SpellStatus::NotChecked));
    return clean->GetShared();
}

void CImportFormatIClassProperty::ReadDelta(Reading& reading, IClassProperty* child) {
    CGlyphSink* sink = reading.sink;
    Kernel::CPtr<CGlyphAttsDelta> read;
    // Unlike a span, this element has no content of its own: its delta stays in force for the
    // siblings that follow, until another delta, the next paragraph's base or the end of the
    // enclosing element.
    if (ReadObjectOfClass(child, nullptr, read) && read && sink->GetGlyphAtts()) {
        Kernel::CValuePtr<CGlyphAttsDelta> delta = CleanDelta(read.get());
        // SetDelta replaces the whole delta, so a style named only in the old one would be lost;
        // the current name is therefore written into the new one first.
        if (!delta->Contains(GlyphString::Style)) {
            const Kernel::CPtr<CGlyphAttsDelta> named = delta->GetMutable();
            named->Add(GlyphString::Style, reading.CurrentStyleName());
            named->SetIsClearOldFormatting(delta->IsClearOldFormatting());
            delta = named->GetShared();
        }
        reading.usedStyles.Add(delta->Get(GlyphString::Style));
        const Kernel::CPtr<CGlyphAtts> atts = sink->GetGlyphAtts()->GetMutable();
        atts->SetDelta(delta.get());
        sink->SetGlyphAtts(atts.get());
    }
    m_lastAtts = sink->GetGlyphAtts();
}

void CImportFormatIClassProperty::ReadSpan(Reading& reading, IClassProperty* child, int depth) {
    const Kernel::CPtr<CGlyphAttsDelta> read = CGlyphAttsDelta::Make();
    read->SetProperties(child);
    Kernel::CValuePtr<CGlyphAttsDelta> delta = CleanDelta(read.get());
    // Only a delta that clears the old formatting needs the current style name added; any other is
    // applied on top and leaves the style in force.
    if (delta->IsClearOldFormatting() && !delta->Contains(GlyphString::Style)) {
        const Kernel::CPtr<CGlyphAttsDelta> named = delta->GetMutable();
        named->Add(GlyphString::Style, reading.CurrentStyleName());
        delta = named->GetShared();
    }
    if (delta->Contains(GlyphString::Style))
        reading.usedStyles.Add(delta->Get(GlyphString::Style));
    ReadApplied(reading, child, delta.get(), depth);
}

void CImportFormatIClassProperty::ReadApplied(Reading& reading, IClassProperty* child, const CGlyphAttsDelta* delta,
                                              int depth) {
    // Declared before the change, so its destructor runs after the children were read, also when
    // one of them throws. m_lastAtts is not put back: for a paragraph of "a" and a "b" element
    // holding "c", the sink is plain again afterwards, yet the paragraph end becomes bold.
    const CSinkAttsSession restore(reading.sink);
    reading.sink->ApplyToGlyphAtts(delta);
    ReadChildren(reading, child, depth + 1);
}

void CImportFormatIClassProperty::ReadGlyph(Reading& reading, IClassProperty* child) {
    bool unknown = false;
    const Kernel::CPtr<CGlyph> glyph = ReadGlyphProperty(child, unknown);
    // Tested before the glyph reaches the sink, as one that holds itself would lead any walk of
    // the contents into endless recursion.
    if (CImportNesting::WouldHoldItself(glyph.get()))
        AfxThrowArchiveException(CArchiveException::genericException);
    // A glyph that is not known leaves a question mark in its place; one that is neither unknown
    // nor read adds nothing.
    if (unknown)
        reading.sink->Add(WCHAR('?'));
    else if (glyph)
        reading.sink->Add(glyph.get());
    m_lastAtts = reading.sink->GetGlyphAtts();
}

void CImportFormatIClassProperty::AddEop(Reading& reading, IClassProperty* paragraph) {
    const CParaAtts* defaults = m_styleSheet ? m_styleSheet->GetDefaultParaAtts() : nullptr;
    // Without default paragraph attributes there is nothing to build the mark from, and none is
    // added.
    if (defaults == nullptr)
        return;
    const Kernel::CPtr<CParaAtts> atts = defaults->GetMutable();
    Kernel::CPtr<CParaAttsDelta> whole;
    // A paraDelta object is the complete delta and replaces the one of the defaults; without it,
    // the element's own properties are differences applied on top.
    if (ReadObjectOfClass(paragraph, u"paraDelta", whole) && whole) {
        atts->SetDelta(whole.get());
    } else {
        const Kernel::CPtr<CParaAttsDelta> differences = CParaAttsDelta::Make();
        differences->SetProperties(paragraph);
        atts->ApplyDelta(differences.get());
    }
    atts->SetStyleSheet(reading.sink->GetStyleSheet());
    const Kernel::CValuePtr<CParaAtts> shared = atts->GetShared();
    reading.usedStyles.Add(shared->Get(ParaString::Style));
    // The spans have closed by now, so the attributes of the paragraph's last content are set
    // again for the mark. This must come before the Add.
    reading.sink->SetGlyphAtts(m_lastAtts.get());
    const Kernel::CPtr<CGlyph> eop = CGlyphFactory::GetInstance()->NewEop(shared.get());
    reading.sink->Add(eop->GetShared());
}

} // namespace Vantri
