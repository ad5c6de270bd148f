/*
 * Reads one document into a root's flowing text and writes that text out again, choosing the
 * format on each way. On load, a given name picks the import format through FindByName, and
 * without one the importer judges by path and content; a clone of that format then feeds a glyph
 * sink on the text. On save, the name or else the path's extension picks the export format, except
 * that "xhtml" takes its own way through SaveXhtml. Both ways of saving write a ".part" file
 * beside the target and rename it once the writing has succeeded. Engine exceptions leave Load and
 * the export part of Save as CUserError with the path in front.
 */
#include "Document.h"

#include "Progress.h"
#include "attributes/GlyphAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/StyleSheet.h"
#include "base/Xml.h"
#include "formats/ExportFormat.h"
#include "formats/ExportFormatIClassProperty.h"
#include "formats/ExportFormatNative.h"
#include "formats/ExportFormatPlain.h"
#include "formats/ExportFormatXHTML.h"
#include "formats/Exporter.h"
#include "formats/rtf/ExportFormatRtf.h"
#include "formats/ImportFormat.h"
#include "formats/ImportFormatIClassProperty.h"
#include "formats/ImportFormatNative.h"
#include "formats/Importer.h"
#include "formats/XHTMLStyleSink.h"
#include "kernel/ClassProperty.h"
#include "layout/Column.h"
#include "layout/Layout.h"
#include "model/Factory.h"
#include "render/HostPicture.h"
#include "model/GlyphSink.h"
#include "win/Exception.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Host {

using namespace Vantri;

namespace {

// Folds case byte by byte. The lambda takes an unsigned char because std::tolower is undefined for
// negative values, which the bytes of non-ASCII UTF-8 would be where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Whether the list of extensions ("*.txt;*.text") holds the extension.
bool HasExtension(const CString& extensions, const std::string& extension) {
    // A hit counts only if it is bounded by the list's ends or by ';'. With "htm" and the list
    // "*.html;*.htm", the first hit ends at index 5, on 'l', so the search goes on from index 1
    // and accepts the second entry, which ends with the list.
    const std::string wanted = "*." + Lower(extension);
    const std::string list = Lower(extensions.ToUtf8());
    for (std::size_t at = list.find(wanted); at != std::string::npos; at = list.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        if ((at == 0 || list[at - 1] == ';') && (end == list.size() || list[end] == ';'))
            return true;
    }
    return false;
}

// Names the host gives the two forms that share "*.vqt" and one description.
struct Alias {
    // Kept in lower case, since AliasClass folds only the name it is given and not this one.
    const char* name;
    const CRuntimeClass* importer;
    const CRuntimeClass* exporter;
};
const Alias c_aliases[] = {
    {"native", &CImportFormatNative::s_runtimeClass, &CExportFormatNative::s_runtimeClass},
    {"tree", &CImportFormatIClassProperty::s_runtimeClass, &CExportFormatIClassProperty::s_runtimeClass},
};

// Null means that the name is no alias, and FindByName then goes by extensions and descriptions
// instead.
const CRuntimeClass* AliasClass(const std::string& name, bool import) {
    for (const Alias& alias : c_aliases)
        if (Lower(name) == alias.name)
            return import ? alias.importer : alias.exporter;
    return nullptr;
}

// An alias names its class; an extension names the first format registered with it (the
// registries list formats in order of preference); a word of a description must name one.
template <class Formats, class Describe>
auto FindByName(const Formats& formats, const std::string& name, bool import, Describe describe) {
    // Holds description matches alone; a match by alias or extension returns at once. The elements
    // are decayed copies of what the registry's iterator yields, so the result does not refer into
    // the loop.
    std::vector<std::decay_t<decltype(*formats.begin())>> found;
    const CRuntimeClass* aliased = AliasClass(name, import);
    for (const auto& format : formats) {
        if (!format->IsFile())
            continue;
        // With an alias, the class alone decides. If that class is not among the registered file
        // formats, nothing is collected and the name is reported as unknown, even if some
        // description contains it.
        if (aliased != nullptr ? format->GetRuntimeClass() == aliased
                               : HasExtension(describe(*format).first, name))
            return format;
        // Collected rather than returned, because a format later in the list may still match by
        // extension, and that match wins over any description.
        if (aliased == nullptr && Lower(describe(*format).second.ToUtf8()).find(Lower(name)) != std::string::npos)
            found.push_back(format);
    }
    if (found.empty())
        throw CUserError("no format is named \"" + name + "\"");
    // One description word may fit several formats; the choice is then left to the user instead of
    // falling to the first in the list.
    if (found.size() > 1)
        throw CUserError("more than one format is named \"" + name + "\"; name it by its description");
    return found.front();
}

// Gives the extension without its dot and with its case kept: "out/a.RTF" gives "RTF". Both "a"
// and "a." give an empty string, which Save refuses when no format was named.
std::string Extension(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension.empty() ? std::string() : extension.substr(1);
}

// Plain text and RTF are written from composed lines; the text is composed into one column as wide as the
// text of a letter-size page and tall enough for all of it.
constexpr double c_textWidthInches = 6.5;
// That is 536870912 units, a quarter of the range of a 32-bit int, so sums of a few such heights
// do not overflow.
constexpr int c_columnHeight = 1 << 29;

// A column is made only for a layout that has none, so a layout already divided into columns keeps
// them and its lines break at their widths. At 1440 units an inch the new column would be 9360
// units wide. The update comes last because it needs a column to compose into.
void ComposeInOneColumn(CRoot& root, CLayout& layout) {
    if (layout.client_size() == 0) {
        const Kernel::CPtr<CColumn> column = root.GetFactory()->NewColumn();
        column->SetFlowBox(CRect(0, 0, int(root.GetUnit().GetPerInch() * c_textWidthInches), c_columnHeight));
        layout.ClientAppend(column);
    }
    root.FullUpdate(false);
}

// Inline styles for the four kinds of difference a page shows: the face, the size and the colour
// of a span, the alignment of a paragraph. A span states all three of its own in full, since a span
// may stand inside another whose values it takes back.
class CInlineStyles final : public CXHTMLStyleSink {
public:
    // Keeps a bare pointer to the sheet's default paragraph attributes, so the sheet must outlive
    // this object. In SaveXhtml the root holds the sheet for the whole export.
    CInlineStyles(const CStyleSheet& sheet, const CUnit& unit)
        : m_paraDefaults(sheet.GetDefaultParaAtts()), m_perInch(unit.GetPerInch()) {}

    // Writes a style only where the alignment differs from the sheet's default; otherwise the out
    // parameters stay untouched. Missing attributes count as left-aligned. The value indexes
    // c_aligns directly, so the table must follow the order of the alignment values, and a value
    // outside it gives no style.
    void GetBlockStyle(CString& out, const CParaAtts* atts, const CGlyphAtts*, bool& isStyle, int) override {
        static const char* const c_aligns[] = {"left", "center", "right", "justify", "justify"};
        const int align = atts != nullptr ? atts->Get(ParaInt::AlignType) : Align::Left;
        if (m_paraDefaults == nullptr || align == m_paraDefaults->Get(ParaInt::AlignType) || align < 0 ||
            align >= int(std::size(c_aligns)))
            return;
        out = CString::FromUtf8(std::string("text-align: ") + c_aligns[align]);
        isStyle = true;
    }

    void GetSpanStyle(CString& out, const CParaAtts*, const CGlyphAtts* atts, bool& isStyle) override {
        if (atts == nullptr)
            return;
        std::string style;
        auto add = [&style](const std::string& declaration) { style += (style.empty() ? "" : "; ") + declaration; };
        if (const CString& face = atts->Get(GlyphString::FontFace); !face.IsEmpty())
            add("font-family: \"" + CssString(face.ToUtf8()) + "\"");
        // Heights are in the document's units and CSS gets points: at 1440 units an inch, 240
        // gives 240 * 72 / 1440 = "12pt" and 210 gives "10.5pt". The format keeps four significant
        // digits. A height or a unit of zero or less leaves the size out.
        if (const int height = atts->Get(GlyphInt::Height); height > 0 && m_perInch > 0) {
            char points[32];
            std::snprintf(points, sizeof points, "%.4gpt", height * 72.0 / m_perInch);
            add(std::string("font-size: ") + points);
        }
        // No colour of its own is the page's text colour.
        char rgb[8] = "initial";
        // A COLORREF holds red in its lowest byte, so the bytes are written from the lowest up:
        // 0x000000FF becomes "#ff0000". The buffer of 8 just fits '#' with six digits, or
        // "initial", and the closing null.
        if (const COLORREF colour = atts->GetForeColorValue(); colour != c_noColour)
            std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        add(std::string("color: ") + rgb);
        out = CString::FromUtf8(style);
        isStyle = true;
    }

    bool IsExcludedStyle(const CString&) override { return false; }
    bool GetAnchorName(const CString&, CParagraph*, CString&) override { return false; }

private:
    static constexpr COLORREF c_noColour = 0xFFFFFFFF;

    // A face name inside a double-quoted CSS string.
    static std::string CssString(const std::string& text) {
        // Quotes and backslashes are escaped so that a face name cannot end the string early: A"B
        // becomes A\"B. Line breaks are dropped, since CSS allows no raw one inside a string.
        std::string out;
        for (const char c : text) {
            if (c == '"' || c == '\\')
                out += '\\';
            if (c != '\n' && c != '\r')
                out += c;
        }
        return out;
    }

    const CParaAtts* m_paraDefaults;
    double m_perInch;
};

// Prefers the exception's own message and falls back on what() when there is none or it is empty,
// so the user is not shown a bare path.
std::string MessageOf(const CException& e) {
    WCHAR text[512] = {};
    if (e.GetErrorMessage(text, 512) && text[0] != 0)
        return CString(text).ToUtf8();
    return e.what();
}

// The page itself rather than the format's archive of it, so that a browser opens the file; the
// title is the file's name. Written whole to a temporary file renamed over the target.
void SaveXhtml(CRoot& root, CVantri& text, const std::string& path) {
    // The page is built and turned into XML text in memory first, so a failure in either step
    // throws before any file is made.
    Kernel::CClassPropertyNode page(u"html");
    CInlineStyles styles(*root.GetStyleSheet(), root.GetUnit());
    CExportFormatXHTML format(&page, nullptr);
    format.SetStyleSink(&styles);
    format.SetTitle(CString::FromUtf8(std::filesystem::path(path).stem().string()));
    format.ExportRange(text.GetFirstLayout(), text.gbegin(), Prior(text.gend()));
    std::string xml;
    CString error;
    if (!ZKWriteXmlText(&page, xml, error))
        throw CUserError(path + ": " + error.ToUtf8());
    const std::filesystem::path target(path);
    // Beside the target, so that the rename stays within one file system; a rename across two
    // would fail.
    const std::filesystem::path temporary = target.string() + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
        throw CUserError(path + ": cannot be written");
    out.write(xml.data(), std::streamsize(xml.size()));
    // Closed before the stream is tested: closing flushes the buffer, and a full disk may show
    // only then.
    out.close();
    std::error_code failure;
    if (!out)
        failure = std::make_error_code(std::errc::io_error);
    else
        std::filesystem::rename(temporary, target, failure);
    // Reached by a failed write and a failed rename alike. The removal reports into its own error
    // code, so it can neither throw nor replace the first failure in the message.
    if (failure) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw CUserError(path + ": " + failure.message());
    }
}

} // namespace

// Members are made in the order they are declared: the object factory, then the root that takes
// it, then the text from the root's factory. The factory gets its pointer back to the root only in
// the body, once the root exists.
CDocument::CDocument()
    : m_root(std::make_unique<CRoot>(nullptr, CUnit(), &m_objects)), m_text(m_root->GetFactory()->NewVantri()) {
    m_objects.SetRoot(m_root.get());
    CHostPicture::Register();
    m_root->Append(m_text.get());
    m_root->AddDefaultImportExportFormats();
    // The property-tree form is the host's to add; it follows the native form, which "*.vqt"
    // therefore names on output.
    m_root->GetImporter()->AddFormat(new CImportFormatIClassProperty());
    m_root->GetExporter()->AddFormat(new CExportFormatIClassProperty());
    // Some exports walk a layout; the text gets one, with no columns to compose into.
    m_text->Append(m_root->GetFactory()->NewLayout());
}

void CDocument::Load(const std::string& path, const std::string& name) {
    try {
        auto file = std::make_unique<CFile>();
        CFileException error;
        if (!file->Open(CString::FromUtf8(path), CFile::modeRead, &error))
            throw CUserError(path + ": " + MessageOf(error));
        CImporter* importer = m_root->GetImporter();
        // FindByName throws when nothing fits, whereas the importer's own search may come back
        // empty, which the next check turns into a message.
        const Kernel::CPtr<CImportFormat> found =
            !name.empty() ? FindByName(*importer, name, true,
                                       [](const CImportFormat& f) {
                                           return std::pair{CString(f.GetFileExtensions()), CString(f.GetDescription())};
                                       })
                          : importer->FindFormat(CString::FromUtf8(path).GetString(), 1, file.get());
        if (!found)
            throw CUserError(path + ": not a document this program reads");
        // The import runs on a clone, so the file and the state of this load stay out of the
        // format registered with the importer.
        const Kernel::CPtr<CImportFormat> format = found->Clone();
        // The search above was given the open file and may have read from it; the import has to
        // start at the first byte.
        file->SeekToBegin();
        // The length is taken here because the next statement moves the file into the wrapper,
        // which leaves the pointer null.
        CProgress progress(file->GetLength());
        if (!format->SetFile(std::make_unique<CProgressFile>(std::move(file), &progress)))
            throw CUserError(path + ": holds no text this program reads");
        {
            // The block ends the sink's life before LayIn works on the text. The loop tests at its
            // end, so ImportAt runs at least once, even for a format that has nothing more to
            // give.
            const std::unique_ptr<CGlyphSink> sink(m_text->NewSink());
            do {
                format->ImportAt(sink.get());
            } while (format->HasMore());
        }
        m_objects.LayIn(*m_text);
    } catch (const CException& e) {
        // A CUserError is no CException, so those thrown above pass through here unchanged.
        throw CUserError(path + ": " + MessageOf(e));
    }
}

void CDocument::Save(const std::string& path, const std::string& name) {
    CExporter* exporter = m_root->GetExporter();
    const std::string wanted = name.empty() ? Extension(path) : name;
    if (wanted.empty())
        throw CUserError(path + ": name the format with --to");
    // Tested before the registry is searched, so for this name SaveXhtml is used whatever formats
    // the exporter holds.
    if (Lower(wanted) == "xhtml") {
        SaveXhtml(*m_root, *m_text, path);
        return;
    }
    // FindByName returns the element but NewFormat takes an iterator, so the element is looked up
    // again. It came from this same exporter, so the search finds it.
    const CExporter::const_iterator at = [&] {
        const auto found = FindByName(*exporter, wanted, false, [](const CExportFormat& f) {
            return std::pair{f.GetFileExtensions(), f.GetDescription()};
        });
        return std::find(exporter->begin(), exporter->end(), found);
    }();
    const Kernel::CPtr<CExportFormat> format = exporter->NewFormat(at);
    const std::filesystem::path target(path);
    const std::filesystem::path temporary = target.string() + ".part";
    try {
        {
            // The inner block ends the file's life before the rename. The format lives longer than
            // the file, so it is detached with SetFile(nullptr) before the file is closed.
            CFile file(CString::FromUtf8(temporary.string()), CFile::modeCreate | CFile::modeWrite);
            if (dynamic_cast<CExportFormatPlain*>(format.get()) != nullptr ||
                dynamic_cast<CExportFormatRtf*>(format.get()) != nullptr)
                ComposeInOneColumn(*m_root, *m_text->GetFirstLayout());
            format->SetFile(&file, false);
            format->ExportRange(m_text->GetFirstLayout(), m_text->gbegin(), Prior(m_text->gend()));
            format->SetFile(nullptr, false);
            file.Close();
        }
        std::filesystem::rename(temporary, target);
    } catch (const CException& e) {
        // Removing a file that was never made is no error for std::filesystem::remove, so this
        // also serves when the temporary file could not be opened.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw CUserError(path + ": " + MessageOf(e));
    } catch (const std::filesystem::filesystem_error& e) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw CUserError(path + ": " + e.code().message());
    }
}

} // namespace Host
