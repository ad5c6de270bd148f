/*
 * Builds, compares and stores attribute-free glyph sequences. Characters are turned into glyphs by
 * the factory and, like copied text and glyphs read back, pass through the virtual Add or Insert
 * that takes a glyph pointer, which refuses null. Archive storage writes each glyph as an object
 * after a count, while the property tree gathers plain text into runs and breaks them only for
 * glyphs that need a child of their own. Both readers replace the former content.
 */
#include "model/glyphs/GlyphString.h"

#include "attributes/Persistence.h"
#include "attributes/PropertyHelpers.h"
#include "base/CodePages.h"
#include "model/Reports.h"
#include "model/glyphs/GlyphFactory.h"
#include "model/glyphs/GlyphProperty.h"
#include "model/glyphs/VGlyphToCString.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace Vantri {

constexpr int c_glyphStringSchema = 10;
constinit const CRuntimeClass CGlyphString::s_runtimeClass =
    MakeRuntimeClass<CGlyphString, ZKObject>("Vantri::CGlyphString", c_glyphStringSchema | VERSIONABLE_SCHEMA,
                                             &CGlyphString::CreateObject);

namespace {

constexpr const WCHAR* c_glyphTag = u"glyph";

CGlyphFactory& Factory() { return *CGlyphFactory::GetInstance(); }

// Emptying the run lets the caller go on with the same buffer; an empty run makes no text node, so
// two neighbouring glyph children get nothing between them.
void FlushRun(IClassProperty* node, CString& run) {
    if (run.IsEmpty())
        return;
    node->AddText(run);
    run.Empty();
}

} // namespace

CObject* CGlyphString::CreateObject() { return new CGlyphString(); }

CGlyphString::~CGlyphString() = default;

CGlyphString::CGlyphString(const WCHAR* text) { Add(text); }
CGlyphString::CGlyphString(WCHAR character, int count) { Add(character, count); }
CGlyphString::CGlyphString(const char* text) { Add(text); }
CGlyphString::CGlyphString(CGlyph* glyph) { Add(glyph); }
CGlyphString::CGlyphString(CLogPos begin, CLogPos end) { Add(begin, end); }
CGlyphString::CGlyphString(const CLogRange& range) { Add(range); }

void CGlyphString::Add(CLogPos begin, CLogPos end) {
    // The copy is held by a temporary pointer until Add has taken its own reference. The walk also
    // stops when the positions run out, so an end that is never met does not lead past the text.
    for (CLogPos p = begin; p.HasPosition() && p != end; ++p)
        Add(Kernel::CPtr<CGlyph>(p.GetGlyph()->Clone()).get());
}

void CGlyphString::Add(const CLogRange& range) { Add(range.gbegin(), range.gend()); }

bool CGlyphString::SaveAsText() const { return true; }

void CGlyphString::Add(const CGlyphString& other) {
    // Appending to the vector while walking it would invalidate the iterators, so a string added
    // to itself is copied first: \"ab\" becomes \"abab\".
    if (&other == this) {
        const CGlyphString copy(other);
        Add(copy);
        return;
    }
    for (const Kernel::CPtr<CGlyph>& glyph : other.m_glyphs)
        Add(glyph.get());
}

void CGlyphString::Add(CGlyph* glyph) {
    // Null is reported and left out, because comparing, hashing and storing dereference each
    // element without a test.
    if (Verify(glyph != nullptr, c_glyphStringReport))
        m_glyphs.emplace_back(glyph);
}

void CGlyphString::Insert(unsigned index, CGlyph* glyph) {
    if (!Verify(glyph != nullptr, c_glyphStringReport))
        return;
    // An index equal to the size is valid and appends without a report.
    if (!Verify(index <= m_glyphs.size(), c_glyphStringReport)) {
        m_glyphs.emplace_back(glyph);
        return;
    }
    m_glyphs.emplace(m_glyphs.begin() + std::ptrdiff_t(index), glyph);
}

void CGlyphString::Delete(unsigned start, unsigned count) {
    if (start >= m_glyphs.size())
        return;
    // The early return keeps the subtraction from wrapping. With 5 glyphs, start 3 and count 10,
    // the smaller of 10 and 2 is removed.
    const std::size_t removed = std::min<std::size_t>(count, m_glyphs.size() - start);
    const auto first = m_glyphs.begin() + std::ptrdiff_t(start);
    m_glyphs.erase(first, first + std::ptrdiff_t(removed));
}

void CGlyphString::Add(WCHAR character) { Add(Factory().GetChar(character)); }

void CGlyphString::Add(WCHAR character, int count) {
    for (int i = 0; i < count; ++i)
        Add(character);
}

void CGlyphString::Add(const WCHAR* text) {
    if (text == nullptr)
        return;
    for (; *text != 0; ++text)
        Add(*text);
}

// Goes by the end pointer and not by a terminator, so a 0 character inside the range is added like
// the others. The range must not be reversed, or the loop runs past it.
void CGlyphString::Add(const WCHAR* first, const WCHAR* last) {
    for (; first != last; ++first)
        Add(*first);
}

void CGlyphString::Add(const char* text) {
    if (text == nullptr)
        return;
    for (; *text != 0; ++text) {
        WCHAR character = 0;
        if (MultiByteToWideChar(CP_ACP, 0, text, 1, &character, 1) != 1)
            character = 0xFFFD;
        Add(character);
    }
}

void CGlyphString::AddCharSet(char byte, int charSet) { Add(Factory().GetCharCharSet(byte, charSet)); }
void CGlyphString::AddCodePage(char byte, int codePage) { Add(Factory().GetCharCodePage(byte, codePage)); }
void CGlyphString::AddGlyphIndex(int index, WCHAR character) { Add(Factory().GetGlyphIndex(index, character)); }
void CGlyphString::Insert(unsigned index, WCHAR character) { Insert(index, Factory().GetChar(character)); }

void CGlyphString::InsertGlyphIndex(unsigned index, int glyphIndex, WCHAR character) {
    Insert(index, Factory().GetGlyphIndex(glyphIndex, character));
}

const CGlyph* CGlyphString::at(int index) const {
    // The sign is tested before the conversion to an unsigned size, which would turn -1 into a
    // huge index.
    if (index < 0 || std::size_t(index) >= m_glyphs.size())
        throw std::out_of_range("CGlyphString::at: index outside the string");
    return m_glyphs[std::size_t(index)];
}

bool CGlyphString::operator==(const CGlyphString& other) const {
    // Passing both ends makes strings of different length unequal instead of reading past the
    // shorter one. The glyphs are compared by value, so separate copies can be equal.
    return std::equal(m_glyphs.begin(), m_glyphs.end(), other.m_glyphs.begin(), other.m_glyphs.end(),
                      [](const Kernel::CPtr<CGlyph>& a, const Kernel::CPtr<CGlyph>& b) { return *a == *b; });
}

bool CGlyphString::operator<(const CGlyphString& other) const {
    const std::size_t common = std::min(size(), other.size());
    for (std::size_t i = 0; i < common; ++i) {
        const CGlyph& mine = *m_glyphs[i];
        const CGlyph& theirs = *other.m_glyphs[i];
        // Glyphs neither of which is below the other are passed over, even when they differ.
        if (mine < theirs)
            return true;
        if (theirs < mine)
            return false;
    }
    // Reached when no common position decided: \"ab\" is below \"abc\" because 2 is less than 3,
    // and an empty string is below any that has glyphs.
    return size() < other.size();
}

DWORD CGlyphString::GetHash() const {
    DWORD hash = 0;
    // The order of the glyphs counts: hashes 2 and 3 give 2 × 33 + 3 = 69, while 3 and 2 give 101.
    // Overflow wraps, as the arithmetic is unsigned.
    for (const Kernel::CPtr<CGlyph>& glyph : m_glyphs)
        hash = hash * 33 + glyph->GetHash();
    return hash;
}

CGlyphString::const_iterator CGlyphString::FindMatch(const CGlyph* glyph, bool caseless) const {
    if (glyph == nullptr)
        return end();
    // The sought glyph is asked whether it matches the element, not the other way round, so its
    // own rule of matching decides. A null glyph finds nothing and gives end().
    return std::find_if(begin(), end(),
                        [&](const Kernel::CPtr<CGlyph>& element) { return glyph->IsMatch(element, caseless); });
}

bool CGlyphString::ContainsAny(GlyphMask::Type mask) const {
    return std::any_of(begin(), end(), [mask](const Kernel::CPtr<CGlyph>& glyph) { return glyph->Get(mask); });
}

CString CGlyphString::AsCString(const CLayout* layout) const {
    return CVGlyphToCString(layout, false, true).VisitString(*this);
}

void CGlyphString::Serialize(CArchive& ar) {
    SerializeSchema(ar, 0, c_glyphStringSchema);
    if (ar.IsStoring()) {
        // The count has to use the same test as the loop below. Four glyphs of which one is the
        // end of the text store 3; a count of 4 would make the reader ask for an object that was
        // never written.
        const auto stored = DWORD(std::count_if(begin(), end(), [](const auto& glyph) { return !glyph->IsVantriEnd(); }));
        ar << stored;
        for (const Kernel::CPtr<CGlyph>& glyph : m_glyphs) {
            if (!glyph->IsVantriEnd())
                ar.WriteObject(glyph.get());
        }
        return;
    }
    DWORD count = 0;
    ar >> count;
    // The count is not trusted for sizing: the archive runs out first when it lies.
    Glyphs read;
    // Objects gather in a local list first, so an exception from the archive midway leaves the
    // string's former glyphs in place. A null object is dropped, which can leave fewer glyphs than
    // the count.
    for (DWORD i = 0; i < count; ++i) {
        if (auto* glyph = static_cast<CGlyph*>(ar.ReadObject(RuntimeClassOf<CGlyph>())))
            read.emplace_back(glyph);
    }
    m_glyphs.clear();
    // Each paragraph end, field or placeholder is one occurrence: one stored twice (a back
    // reference) comes back as two.
    std::unordered_set<const CGlyph*> occurrences;
    for (const Kernel::CPtr<CGlyph>& glyph : read) {
        // Immutable glyphs may repeat freely and never enter the set. Of the others, the first
        // meeting records the pointer and goes on to the shared lookup, and each later one adds a
        // copy. The bare pointers stay valid because the local list holds its references until the
        // end.
        if (!glyph->IsImmutable() && !occurrences.insert(glyph).second)
            Add(Kernel::CPtr<CGlyph>(glyph->Clone()));
        else
            Add(glyph->GetShared());
    }
}

bool CGlyphString::GetProperties(IClassProperty* node) const {
    if (node == nullptr || m_glyphs.empty())
        return true;
    node->AddAttribute(u"xml:space", u"preserve");
    CString run;
    for (const Kernel::CPtr<CGlyph>& glyph : m_glyphs) {
        if (glyph->SaveAsText()) {
            run += glyph->AsCString();
            continue;
        }
        // Pending text goes out before the child, or the order would be lost: \"ab\", a field and
        // \"c\" become a text run, a glyph child and another text run.
        FlushRun(node, run);
        Vantri::WriteObject(node, c_glyphTag, glyph.get());
    }
    FlushRun(node, run);
    return true;
}

bool CGlyphString::SetProperties(IClassProperty* node) {
    // Clearing comes before the null test, so a missing node gives an empty string and not the old
    // content.
    m_glyphs.clear();
    if (node == nullptr)
        return true;
    std::vector<IClassProperty*> children;
    node->GetChildren(children);
    for (IClassProperty* child : children) {
        CString text;
        // Text is added by its length; a child that is neither text nor named as a glyph is passed
        // over.
        if (child->GetText(text))
            Add(text.GetString(), text.GetString() + text.GetLength());
        else if (child->GetName() == c_glyphTag)
            ReadGlyphChild(child);
    }
    return true;
}

// Adds at most one glyph. An unknown class leaves a visible question mark, while a glyph that
// refused to read or threw a CException leaves no trace; exceptions of other types go on to the
// caller.
void CGlyphString::ReadGlyphChild(IClassProperty* child) {
    bool unknown = false;
    Kernel::CPtr<CGlyph> glyph;
    try {
        glyph = ReadGlyphProperty(child, unknown);
    } catch (const CException&) {
        // A glyph that cannot be read is passed over; the rest of the string still reads.
        return;
    }
    if (unknown)
        Add(WCHAR('?'));
    else if (glyph)
        Add(glyph.get());
}

} // namespace Vantri
