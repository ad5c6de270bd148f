/*
 * Keeps the parts of one replacement and carries them between a selection, an archive and a
 * property tree. A selection supplies the plain text and the formatted bytes from the same range,
 * while the other setters change one part and leave the other as it was. The formatted bytes look
 * after their own storage in AtFormattedText, so copying, serialising and property access hand
 * that part on to it. The archive order and the type names form the stored format, which reading
 * and writing must share.
 */
#include "autocorrect/AtCorrectReplacementText.h"

#include "attributes/PropertyHelpers.h"
#include "base/CodePages.h"
#include "kernel/Conversion.h"
#include "model/Selection.h"
#include "model/glyphs/VGlyphToCString.h"

#include <cstring>

namespace Vantri {

// The schema of the runtime class, separate from c_schema, which Serialize passes on for each
// record.
constexpr int c_atCorrectReplacementTextClassSchema = 10;

constinit const CRuntimeClass AtCorrectReplacementText::s_runtimeClass =
    MakeRuntimeClass<AtCorrectReplacementText, CObject>("AtCorrectReplacementText",
                                                        c_atCorrectReplacementTextClassSchema | VERSIONABLE_SCHEMA);

namespace {

constexpr const WCHAR* c_typeKey = u"TextType";
constexpr const WCHAR* c_textKey = u"StringText";
constexpr const WCHAR* c_symbolKey = u"SymbolName";
constexpr const WCHAR* c_formattedChild = u"FormattedText";

CString FromAnsi(const char* text) {
    // Null has to be caught before strlen, which may not be given it.
    if (text == nullptr || *text == 0)
        return {};
    const int length = int(std::strlen(text));
    CString wide;
    // The first call has no buffer and only yields the number of wide units; the second fills a
    // buffer of that size. The length leaves out the terminating zero, so ReleaseBuffer is told
    // the count.
    const int units = Kernel::ForceMultiByteToWideChar(CP_ACP, text, length, nullptr, 0);
    Kernel::ForceMultiByteToWideChar(CP_ACP, text, length, wide.GetBufferSetLength(units), units);
    wide.ReleaseBuffer(units);
    return wide;
}

// Relies on the enumerators running from 0 to 3 without gaps. A type added after
// FormattedNormalText would be refused on reading until this bound moves.
bool IsTextType(LONG value) {
    return value >= AtCorrectReplacementText::None && value <= AtCorrectReplacementText::FormattedNormalText;
}

} // namespace

AtCorrectReplacementText::AtCorrectReplacementText(const char* text) : m_text(FromAnsi(text)) {}

AtCorrectReplacementText::AtCorrectReplacementText(const CString& text) : m_text(text) {}

// The type is FormattedText even when the selection is null or has no position; both contents are
// then empty.
AtCorrectReplacementText::AtCorrectReplacementText(const CSelection* selection)
    : m_type(FormattedText), m_text(TextOf(selection)), m_formatted(selection) {}

AtCorrectReplacementText::~AtCorrectReplacementText() = default;

CString AtCorrectReplacementText::TextOf(const CSelection* selection) {
    if (selection == nullptr || !selection->HasPosition())
        return {};
    // The range is the one AtFormattedText exports from a selection, so the text and the bytes
    // describe the same glyphs.
    return CVGlyphToCString().VisitRange(selection->gbegin(), selection->gend_smart());
}

void AtCorrectReplacementText::SetText(const CString& text, bool normal) {
    // With normal false an untyped replacement becomes FormattedNormalText, while one that is
    // already NormalText stays so.
    if (m_type == None)
        m_type = normal ? NormalText : FormattedNormalText;
    m_text = text;
}

void AtCorrectReplacementText::SetText(const AtFormattedText& formatted) {
    if (m_type == None)
        m_type = FormattedText;
    // The plain text is not derived from the bytes here; whatever m_text held remains.
    m_formatted = formatted;
}

void AtCorrectReplacementText::SetText(const CSelection* selection) {
    if (m_type == None)
        m_type = FormattedText;
    // The assignment copies the exported block, and the temporary frees its own.
    m_formatted = AtFormattedText(selection);
    m_text = TextOf(selection);
}

void AtCorrectReplacementText::AttachToFormatted(ULONG size, BYTE* buffer) {
    // Unlike the setters, this overwrites a type that is already set. The plain text is kept.
    m_type = FormattedText;
    m_formatted.Attach(size, buffer);
}

void AtCorrectReplacementText::Serialize(CArchive& ar) {
    ZKFF::SerializeSchema(ar, c_schema, c_schema);
    if (ar.IsStoring()) {
        ar << LONG(m_type) << m_text << m_symbolName;
    } else {
        // The value is read into a plain integer and checked before the cast, so 4 or -1 throws
        // while m_type and the texts still hold their former values.
        LONG type = 0;
        ar >> type;
        if (!IsTextType(type))
            AfxThrowArchiveException(CArchiveException::genericException,
                                     ar.GetFile() != nullptr ? ar.GetFile()->GetFilePath() : CString());
        m_type = TextType(type);
        ar >> m_text >> m_symbolName;
    }
    m_formatted.Serialize(ar);
}

bool AtCorrectReplacementText::GetProperties(IClassProperty* node) const {
    // The default given here must stay the one SetProperties assumes for an absent key, or a
    // NormalText replacement would come back with another type.
    WriteEnumProperty(node, c_typeKey, m_type, NormalText);
    WriteStringProperty(node, c_textKey, m_text);
    WriteStringProperty(node, c_symbolKey, m_symbolName);
    if (m_formatted.GetSize() > 0)
        m_formatted.GetProperties(node->AddChild(c_formattedChild));
    return true;
}

bool AtCorrectReplacementText::SetProperties(IClassProperty* node) {
    CString typeName;
    if (!ReadStringProperty(node, c_typeKey, typeName))
        m_type = NormalText;
    else
        Kernel::GetEnumFromName(typeName, m_type);
    ReadStringPropertyOrDefault(node, c_textKey, m_text);
    ReadStringPropertyOrDefault(node, c_symbolKey, m_symbolName);
    // A missing child must clear the bytes explicitly, or those from before the call would
    // survive. With a child present, AtFormattedText::SetProperties empties itself before it
    // reads.
    IClassProperty* formatted = node->GetChild(c_formattedChild);
    if (formatted == nullptr || !m_formatted.SetProperties(formatted))
        m_formatted.Empty();
    return true;
}

} // namespace Vantri

// Each name stands at the index of its enumerator, so names[2] belongs to FormattedText. Stored
// "TextType" values are matched against these spellings, so changing one stops older trees from
// being recognised.
const Platform::CString* Kernel::EnumTraits<Vantri::AtCorrectReplacementText::TextType>::Names() {
    static const Platform::CString names[] = {u"None", u"NormalText", u"FormattedText", u"FormattedNormalText", u""};
    return names;
}
