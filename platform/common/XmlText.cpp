/*
 * Converts property trees to XML text and back, with pugixml doing the markup. Writing walks the
 * tree with an explicit stack, builds a pugixml document and serializes it; characters that need a
 * numeric reference travel through as marks that are replaced in the final text. Reading is in two
 * steps: Parse loads the text and runs a walker that checks everything and builds nothing, then
 * Fill runs the same walker with a sink that builds the tree. Limits and malformed content are
 * thus met before a tree is touched.
 */
#include "common/XmlText.h"

#include "kernel/Variant.h"
#include "win/Scan.h"

#include <pugixml.hpp>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Platform {

namespace {

// Marks, in the UTF-8 handed to pugixml, a unit to be written as a character reference: the
// byte never occurs in UTF-8, so the serialized document holds it only where we put it. Four
// hexadecimal digits of the unit follow it.
constexpr char c_referenceMark = '\xFE';
// Four digits suffice because the units that get marked lie at or below 0xFFFF.
constexpr int c_markDigits = 4;
// "&#x" + six digits + ";" is enough for any code point; leading zeros may make it longer.
constexpr std::size_t c_maxReferenceLength = 32;

// Both ends belong to the range.
struct Range {
    char32_t first;
    char32_t last;
};

constexpr Range c_nameStartChars[] = {
    {':', ':'},         {'A', 'Z'},         {'_', '_'},         {'a', 'z'},         {0xC0, 0xD6},
    {0xD8, 0xF6},       {0xF8, 0x2FF},      {0x370, 0x37D},     {0x37F, 0x1FFF},    {0x200C, 0x200D},
    {0x2070, 0x218F},   {0x2C00, 0x2FEF},   {0x3001, 0xD7FF},   {0xF900, 0xFDCF},   {0xFDF0, 0xFFFD},
    {0x10000, 0xEFFFF},
};
constexpr Range c_nameMoreChars[] = {
    {'-', '-'}, {'.', '.'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
};

struct Entity {
    std::string_view name;
    char16_t unit;
};

// Document type declarations are refused, so a document has no way to declare further entities.
constexpr Entity c_predefinedEntities[] = {
    {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''},
};

// A linear scan; the tables are short and need no order.
template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t c) {
    for (const Range& range : ranges) {
        if (c >= range.first && c <= range.last)
            return true;
    }
    return false;
}

// Joins surrogate pairs before the lookup, because one of the ranges lies above 0xFFFF. The second
// table counts only after the first character: "a1" passes and "1a" fails.
bool IsXmlName(std::u16string_view name) {
    if (name.empty())
        return false;
    bool first = true;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = name[i];
        if (U16_IS_LEAD(c) && i + 1 < name.size() && U16_IS_TRAIL(name[i + 1])) {
            c = U16_GET_SUPPLEMENTARY(c, name[i + 1]);
            i += 2;
        } else {
            ++i;
            // Whatever surrogate arrives here has no partner, and no name may hold one.
            if (U16_IS_SURROGATE(c))
                return false;
        }
        if (!InRanges(c_nameStartChars, c) && (first || !InRanges(c_nameMoreChars, c)))
            return false;
        first = false;
    }
    return true;
}

// Units that XML 1.0 cannot carry as characters, and the carriage return, which its line-end
// handling would turn into a line feed.
bool NeedsReference(char32_t c) {
    // Encode joins valid pairs before asking, so a surrogate seen here stands alone.
    return (c < 0x20 && c != u'\t' && c != u'\n') || U16_IS_SURROGATE(c) || c == 0xFFFE || c == 0xFFFF;
}

// The ICU macro checks neither the code point nor the room. The buffer holds the longest sequence,
// and callers must not pass a surrogate or a value above 0x10FFFF.
void AppendUtf8(char32_t c, std::string& out) {
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, std::size_t(length));
}

// How characters that XML 1.0 forbids are written.
enum class Forbidden {
    AsReference,    // a reference our reader takes back
    AsReplacement,  // U+FFFD, so that any XML reader accepts the document (the carriage return
                    // stays a reference: XML allows it)
};

// Writes the mark and the unit's digits from the highest down: 0x1F becomes the mark followed by
// "001F".
void AppendMarked(char32_t unit, std::string& out) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += c_referenceMark;
    for (int shift = 4 * (c_markDigits - 1); shift >= 0; shift -= 4)
        out += digits[(unit >> shift) & 0xF];
}

// Produces the UTF-8 that pugixml receives. Markup characters such as '&' and '<' stay plain
// because pugixml escapes them on saving; a reference written here would have its '&' escaped as
// well, hence the marks. A zero unit becomes a mark or U+FFFD, so the result holds no zero byte
// and can be passed on as a C string.
std::string Encode(std::u16string_view text, Forbidden forbidden) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = text[i];
        // Printable ASCII, most of any text, is its own UTF-8.
        if (c >= 0x20 && c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // A valid pair becomes one four-byte sequence; encoding its halves separately would give
        // malformed UTF-8.
        if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
            AppendUtf8(U16_GET_SUPPLEMENTARY(c, text[i + 1]), out);
            i += 2;
            continue;
        }
        ++i;
        if (!NeedsReference(c))
            AppendUtf8(c, out);
        else if (forbidden == Forbidden::AsReplacement && c != u'\r')
            AppendUtf8(0xFFFD, out);
        else
            AppendMarked(c, out);
    }
    return out;
}

// Turns every mark into "&#xH;" with the unit's digits, leading zeros left out.
void ReplaceMarks(std::string& xml) {
    // Most texts hold no mark and are spared the copy.
    if (xml.find(c_referenceMark) == std::string::npos)
        return;
    std::string out;
    out.reserve(xml.size() + xml.size() / 8);
    for (std::size_t i = 0; i < xml.size(); ++i) {
        // The second test makes sure that four digits follow within the string before they are
        // read.
        if (xml[i] != c_referenceMark || i + c_markDigits >= xml.size()) {
            out += xml[i];
            continue;
        }
        std::string_view digits(xml.data() + i + 1, c_markDigits);
        // Stops at the last digit, so that "000D" gives "&#xD;" and "0000" still gives "&#x0;".
        while (digits.size() > 1 && digits.front() == '0')
            digits.remove_prefix(1);
        out += "&#x";
        out += digits;
        out += ';';
        i += c_markDigits;
    }
    xml = std::move(out);
}

// Collects the pieces pugixml delivers during save. It holds a reference, so the target string
// must outlive it.
struct StringWriter : pugi::xml_writer {
    explicit StringWriter(std::string& target) : out(target) {}
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
    std::string& out;
};

bool WriteFailure(CString& error, const CString& text) {
    error = text;
    return false;
}

// Writes the node's values as attributes, in index order. A slot that GetValueAt cannot deliver is
// skipped; a bad name ends the whole write.
bool WriteValues(IClassProperty* node, pugi::xml_node element, Forbidden forbidden, CString& error) {
    for (int i = 0; i < node->GetValueCount(); ++i) {
        CString name;
        CVariant value;
        if (!node->GetValueAt(i, name, value))
            continue;
        // pugixml writes names as they are given, so an unchecked one could break the markup.
        if (!IsXmlName(name.view()))
            return WriteFailure(error, u"XML: the value name \"" + name + u"\" is not an XML name");
        element.append_attribute(name.ToUtf8().c_str()).set_value(Encode(value.ToText().view(), forbidden).c_str());
    }
    return true;
}

bool AppendElement(IClassProperty* node, pugi::xml_node parent, pugi::xml_node& element, Forbidden forbidden,
                   CString& error) {
    const CString name = node->GetName();
    if (!IsXmlName(name.view()))
        return WriteFailure(error, u"XML: the node name \"" + name + u"\" is not an XML name");
    element = parent.append_child(name.ToUtf8().c_str());
    return WriteValues(node, element, forbidden, error);
}

// The root is named "html" whatever the node is called. The namespace is added only when the node
// has no xmlns value of its own, since the attribute would otherwise appear twice.
bool AppendXhtmlRoot(IClassProperty* node, pugi::xml_document& document, pugi::xml_node& element, CString& error) {
    element = document.append_child("html");
    if (!node->HasValue(u"xmlns"))
        element.append_attribute("xmlns").set_value("http://www.w3.org/1999/xhtml");
    return WriteValues(node, element, Forbidden::AsReplacement, error);
}

// One open element of the tree being written. The children are listed once on entry, and next
// remembers where to go on after a child's subtree is done.
struct WriteFrame {
    pugi::xml_node element;
    std::vector<IClassProperty*> children;
    std::size_t next = 0;
    bool afterText = false;  // the last child written was non-empty character data
};

// Empty text is an empty CDATA section; text right after text is kept apart by an empty comment.
void AppendText(WriteFrame& frame, const CString& text, Forbidden forbidden) {
    // An empty character data node would leave no trace in the output and be lost on reading. The
    // CDATA section also separates its neighbours, so the text after it needs no comment.
    if (text.IsEmpty()) {
        frame.element.append_child(pugi::node_cdata);
        frame.afterText = false;
        return;
    }
    // Without a separator the texts "a" and "b" would read back as the single text "ab". Written
    // as "a<!---->b" they stay two, as the reader skips the comment.
    if (frame.afterText)
        frame.element.append_child(pugi::node_comment);
    frame.element.append_child(pugi::node_pcdata).set_value(Encode(text.view(), forbidden).c_str());
    frame.afterText = true;
}

// ---- reading ----

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// Splits a code point above 0xFFFF into its surrogate pair; others are a single unit.
void AppendCodePoint(char32_t c, std::u16string& out) {
    if (c <= 0xFFFF) {
        out += char16_t(c);  // a surrogate named by a reference stays a lone unit
    } else {
        out += char16_t(U16_LEAD(c));
        out += char16_t(U16_TRAIL(c));
    }
}

// The reference's body between '&' and ';', decoded; false when it is not one we accept.
bool DecodeReference(std::string_view body, std::u16string& out) {
    // "#x41" and "#65" both give 'A'. Only a lower-case 'x' selects hexadecimal; with 'X' the
    // letter is taken as a decimal digit and refused.
    if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x';
        std::string_view digits = body.substr(hex ? 2 : 1);
        // Refuses "#" and "#x" without digits, which would otherwise pass as the value 0.
        if (digits.empty())
            return false;
        char32_t value = 0;
        for (const char d : digits) {
            const int digit = hex ? HexDigitValue(char32_t(static_cast<unsigned char>(d))) : (d >= '0' && d <= '9' ? d - '0' : -1);
            if (digit < 0)
                return false;
            value = value * (hex ? 16 : 10) + char32_t(digit);
            // Tested after each digit, so the value is at most 0x10FFFF before the next
            // multiplication and cannot overflow 32 bits, however many digits follow.
            if (value > 0x10FFFF)
                return false;
        }
        AppendCodePoint(value, out);
        return true;
    }
    for (const Entity& entity : c_predefinedEntities) {
        if (entity.name == body) {
            out += entity.unit;
            return true;
        }
    }
    return false;
}

// UTF-8 to UTF-16, strictly, appended to out; with references, also decodes them.
bool DecodeTo(std::string_view in, bool references, std::u16string& out, CString& error) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(in.data());
    const auto length = int32_t(in.size());
    for (int32_t i = 0; i < length;) {
        // A stretch of ASCII, most of any text, is its own UTF-16.
        int32_t ascii = i;
        // Stops at '&' even when references are not wanted; such an '&' then passes through the
        // general decoding below as an ordinary character.
        while (ascii < length && bytes[ascii] < 0x80 && bytes[ascii] != '&')
            ++ascii;
        if (ascii != i) {
            out.append(bytes + i, bytes + ascii);
            i = ascii;
            continue;
        }
        if (references && in[std::size_t(i)] == '&') {
            const std::size_t end = in.find(';', std::size_t(i) + 1);
            // The distance limit refuses a stray '&' whose next ';' lies far away in the text.
            if (end == std::string_view::npos || end - std::size_t(i) > c_maxReferenceLength ||
                !DecodeReference(in.substr(std::size_t(i) + 1, end - std::size_t(i) - 1), out)) {
                error = u"XML: an undeclared entity or a malformed reference: " +
                        CString::FromUtf8(in.substr(std::size_t(i), std::min<std::size_t>(16, in.size() - std::size_t(i))));
                return false;
            }
            i = int32_t(end + 1);
            continue;
        }
        UChar32 c = 0;
        // Moves i past the sequence and yields a negative value for ill-formed input, including
        // encoded surrogates.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            error = u"XML: malformed UTF-8";
            return false;
        }
        AppendCodePoint(char32_t(c), out);
    }
    return true;
}

// The result is assigned only after the whole input has decoded; on failure it keeps its old
// content.
bool Decode(std::string_view in, bool references, CString& result, CString& error) {
    std::u16string out;
    out.reserve(in.size());
    if (!DecodeTo(in, references, out, error))
        return false;
    result = CString(std::move(out));
    return true;
}

// Checks a document without building anything.
struct CheckSink {
    using Handle = int;
    // Only whether the text decodes matters: it is decoded into scratch room.
    static constexpr bool c_checkOnly = true;
    // Handles mean nothing in this pass; 0 stands for every node.
    Handle Child(Handle, const CString&) { return 0; }
    void Value(Handle, const CString&, const CString&) {}
    void Text(Handle, const CString&) {}
};

// Builds the real tree. Attribute values arrive as text and are written as such, whatever type
// they had when the tree was saved.
struct TreeSink {
    using Handle = IClassProperty*;
    static constexpr bool c_checkOnly = false;
    Handle Child(Handle parent, const CString& name) { return parent->AddChild(name); }
    void Value(Handle node, const CString& name, const CString& value) { node->WriteValue(name, CVariant(value)); }
    void Text(Handle node, const CString& text) { node->AddText(text); }
};

// Walks an element depth first and reports names, values and texts to the sink. Nesting is kept in
// a vector instead of the call stack, so deep documents cannot exhaust it. Checking and building
// share this code, so both apply the same limits and skip the same nodes.
template <class Sink>
class Walker {
public:
    using Handle = typename Sink::Handle;

    Walker(const ZKXmlReadOptions& options, CString& error) : m_options(options), m_error(error) {}

    // With AsChild the root becomes a new child of the target; with IntoNode its attributes and
    // content go to the target, and the root itself is neither named nor counted.
    bool Run(pugi::xml_node root, Handle target, ZKXmlPlacement placement) {
        Handle handle = target;
        if (placement == ZKXmlPlacement::AsChild && !OpenChild(target, root, handle))
            return false;
        if (!Enter(root, handle, false))
            return false;
        while (!m_frames.empty()) {
            Frame& frame = m_frames.back();
            const pugi::xml_node node = frame.next;
            if (!node) {
                m_frames.pop_back();
                continue;
            }
            // The frame is moved on before the visit because Visit may push a frame and reallocate
            // the vector, which would leave this reference dangling. For the same reason handle
            // and preserve are passed by value.
            frame.next = node.next_sibling();
            if (!Visit(node, frame.handle, frame.preserve))
                return false;
        }
        return true;
    }

    std::size_t GetItemCount() const { return m_items; }

private:
    struct Frame {
        pugi::xml_node next;
        Handle handle;
        bool preserve;
    };

    // When checking, into stays empty and the text goes to a scratch string whose room is reused;
    // when building, into receives the decoded text.
    bool DecodeFor(std::string_view raw, bool references, CString& into) {
        if constexpr (Sink::c_checkOnly) {
            // ASCII without references, most of any document, always decodes.
            if (std::all_of(raw.begin(), raw.end(), [&](char c) { return (c & 0x80) == 0 && (!references || c != '&'); }))
                return true;
            m_scratch.clear();
            return DecodeTo(raw, references, m_scratch, m_error);
        } else {
            return Decode(raw, references, into, m_error);
        }
    }

    bool Fail(const CString& text) {
        m_error = text;
        return false;
    }

    bool Count() {
        // Counts elements, attributes and texts together. With maxItems 3 the third item passes
        // and the fourth fails.
        return ++m_items <= m_options.maxItems || Fail(u"XML: the document has too many nodes");
    }

    bool Visit(pugi::xml_node node, Handle handle, bool preserve) {
        switch (node.type()) {
        case pugi::node_pcdata: {
            const std::string_view raw = node.value();
            // Skipped before it is counted, so indentation does not use up the item limit. The
            // test sees the raw text, in which a space written as a reference is not blank and is
            // kept.
            if (!m_options.keepBlankText && !preserve && IsBlank(raw))
                return true;
            return AddText(handle, raw, true);
        }
        case pugi::node_cdata:
            // A CDATA section is taken literally: no references are decoded, and blank or empty
            // content is kept. This is how the writer's empty text returns.
            return AddText(handle, node.value(), false);
        case pugi::node_element: {
            // The stack holds the open ancestors, including the root. With maxDepth 2 a child of
            // the root is accepted and a grandchild refused.
            if (int(m_frames.size()) >= m_options.maxDepth)
                return Fail(u"XML: the document is nested too deeply");
            Handle child{};
            return OpenChild(handle, node, child) && Enter(node, child, preserve);
        }
        default:
            return true;  // comments and processing instructions carry nothing
        }
    }

    bool AddText(Handle handle, std::string_view raw, bool references) {
        CString text;
        if (!Count() || !DecodeFor(raw, references, text))
            return false;
        m_sink.Text(handle, text);
        return true;
    }

    bool OpenChild(Handle parent, pugi::xml_node element, Handle& child) {
        CString name;
        if (!Count() || !DecodeFor(element.name(), false, name))
            return false;
        child = m_sink.Child(parent, name);
        return true;
    }

    // Reports an element's attributes, then queues its children. The children are read later by
    // Run's loop, so a node has its values before its content.
    bool Enter(pugi::xml_node element, Handle handle, bool preserve) {
        // The set serves one element at a time. Its views point into the pugixml document, which
        // outlives the walk.
        m_names.clear();
        for (const pugi::xml_attribute attribute : element.attributes()) {
            const std::string_view rawName = attribute.name();
            // A repeated name would reach the sink as two values for one name, so the document is
            // refused instead.
            if (!m_names.insert(rawName).second)
                return Fail(u"XML: an attribute is repeated: " + CString::FromUtf8(rawName));
            CString name;
            CString value;
            if (!Count() || !DecodeFor(rawName, false, name) || !DecodeFor(attribute.value(), true, value))
                return false;
            if (rawName == "xml:space") {
                const std::string_view raw = attribute.value();
                // "preserve" switches blank text on for the subtree and "default" switches it off;
                // any other value leaves the inherited setting. The attribute is still stored as
                // an ordinary value.
                preserve = raw == "preserve" || (preserve && raw != "default");
            }
            m_sink.Value(handle, name, value);
        }
        m_frames.push_back(Frame{element.first_child(), handle, preserve});
        return true;
    }

    // Options and error are references, so both must outlive the walker.
    const ZKXmlReadOptions& m_options;
    CString& m_error;
    Sink m_sink;
    std::vector<Frame> m_frames;
    std::unordered_set<std::string_view> m_names;
    std::size_t m_items = 0;
    std::u16string m_scratch;
};

// Escape parsing is left out on purpose: references stay raw for DecodeReference, which refuses
// the unknown ones. Blank text is kept so that the walker can decide about it, and the doctype
// node is kept so that Parse can see and refuse it.
constexpr unsigned c_parseOptions = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol |
                                    pugi::parse_ws_pcdata | pugi::parse_doctype;

} // namespace

// The output is filled only after the whole tree has been converted, so a failure leaves it empty.
bool ZKWriteXmlText(IClassProperty* node, std::string& out, CString& error) {
    out.clear();
    if (node == nullptr)
        return WriteFailure(error, u"XML: no tree");
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");

    std::vector<WriteFrame> frames(1);
    const bool xhtml = node->GetMode() == c_xmlModeXhtml;
    // XHTML is meant for other readers, so forbidden characters are replaced there; the plain form
    // keeps them as references for this reader.
    const Forbidden forbidden = xhtml ? Forbidden::AsReplacement : Forbidden::AsReference;
    const bool rootWritten = xhtml ? AppendXhtmlRoot(node, document, frames[0].element, error)
                                   : AppendElement(node, document, frames[0].element, forbidden, error);
    if (!rootWritten)
        return false;
    node->GetChildren(frames[0].children);
    while (!frames.empty()) {
        WriteFrame& frame = frames.back();
        if (frame.next == frame.children.size()) {
            frames.pop_back();
            continue;
        }
        // The index advances before the push further down, which may reallocate the vector and end
        // this reference.
        IClassProperty* child = frame.children[frame.next++];
        CString text;
        // A text node is told apart by GetText answering true; it becomes character data and takes
        // no frame.
        if (child->GetText(text)) {
            AppendText(frame, text, forbidden);
            continue;
        }
        frame.afterText = false;
        // Counts levels as the reader does: the root's frame is the first, so an element needing
        // level c_xmlMaxDepth + 1 is refused.
        if (int(frames.size()) >= c_xmlMaxDepth)
            return WriteFailure(error, u"XML: the tree is nested too deeply");
        WriteFrame next;
        if (!AppendElement(child, frame.element, next.element, forbidden, error))
            return false;
        child->GetChildren(next.children);
        frames.push_back(std::move(next));
    }

    StringWriter writer(out);
    // Raw format adds no indentation, which would otherwise come back as text. The marks must
    // still be in place here and are replaced only after pugixml has done its escaping.
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    ReplaceMarks(out);
    return true;
}

ZKXmlDocument::ZKXmlDocument() = default;

ZKXmlDocument::~ZKXmlDocument() = default;

// Parsing happens in place: pugixml rewrites the text and the nodes may point into it. The caller
// must therefore keep the string alive and unchanged until the last Fill.
bool ZKXmlDocument::Parse(std::string& text, const ZKXmlReadOptions& options, CString& error) {
    // Cleared first, so that after a failed parse Fill finds no document and answers false.
    m_document.reset();
    m_items = 0;
    m_options = options;
    if (text.size() > options.maxBytes) {
        error = u"XML: the document is too large";
        return false;
    }
    // Held locally until the checks have passed; an early return discards it.
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed =
        document->load_buffer_inplace(text.data(), text.size(), c_parseOptions, pugi::encoding_auto);
    if (!parsed) {
        error.Format(u"XML: %s at offset %d", CString::FromUtf8(parsed.description()).GetString(),
                     int(parsed.offset));
        return false;
    }
    for (const pugi::xml_node child : document->children()) {
        if (child.type() == pugi::node_doctype) {
            error = u"XML: document type declarations are not accepted";
            return false;
        }
    }
    const pugi::xml_node root = document->document_element();
    if (!root) {
        error = u"XML: the document has no element";
        return false;
    }
    Walker<CheckSink> check(options, error);
    // AsChild also counts and decodes the root element, so passing here covers the IntoNode
    // placement, which needs one item less.
    if (!check.Run(root, 0, ZKXmlPlacement::AsChild))
        return false;
    m_items = check.GetItemCount();
    m_document = std::move(document);
    return true;
}

bool ZKXmlDocument::Fill(IClassProperty* node, ZKXmlPlacement placement) const {
    if (m_document == nullptr || node == nullptr)
        return false;
    CString error;
    // Repeats the walk that Parse has already passed, with the same options, so limits and
    // decoding do not fail halfway through a tree. The document is not used up; another call adds
    // the content again.
    Walker<TreeSink> build(m_options, error);
    return build.Run(m_document->document_element(), node, placement);
}

bool ZKReadXmlText(std::string& text, IClassProperty* node, ZKXmlPlacement placement, const ZKXmlReadOptions& options,
                   CString& error) {
    if (node == nullptr) {
        error = u"XML: no tree";
        return false;
    }
    ZKXmlDocument document;
    // The node is touched only after the text has been parsed and checked, so refused text leaves
    // it as it was. The caller's string is altered by the parsing either way.
    return document.Parse(text, options, error) && document.Fill(node, placement);
}

} // namespace Platform
