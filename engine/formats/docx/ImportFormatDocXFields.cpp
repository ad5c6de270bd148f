// The field reader of CImportFormatDocX: field characters and instructions, hyperlinks and
// bookmarks.
//
// Open fields are kept as a stack. Text between a field's begin and its separator is that
// field's instruction and never reaches the text; a result reaches the sink, unless an enclosing
// field is still reading its instruction, of which the result is then a part. An instruction is
// acted on only where its result reaches the sink, and a field ends only itself.
#include "formats/docx/ImportFormatDocX.h"

#include "attributes/GlyphAttsDelta.h"
#include "attributes/HyperLinkAtt.h"
#include "model/GlyphSink.h"
#include "model/glyphs/GlyphAnchor.h"
#include "model/glyphs/GlyphIndex.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantri {

namespace {

bool IsBlank(WCHAR c) { return c <= 0x20 || c == 0xA0; }

bool IsAsciiLetter(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool BeginsWith(const CString& text, std::u16string_view prefix) {
    return text.GetLength() >= int(prefix.size()) &&
           text.Left(int(prefix.size())).CompareNoCase(CString(prefix)) == 0;
}

// A scheme is two characters or more before the colon, so that a drive letter stays a path.
bool HasScheme(const CString& target) {
    const int colon = target.Find(u':');
    if (colon < 2 || !IsAsciiLetter(target[0]))
        return false;
    for (int i = 1; i < colon; ++i) {
        const WCHAR c = target[i];
        if (!IsAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// The link to a target outside the text. A path without a scheme is a file; a target of another
// scheme gets the kind given (None: no link and no string).
Kernel::CPtr<CHyperLinkAtt> LinkTo(const CString& target, GlyphHyperLink::Type otherScheme) {
    Kernel::CPtr<CHyperLinkAtt> link(new CHyperLinkAtt(GlyphHyperLink::None));
    if (target.IsEmpty())
        return link;
    static constexpr std::u16string_view c_webSchemes[] = {u"http://", u"https://", u"ftp://"};
    static constexpr std::u16string_view c_fileScheme = u"file:///";
    GlyphHyperLink::Type type = otherScheme;
    CString text = target;
    if (std::any_of(std::begin(c_webSchemes), std::end(c_webSchemes),
                    [&](std::u16string_view scheme) { return BeginsWith(target, scheme); })) {
        type = GlyphHyperLink::Url;
    } else if (BeginsWith(target, u"mailto:")) {
        type = GlyphHyperLink::Mail;
    } else if (BeginsWith(target, c_fileScheme)) {
        type = GlyphHyperLink::File;
        text = target.Mid(int(c_fileScheme.size()));
    } else if (!HasScheme(target)) {
        type = GlyphHyperLink::File;
    }
    if (type != GlyphHyperLink::None) {
        link->SetString(text);
        link->SetType(type);
    }
    return link;
}

Kernel::CPtr<CHyperLinkAtt> LinkToAnchor(const CString& name) {
    Kernel::CPtr<CHyperLinkAtt> link(new CHyperLinkAtt(GlyphHyperLink::None));
    link->SetType(GlyphHyperLink::Anchor);
    link->SetAnchor(0, name);
    return link;
}

Kernel::CPtr<CGlyphAttsDelta> HyperLinkDelta(const CAtt* link) {
    Kernel::CPtr<CGlyphAttsDelta> delta(CGlyphAttsDelta::Make());
    delta->Add(GlyphAtt::HyperLink, link);
    return delta;
}

// The pieces of an instruction, one at a time: a switch ("\l" gives "l"), a quoted text (where a
// backslash escapes a quote or a backslash, as paths are written) or a bare word.
class CInstructionReader {
public:
    struct CToken {
        enum Kind { End, Switch, Text } kind = End;
        CString text;
    };

    explicit CInstructionReader(const CString& instruction) : m_text(instruction.view()) {}

    CToken Next() {
        while (m_at < m_text.size() && IsBlank(m_text[m_at]))
            ++m_at;
        CToken token;
        if (m_at == m_text.size())
            return token;
        if (m_text[m_at] == u'\\') {
            token.kind = CToken::Switch;
            if (++m_at < m_text.size())
                token.text = CString(m_text[m_at++]);
            return token;
        }
        token.kind = CToken::Text;
        if (m_text[m_at] == u'"') {
            // An unclosed quote runs to the end.
            for (++m_at; m_at < m_text.size() && m_text[m_at] != u'"'; ++m_at) {
                if (m_text[m_at] == u'\\' && m_at + 1 < m_text.size() &&
                    (m_text[m_at + 1] == u'"' || m_text[m_at + 1] == u'\\'))
                    ++m_at;
                token.text += m_text[m_at];
            }
            if (m_at < m_text.size())
                ++m_at;
            return token;
        }
        const std::size_t start = m_at;
        while (m_at < m_text.size() && !IsBlank(m_text[m_at]) && m_text[m_at] != u'"')
            ++m_at;
        token.text = CString(m_text.substr(start, m_at - start));
        return token;
    }

    bool NextIsText() {
        const std::size_t at = m_at;
        const bool text = Next().kind == CToken::Text;
        m_at = at;
        return text;
    }

private:
    std::u16string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

// ---- field characters ---------------------------------------------------------------------------

void CImportFormatDocX::ReadFieldChar(IClassProperty* fldChar) {
    CString type;
    fldChar->GetAttribute(type, u"w:fldCharType");
    if (type == u"begin")
        BeginField();
    else if (type == u"separate")
        SeparateField();
    else if (type == u"end")
        EndField();
}

void CImportFormatDocX::BeginField() {
    // The import starts with no field open, whatever an earlier one left.
    if (!m_fieldBeingRead) {
        m_fields.clear();
        m_untrackedFields = 0;
    }
    ProcessField();
    if (m_untrackedFields == 0 && m_fields.size() < m_limits.fieldNesting)
        m_fields.emplace_back();
    else
        ++m_untrackedFields;
    m_fieldBeingRead = true;
}

void CImportFormatDocX::SeparateField() {
    ProcessField();
    if (!m_fieldBeingRead || m_untrackedFields > 0 || m_fields.back().inResult)
        return;
    CloseInstruction();
}

void CImportFormatDocX::EndField() {
    ProcessField();
    if (!m_fieldBeingRead)
        return;
    if (m_untrackedFields > 0) {
        --m_untrackedFields;
        return;
    }
    // A field without a separator has only an instruction.
    if (!m_fields.back().inResult)
        CloseInstruction();
    const bool linked = m_fields.back().link != nullptr;
    m_fields.pop_back();
    m_fieldBeingRead = !m_fields.empty();
    if (linked)
        EndFieldLink();
}

void CImportFormatDocX::CloseInstruction() {
    CFieldState& field = m_fields.back();
    field.inResult = true;
    const CString instruction = std::exchange(field.instruction, CString());
    if (FieldInstructionBeingRead() != nullptr)
        return;
    const CString keyword = ParseFieldArguments(instruction, u"").keyword;
    if (keyword.CompareNoCase(u"HYPERLINK") == 0)
        ProcessHyperlinkTag(instruction);
    else if (keyword.CompareNoCase(u"PAGEREF") == 0)
        ProcessPageRefTag(instruction);
    else if (keyword.CompareNoCase(u"XE") == 0)
        ProcessXeTag(instruction);
}

void CImportFormatDocX::EndFieldLink() {
    for (auto field = m_fields.rbegin(); field != m_fields.rend(); ++field) {
        if (field->link) {
            m_hyperlinkDelta = field->link;
            ApplyToSink(m_hyperlinkDelta.get());
            return;
        }
    }
    if (m_fieldEndDelta)
        ApplyToSink(m_fieldEndDelta.get());
    m_fieldEndDelta = nullptr;
    m_hyperlinkDelta = nullptr;
}

// ---- the text of fields -------------------------------------------------------------------------

CImportFormatDocX::CFieldState* CImportFormatDocX::FieldInstructionBeingRead() {
    for (auto field = m_fields.rbegin(); field != m_fields.rend(); ++field) {
        if (!field->inResult)
            return &*field;
    }
    return nullptr;
}

void CImportFormatDocX::AppendFieldText(const CString& text) {
    // Too deep to tell an instruction from a result.
    if (m_untrackedFields > 0)
        return;
    if (const CFieldState* field = FieldInstructionBeingRead()) {
        const int room = m_limits.fieldInstruction - field->instruction.GetLength() - m_fieldInstruction.GetLength();
        if (room > 0)
            m_fieldInstruction += text.GetLength() <= room ? text : text.Left(room);
        return;
    }
    // A result goes on at once, in its place among the run's breaks and tabs.
    struct CReading {
        bool& flag;
        ~CReading() { flag = true; }
    } const reading{m_fieldBeingRead};
    m_fieldBeingRead = false;
    AddText(text);
}

void CImportFormatDocX::ProcessField() {
    if (m_fieldInstruction.IsEmpty())
        return;
    const CString text = std::exchange(m_fieldInstruction, CString());
    if (CFieldState* field = FieldInstructionBeingRead())
        field->instruction += text;
}

// ---- instructions -------------------------------------------------------------------------------

CImportFormatDocX::CFieldArguments CImportFormatDocX::ParseFieldArguments(const CString& instruction,
                                                                          const WCHAR* switchesWithArgument) {
    using CToken = CInstructionReader::CToken;
    const std::u16string_view withArgument(switchesWithArgument != nullptr ? switchesWithArgument : u"");
    CFieldArguments arguments;
    CInstructionReader reader(instruction);
    CToken token = reader.Next();
    if (token.kind != CToken::Text)
        return arguments;
    arguments.keyword = token.text;
    bool hasFirst = false;
    for (token = reader.Next(); token.kind != CToken::End; token = reader.Next()) {
        if (token.kind == CToken::Text) {
            if (!std::exchange(hasFirst, true))
                arguments.first = token.text;
            continue;
        }
        if (token.text.IsEmpty())
            continue;
        const WCHAR name = token.text[0];
        const bool takesArgument = std::u16string_view(u"*#@").find(name) != std::u16string_view::npos ||
                                   withArgument.find(name) != std::u16string_view::npos;
        if (!takesArgument || !reader.NextIsText())
            continue;
        const CString argument = reader.Next().text;
        if (name == u'l')
            arguments.location = argument;
    }
    return arguments;
}

void CImportFormatDocX::ProcessHyperlinkTag(const CString& instruction) {
    // Location, screen tip and target frame take arguments.
    const CFieldArguments arguments = ParseFieldArguments(instruction, u"lot");
    Kernel::CPtr<CHyperLinkAtt> link;
    if (!arguments.location.IsEmpty())
        link = LinkToAnchor(arguments.location);
    else if (!arguments.first.IsEmpty())
        link = LinkTo(arguments.first, GlyphHyperLink::File);
    else
        return;
    m_hyperlinkDelta = HyperLinkDelta(link.get());
    ApplyToSink(m_hyperlinkDelta.get());
    if (!m_fieldEndDelta)
        m_fieldEndDelta = HyperLinkDelta(CHyperLinkAtt::GetDefault().get());
    if (!m_fields.empty())
        m_fields.back().link = m_hyperlinkDelta;
}

void CImportFormatDocX::ProcessPageRefTag(const CString& instruction) {
    const CString name = ParseFieldArguments(instruction, u"").first;
    if (name.IsEmpty())
        return;
    const Kernel::CPtr<CGlyph> anchor(new CGlyphAnchor(name));
    m_sink->Add(anchor.get());
}

void CImportFormatDocX::ProcessXeTag(const CString& instruction) {
    // Entry type, range, text and reading take arguments.
    const CString entry = ParseFieldArguments(instruction, u"frty").first;
    if (entry.IsEmpty())
        return;
    const int colon = entry.Find(u':');
    const CString mainEntry = colon >= 0 ? entry.Left(colon) : entry;
    const CString subEntry = colon >= 0 ? entry.Mid(colon + 1) : CString();
    const Kernel::CPtr<CGlyph> index(new CGlyphIndex(mainEntry, subEntry, u"", false, false));
    m_sink->Add(index.get());
}

// ---- hyperlinks and bookmarks -------------------------------------------------------------------

void CImportFormatDocX::ReadHyperlink(IClassProperty* hyperlink) {
    CString anchor;
    CString id;
    hyperlink->GetAttribute(anchor, u"w:anchor");
    hyperlink->GetAttribute(id, u"r:id");
    const bool linked = !anchor.IsEmpty() || !id.IsEmpty();
    if (linked) {
        // A target of a scheme the engine does not know makes no link.
        const Kernel::CPtr<CHyperLinkAtt> link =
            !anchor.IsEmpty() ? LinkToAnchor(anchor) : LinkTo(GetRelationshipTarget(id), GlyphHyperLink::None);
        ApplyToSink(HyperLinkDelta(link.get()).get());
    }
    DocX::ForEachChild(hyperlink, u"w:r", [&](IClassProperty* run) { ReadRun(run); });
    if (linked)
        ApplyToSink(HyperLinkDelta(CHyperLinkAtt::GetDefault().get()).get());
}

void CImportFormatDocX::ReadBookmarkStart(IClassProperty* bookmark) {
    CString name;
    bookmark->GetAttribute(name, u"w:name");
    // An anchor without a name is nothing a link can reach.
    if (name.IsEmpty())
        return;
    const Kernel::CPtr<CGlyph> anchor(new CGlyphAnchor(name));
    m_sink->Add(anchor.get());
}

} // namespace Vantri
