// Writes the seed corpora of the fuzz targets, one folder per target under the folder given:
// real engine output (style sheets in their archive and XML forms, a package of forks, objects
// as archives hold them) and hand-made records (one naming each registered class, a set whose
// client data is a counted style, code-page text for every page, plain text in each encoding).
//
//     make_corpus fuzz/corpus
#include "CodePages.h"
#include "FixedDocx.h"
#include "FuzzSupport.h"

#include "attributes/ColorAtt.h"
#include "attributes/Delta.h"
#include "attributes/GlyphAtts.h"
#include "attributes/GlyphAttsDelta.h"
#include "attributes/NoteAtts.h"
#include "attributes/ParaAtts.h"
#include "attributes/ParaAttsDelta.h"
#include "attributes/Style.h"
#include "attributes/StyleSheet.h"
#include "attributes/TabStop.h"
#include "base/CodePages.h"
#include "base/FontMaps.h"
#include "base/MemFiles.h"
#include "base/Xml.h"
#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "formats/ExportFormatIClassProperty.h"
#include "formats/ExportFormatNative.h"
#include "model/Factory.h"
#include "model/GlyphSink.h"
#include "model/Paragraph.h"
#include "model/Root.h"
#include "model/Unit.h"
#include "model/Vantri.h"
#include "model/glyphs/GlyphFactory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Vantri;
using Bytes = std::vector<BYTE>;

namespace {

namespace fs = std::filesystem;

// One folder of seeds for one fuzz target. Each Add writes one file, so the name must be valid as
// a file name and differ from the others in the same folder; a repeated name replaces the earlier
// seed.
class Corpus {
public:
    // Missing parent folders are made too, and a folder left from an earlier run is kept, so seeds
    // that are no longer written stay in it until someone deletes them.
    Corpus(const fs::path& root, const char* target) : m_folder(root / target) { fs::create_directories(m_folder); }

    // Binary mode keeps bytes such as 0x0A unchanged on every platform, and the length is passed
    // explicitly because most seeds may hold zero bytes. The two overloads below end up here.
    void Add(const std::string& name, const void* bytes, std::size_t size) const {
        std::ofstream out(m_folder / name, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), std::streamsize(size));
    }
    void Add(const std::string& name, const Bytes& bytes) const { Add(name, bytes.data(), bytes.size()); }
    void Add(const std::string& name, const std::string& bytes) const { Add(name, bytes.data(), bytes.size()); }

private:
    fs::path m_folder;
};

// Puts a target's leading choice byte in front of the data it applies to.
Bytes Concat(BYTE first, const Bytes& rest) {
    Bytes bytes{first};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// ---- engine objects -----------------------------------------------------------------------

Kernel::CPtr<CStyleSheet> DefaultSheet() {
    // The factory default is the base of both sample sheets; RichSheet adds to what is set up
    // here.
    Kernel::CPtr<CStyleSheet> sheet = new CStyleSheet(CFactory::GetDefault());
    sheet->SetToDefault(nullptr, CUnit());
    sheet->CreateDefaultAtts(nullptr, nullptr, nullptr);
    return sheet;
}

// Styles with character and paragraph entries of every kind, tab stops, colours, both note
// settings with their styles, and a font map with one substitute.
Kernel::CPtr<CStyleSheet> RichSheet() {
    Kernel::CPtr<CStyleSheet> sheet = DefaultSheet();
    CFactory* factory = CFactory::GetDefault();

    // The last argument is true for this style, which gets paragraph entries below, and false for
    // "Strong", which is based on the default paragraph font.
    const Kernel::CPtr<CStyle> heading = factory->NewStyle(u"Heading", u"Normal", true);
    const Kernel::CPtr<CGlyphAttsDelta> glyph = CGlyphAttsDelta::Make();
    glyph->Add(GlyphInt::Height, 320);
    glyph->Add(GlyphInt::Weight, 700);
    glyph->Add(GlyphFloat::RelOffsetY, 0.25);
    glyph->Add(GlyphString::FontFace, u"Arial");
    glyph->Add(GlyphBool::IsItalic, true);
    const Kernel::CPtr<CColorRGBAtt> color = new CColorRGBAtt(0x00336699);
    glyph->Add(GlyphAtt::ForeColor, color->GetImmutable());
    heading->Add(glyph);
    const Kernel::CPtr<CParaAttsDelta> para = CParaAttsDelta::Make();
    para->Add(ParaInt::LeftIndent, 30);
    para->Add(CTabStop(720, Tab::Center));
    para->Add(CTabStop(1440, Tab::Decimal));
    heading->Add(para);
    sheet->Add(heading);
    sheet->Add(factory->NewStyle(u"Strong", u"Default Paragraph Font", false));

    // The two note settings are made to differ: footnotes get their style, endnotes a start number
    // of 5.
    sheet->EnsureNoteStyleExists(Note::Footnote);
    sheet->GetNoteAtts(Note::Endnote)->SetStartAt(5);
    const Kernel::CPtr<ZKFontMap> fontMap = new ZKFontMap();
    fontMap->SetMapping(ZKMappedFont(u"Nonesuch", u"DejaVu Sans"));
    sheet->SetFontMap(fontMap);
    return sheet;
}

// Attach takes over the reference that Create returns. The forks used below come from a session as
// plain pointers, so callers keep the session alive until they have finished with the fork.
Kernel::CPtr<ZKClassPropertySession> NewSession() {
    Kernel::CPtr<ZKClassPropertySession> session;
    session.Attach(ZKClassPropertySession::Create(nullptr));
    return session;
}

// The sheet writes its properties into a fork of a temporary session, and the fork is then turned
// into text. With wantsAll the session is told to ask for every value, which gives a second,
// fuller seed from the same sheet.
std::string SheetXml(const CStyleSheet& sheet, bool wantsAll) {
    const auto session = NewSession();
    // This has to come before GetProperties, which fills the fork under the session's settings.
    session->SetWantsAllValues(wantsAll);
    IClassProperty* fork = session->GetFork(sheet.GetFork(), true);
    sheet.GetProperties(fork);
    std::string text;
    CString error;
    ZKWriteXmlText(fork, text, error);
    return text;
}

// A package of the sheet's fork, as a document saves it.
Bytes SheetPackage(const CStyleSheet& sheet, bool compress) {
    // The order matters: the archive is opened on the memory file, the fork and one extra part are
    // added, and the archive is closed before the bytes are taken. A ZIP ends with its central
    // directory, so bytes taken earlier would not form a whole package.
    const auto session = NewSession();
    sheet.GetProperties(session->GetFork(sheet.GetFork(), true));
    CMemFile file;
    ZKCompressionArchive archive;
    archive.NewArchive(&file);
    XMLSaveAllUsedForksToArchive(session, &archive, compress, false);
    // The explicit length is needed because the data starts with a zero byte, which would end a C
    // string at once. The 17 bytes are 4 control bytes, 12 characters of text and the literal's
    // own terminating zero.
    archive.AddPart(u"media/data.bin", std::string("\x00\x01\x02\x03 binary part", 17), compress);
    archive.CloseArchive(false);
    const auto data = file.GetData();
    return {data.begin(), data.end()};
}

// ---- hand-made records --------------------------------------------------------------------

// A new-class record of the class, its schema byte, and zeros for the fuzzer to change.
Bytes ClassRecord(const CRuntimeClass& runtimeClass) {
    const std::string name = runtimeClass.m_lpszClassName;
    const UINT schema = runtimeClass.GetStoredSchema();
    // The layout is the tag 0xFFFF, the class schema, the length of the name and the name, with
    // 16-bit values low byte first. For "Vantri::CGlyphAtts", which has 18 characters, the length
    // is stored as 12 00 in hex.
    Bytes bytes{0xFF, 0xFF, BYTE(schema), BYTE(schema >> 8), BYTE(name.size()), BYTE(name.size() >> 8)};
    bytes.insert(bytes.end(), name.begin(), name.end());
    // From here on the bytes belong to the object: its own schema byte comes first, then 24 zeros
    // in place of its fields.
    bytes.push_back(BYTE(schema));
    bytes.resize(bytes.size() + 24, 0);
    return bytes;
}

// Colons cannot stand in file names on Windows, so "Vantri::CGlyphAtts" becomes
// "Vantri__CGlyphAtts".
std::string FileNameOf(const char* className) {
    std::string name = className;
    for (char& c : name)
        if (c == ':' || c == ' ')
            c = '_';
    return name;
}

// A character set record whose client data is the sheet's "Normal" style, owned by the set.
Bytes SetOwningAStyle(const CStyleSheet& sheet) {
    // The set is written field by field instead of with WriteObject, so that the client data can
    // be a style although the sheet's own set need not have one. The fields must stay in the order
    // in which a set of schema 11 is read.
    const CGlyphAtts* atts = sheet.GetDefaultGlyphAtts();
    return Fuzz::StoreArchive([&](CArchive& ar) {
        // These two calls do by hand what WriteObject does before it serializes an object: write
        // the class, then give the object its number. Without MapObject the later objects would
        // get numbers one lower than those the reader counts, and references back to them would
        // miss.
        ar.WriteClass(atts->GetRuntimeClass());
        ar.MapObject(atts);
        ar << BYTE(11);  // the set's schema
        ar << BYTE(10);  // the client data's schema, its object and the owns byte
        ar.WriteObject(sheet.Get(u"Normal"));
        ar << BYTE(1);
        ar.WriteObject(atts->GetDelta());
        for (int i = 0; i < 10; ++i)  // PANOSE
            ar << BYTE(0);
    });
}

// The leading 0 asks for no particular class. The class seeds in WriteArchiveObjects use the
// position in the class list plus one, which leaves 0 free for this.
Bytes ObjectArchive(const CObject* object) {
    return Concat(0, Fuzz::StoreArchive([&](CArchive& ar) { ar.WriteObject(object); }));
}

void WriteArchiveObjects(const fs::path& root) {
    const Corpus corpus(root, "archive_object");
    // The style, set, delta, font map and note seeds below are all taken out of this one sheet, so
    // it is held until the end of the function.
    const auto sheet = RichSheet();
    corpus.Add("sheet", ObjectArchive(sheet));
    corpus.Add("default-sheet", ObjectArchive(DefaultSheet()));
    corpus.Add("heading-style", ObjectArchive(sheet->Get(u"Heading")));
    corpus.Add("glyph-atts", ObjectArchive(sheet->GetDefaultGlyphAtts()));
    corpus.Add("para-atts", ObjectArchive(sheet->GetDefaultParaAtts()));
    corpus.Add("heading-para-delta", ObjectArchive(sheet->Get(u"Heading")->GetParaDelta()));
    corpus.Add("font-map", ObjectArchive(sheet->GetFontMap()));
    corpus.Add("note-atts", ObjectArchive(sheet->GetNoteAtts(Note::Footnote)));
    corpus.Add("client-data-owning-a-style", Concat(0, SetOwningAStyle(*sheet)));
    const std::vector<const CRuntimeClass*> classes = GetRegisteredClasses();
    // The index counts all registered classes, including those skipped, so that i + 1 matches the
    // class's place in GetRegisteredClasses. Registering classes in another order changes what the
    // existing seeds ask for.
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (!classes[i]->IsSerializable())
            continue;
        // The first byte asks for an object of the class itself.
        corpus.Add("class-" + FileNameOf(classes[i]->m_lpszClassName), Concat(BYTE(i + 1), ClassRecord(*classes[i])));
    }
}

void WriteStyleSheets(const fs::path& root) {
    const Corpus archives(root, "stylesheet_archive");
    const Corpus xml(root, "stylesheet_xml");
    const Corpus packages(root, "compressed_archive");
    const auto rich = RichSheet();
    const auto plain = DefaultSheet();
    // Serialize is called directly, so these seeds start with the sheet's fields and have no class
    // record or object number in front, unlike the "sheet" seed of archive_object. The cast is
    // needed because Serialize is not const; the archive here is a storing one.
    const auto store = [](const CStyleSheet& sheet) {
        return Fuzz::StoreArchive([&](CArchive& ar) { const_cast<CStyleSheet&>(sheet).Serialize(ar); });
    };
    archives.Add("default-sheet", store(*plain));
    archives.Add("rich-sheet", store(*rich));
    xml.Add("default-sheet.xml", SheetXml(*plain, false));
    xml.Add("rich-sheet.xml", SheetXml(*rich, false));
    xml.Add("rich-sheet-all-values.xml", SheetXml(*rich, true));
    packages.Add("deflated.zip", SheetPackage(*rich, true));
    packages.Add("stored.zip", SheetPackage(*plain, false));
}

// ---- stored text ---------------------------------------------------------------------------

// Two paragraphs with character and paragraph formatting, a style of the document, breaks, a
// character outside the BMP and a lone surrogate.
Kernel::CPtr<CVantri> FormattedText(CRoot& root) {
    // The style goes into the root's sheet first, because the text refers to it below by its name
    // only.
    const Kernel::CPtr<CStyle> heading = root.GetFactory()->NewStyle(u"Heading", u"Normal", true);
    heading->Add(Delta(GlyphInt::Weight, 700).get());
    root.GetStyleSheet()->Add(heading.get());
    const Kernel::CPtr<CVantri> vantri = root.GetFactory()->NewVantri();
    root.Append(vantri.get());
    vantri->SetText(CString(u"Title\nplain bold italic \U0001F600 \xD800 caf\u00E9 and more text"));
    {
        // The sink lives only in this block, so it is gone before the paragraphs are looked up and
        // formatted.
        const std::unique_ptr<CGlyphSink> sink(vantri->NewSink());
        sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Line));
        sink->Add(u"after");
        sink->Add(CGlyphFactory::GetInstance()->GetBreak(Break::Page));
    }
    CParagraph* title = vantri->GetParagraph(0);
    CParagraph* body = vantri->GetParagraph(1);
    // Positions count within their paragraph and the end is exclusive. In "plain bold italic", 6
    // to 10 is "bold" and 11 to 17 is "italic"; the run from 18 starts at the character outside
    // the BMP and takes in the lone surrogate.
    vantri->ApplyDelta(CLogPos(title, 0), CLogPos(title, 1), Delta(ParaString::Style, u"Heading").get());
    vantri->ApplyDelta(CLogPos(body, 6), CLogPos(body, 10), Delta(GlyphBool::IsBold, true).get());
    vantri->ApplyDelta(CLogPos(body, 11), CLogPos(body, 17), Delta(GlyphBool::IsItalic, true).get());
    vantri->ApplyDelta(CLogPos(body, 18), CLogPos(body, 24), Delta(GlyphInt::Height, 30000).get());
    vantri->ApplyDelta(CLogPos(body, 0), CLogPos(body, 1), Delta(ParaInt::LeftIndent, 720).get());
    return vantri;
}

// The format is detached from the file with SetFile(nullptr) before the bytes are taken, and they
// are copied because the file ends with this function.
Bytes NativeRecord(const CVantri& vantri) {
    CMemFile file;
    CExportFormatNative format;
    format.SetFile(&file, false);
    format.ExportRange(nullptr, vantri.gbegin(), vantri.gend());
    format.SetFile(nullptr, false);
    const auto data = file.GetData();
    return {data.begin(), data.end()};
}

// The same export as in TreePackage, but into a fork instead of a file, so the result is the bare
// XML text with no package around it. The fork has the name under which the format stores its XML.
std::string TreeXml(const CVantri& vantri) {
    const auto session = NewSession();
    IClassProperty* fork = session->GetFork(CExportFormatIClassProperty::GetXmlFileName().GetString(), true);
    CExportFormatIClassProperty(fork).ExportRange(nullptr, vantri.gbegin(), vantri.gend());
    std::string text;
    CString error;
    ZKWriteXmlText(fork, text, error);
    return text;
}

Bytes TreePackage(const CVantri& vantri) {
    CMemFile file;
    CExportFormatIClassProperty format;
    format.SetFile(&file, false);
    format.ExportRange(nullptr, vantri.gbegin(), vantri.gend());
    format.SetFile(nullptr, false);
    const auto data = file.GetData();
    return {data.begin(), data.end()};
}

// A record of schema 11 (one-byte characters, glyph items) and a stream without a header, by
// hand: a set without a delta, class 1 and object 2.
Bytes OldRecord(bool withHeader) {
    // This is a new-class record as in ClassRecord: tag, class schema 10, the length 18 and the
    // name.
    const std::string name = "Vantri::CGlyphAtts";
    Bytes atts{0xFF, 0xFF, 0x0A, 0x00, BYTE(name.size()), 0x00};
    atts.insert(atts.end(), name.begin(), name.end());
    // The set's schema 11 comes first, as in SetOwningAStyle. Then come a zero where the client
    // data would start, a null object for the delta and ten PANOSE zeros: 1 + 1 + 2 + 10 = 14
    // bytes.
    const Bytes fields{0x0B, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    atts.insert(atts.end(), fields.begin(), fields.end());
    Bytes bytes{withHeader ? BYTE(0x01) : BYTE(0x05)};
    bytes.insert(bytes.end(), atts.begin(), atts.end());
    // In the form with a header, 0x0B is the record's schema 11, and 02 00 refers back to the set
    // as object 2 instead of writing it again. The bytes 0xE9 and 0x80 lie above ASCII, so what
    // they mean depends on a code page.
    const Bytes rest = withHeader ? Bytes{0x00, 0x00, 0x0B, 0x04, 0x02, 0x00, 'a', 0xE9, 0x0A, 'b', 0x00}
                                  : Bytes{'a', 0x80, 0x0A, 'b', 'c', 0x00};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

void WriteStoredTexts(const fs::path& folder) {
    const Corpus native(folder, "native_record");
    const Corpus text(folder, "property_tree_text");
    const Corpus package(folder, "property_tree_package");
    CRoot root;
    const Kernel::CPtr<CVantri> vantri = FormattedText(root);
    const Kernel::CPtr<CVantri> empty = root.GetFactory()->NewVantri();
    root.Append(empty.get());
    native.Add("formatted", NativeRecord(*vantri));
    native.Add("empty", NativeRecord(*empty));
    native.Add("schema-11", OldRecord(true));
    native.Add("no-header", OldRecord(false));
    text.Add("formatted.xml", TreeXml(*vantri));
    text.Add("hand-written.xml", std::string("<MorvekVantri><p>ab<b>c</b><i>d<u>e</u></i><span Height=\"30000\">f</span>"
                                             "<glyph class=\"Vantri::CGlyphBreak\"/></p><p ExcludeEop=\"true\">g</p>"
                                             "<item><p LeftIndent=\"720\">h</p></item></MorvekVantri>"));
    package.Add("formatted.vqt", TreePackage(*vantri));
    package.Add("empty.vqt", TreePackage(*empty));
    // Both texts are taken out of the root while it and the pointers to them still exist.
    root.Remove(vantri.get());
    root.Remove(empty.get());
}

// ---- code pages ---------------------------------------------------------------------------

void WriteCodePages(const fs::path& root) {
    const Corpus corpus(root, "codepage");
    // The sample mixes many scripts, a surrogate pair and a private-use character, so a page for
    // one script meets both characters it has and characters it lacks. The plus sign is there for
    // UTF-7, where it opens an encoded run.
    const std::u16string sample = u"Hello, w\u00F6rld + \u2013 \u00F1 \u20AC \u03A9 \u042F \u05D0 \u0639 \u0E01 "
                                  u"\u65E5\u672C \uD55C\uAD6D \u4E2D\u6587 \U0001F600 \uF041";
    for (std::size_t i = 0; i < std::size(Fuzz::c_convertedCodePages); ++i) {
        // The seeds carry the index i, not the page number, so they depend on the order of
        // c_convertedCodePages.
        const UINT page = Fuzz::CodePageAt(i);
        std::string bytes = EncodeCodePage(page, sample);
        // Conversion 0 (to Unicode) and 1 (from Unicode), pieces of 2 (flags byte 1).
        corpus.Add("cp" + std::to_string(page) + "-bytes", std::string{char(i), 0, 1} + bytes);
        // The header has the page index, direction 1 and flags 1. The units follow low byte first,
        // so U+20AC is stored as AC 20.
        std::string units{char(i), 1, 1};
        for (char16_t unit : sample) {
            units.push_back(char(unit & 0xFF));
            units.push_back(char(unit >> 8));
        }
        corpus.Add("cp" + std::to_string(page) + "-units", units);
    }
}

// The choice byte: bits 0-2 the file name (1 "in.txt", 2 "in.utx", 3 "in.utf8", 4 "in.utf7"),
// bit 3 the clipboard (bit 0: UTF-16), bits 4-7 the ANSI code page (0: 1252, 4: 932).
void WritePlainTexts(const fs::path& root) {
    const Corpus corpus(root, "plain_import");
    // Long enough that characters and line ends fall across the reader's 256-byte buffers.
    std::u16string sample;
    // One round is 33 UTF-16 units, so twelve give 396 units or 792 bytes. Since 66 bytes do not
    // divide 256, each buffer ends at a different place in the line. The rounds mix CR LF, LF and
    // CR CR.
    for (int i = 0; i < 12; ++i)
        sample += u"Line one\r\nline two\nand \u00E9\u20AC \u65E5\u672C \U0001F600\r\r";
    // All of these characters exist in code page 1252, so encoding them for the ANSI seeds loses
    // nothing.
    const std::u16string latin = u"caf\u00E9\r\nna\u00EFve \u20AC\n\nend";
    auto withMark = [](const std::string& mark, const std::string& text) { return mark + text; };
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : sample) {
        utf16.push_back(char(unit & 0xFF));
        utf16.push_back(char(unit >> 8));
    }
    corpus.Add("utf16-file", std::string{'\x02'} + utf16);
    // The choice 0x09 is bit 3 for the clipboard plus bit 0 for UTF-16. The clipboard form drops
    // the two-byte mark and ends in a zero unit, as the Windows text formats do; the ANSI seed
    // below ends in a single zero byte.
    corpus.Add("utf16-clipboard", std::string{'\x09'} + utf16.substr(2) + std::string(2, '\0'));
    corpus.Add("utf8-file", std::string{'\x03'} + withMark("\xEF\xBB\xBF", EncodeCodePage(CP_UTF8, sample)));
    corpus.Add("utf7-file", std::string{'\x04'} + EncodeCodePage(CP_UTF7, sample));
    corpus.Add("ansi-file", std::string{'\x01'} + EncodeCodePage(1252, latin));
    corpus.Add("ansi-clipboard", std::string{'\x08'} + EncodeCodePage(1252, latin) + std::string(1, '\0'));
    // The choice 0x41 is code page entry 4 in the high bits, which is 932, and file name 1,
    // "in.txt".
    corpus.Add("shift-jis-file", std::string{'\x41'} + EncodeCodePage(932, sample));
    // This seed and the next begin with the signatures of a compound file and a ZIP but come under
    // the name "in.txt", so the name suggests text while the content does not.
    corpus.Add("ole2-head", std::string{'\x01'} + "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + "text");
    corpus.Add("zip-head", std::string{'\x01'} + "PK\x03\x04" + "text");
}

// ---- RTF source as text -------------------------------------------------------------------

// The choice byte picks the ANSI code page (0: 1252, 4: 932).
void WriteRtfSources(const fs::path& root) {
    using namespace std::string_literals;
    const Corpus corpus(root, "rtf_as_ascii");
    const std::string document = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
                                 "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
                                 "\\pard\\plain caf\\'e9 \\{braces\\} and \\\\ {\\b bold}\\par\r\n"
                                 "\\u8364?\\par\n}";
    // The s suffix keeps the leading zero byte; as a plain C string the literal would be empty.
    // The same holds for the other seeds with choice 0. Text after the closing brace shows what
    // the reader does past the end of the group.
    corpus.Add("document", "\0"s + document + "\r\nafter the end{}");
    corpus.Add("unclosed", "\0{\\rtf1 {\\b bold} never closed\n"s);
    // Only unescaped braces count. The depth goes 1, 2, back to 1 after the escaped line break,
    // then over a NUL to 2, 1 and 0, which leaves "tail" outside. The escaped brace and \'7d, the
    // hex code of a closing brace, must not change it.
    corpus.Add("escapes-and-nul", "\0{\\\\{\\}\\'7d\\\r\n}\0{x}}tail"s);
    // A lead byte alone before the final brace.
    const std::string japanese = EncodeCodePage(932, u"\u65E5\u672C\u8A9E \u30C6\u30AD\u30B9\u30C8");
    // The brace, 0x7D, is also a valid second byte in code page 932. After the lead byte 0x81 it
    // can therefore be read either as half of a character or as the end of a group.
    corpus.Add("shift-jis", "\x04{\\rtf1\\ansi\\ansicpg932 "s + japanese + "\x81}\\par}");
    // The final brace ends the first buffer of the reader.
    corpus.Add("buffer-long", "\0{"s + std::string(254, 'x') + "}tail");
}

// ---- RTF ---------------------------------------------------------------------------------------

// The choice byte picks the ANSI code page (0: 1252, 4: 932) and, with bit 4, plain text only.
void WriteRtfDocuments(const fs::path& root) {
    using namespace std::string_literals;
    const Corpus corpus(root, "rtf_import");
    corpus.Add("hello", "\0{\\rtf1\\ansi\\deff0 Hello {\\b World}\\par\\pard Second line\\line end}"s);
    corpus.Add("text-table", "\0{\\rtf1 caf\\'e9 \\u8364? {\\uc2\\u20013\\'82\\'a0}{\\uc0\\u8364 x}\\u-3913? "
                             "\\bin3 {}} \\~\\-\\_ \\{\\}\\\\ a\\cell b\\row {\\*\\foo skipped}{\\*\\b C}"
                             "{\\info{\\title t}}{\\header h}{\\pict\\bin2 }}}"s);
    // The hex bytes are meant to be read by the charset of the current font, Cyrillic for \f1 and
    // symbol for \f2, and not by the ANSI page of the choice byte.
    corpus.Add("tables", "\0{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
                         "{\\f1\\fswiss\\fcharset204\\fprq2{\\*\\panose 020b0604020202020204}Arial Cyr;}"
                         "{\\f2\\fnil\\fcharset2 Symbol;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                         "\\pard\\qj\\li720\\fi-360\\sb120\\sa240\\sl360\\slmult1\\tqc\\tx2880\\tldot\\tx5760 "
                         "\\f1 \\'e0\\'e1 \\f2 \\'b7 \\f0\\cf1\\ul red\\cf2\\ulnone  blue\\par}"s);
    corpus.Add("shift-jis", "\x04{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\uc2\\u12354\\'82\\'a0x}"s);
    // 200 nested groups with no \rtf at the start, to test the depth of the group handling.
    corpus.Add("deep", "\0"s + std::string(200, '{') + "x" + std::string(200, '}'));
    corpus.Add("truncated", "\0{\\rtf1 {\\b bold\\u8364"s);
    // What the engine's own export writes.
    std::ifstream exported("tests/data/rtf/fixture.rtf", std::ios::binary);
    if (exported)
        corpus.Add("exported", "\0"s + std::string(std::istreambuf_iterator<char>(exported), {}));
}

// ---- DOCX ---------------------------------------------------------------------------------------

// The choice byte below 0x80 picks the part of the fixed package the rest replaces; from 0x80 the
// rest is a whole package.
void WriteDocxPackages(const fs::path& root) {
    using namespace std::string_literals;
    const Corpus corpus(root, "docx_import");
    static constexpr const char* c_partNames[] = {"document", "styles", "relationships", "numbering", "footnotes"};
    // The index serves as both the choice byte and the place in c_partNames, so the names must
    // follow the order of Fuzz::DocxPart and there must be one for each part.
    for (std::size_t i = 0; i < Fuzz::c_docxParts; ++i)
        corpus.Add(c_partNames[i], std::string(1, char(i)) + Fuzz::DocxPart(i));
    // c_docxParts is one past the last part index, so no part is picked for replacement and the
    // package keeps its fixed content.
    const std::vector<BYTE> whole = Fuzz::DocxPackage(Fuzz::c_docxParts, {});
    corpus.Add("package", "\x80"s + std::string(whole.begin(), whole.end()));
    // What other programs wrote.
    std::error_code ignored;
    // With the error code argument a missing folder gives an empty range; without it the
    // constructor would throw and end the run.
    for (const fs::directory_entry& entry : fs::directory_iterator("tests/data/docx/corpus", ignored)) {
        if (entry.path().extension() != ".docx")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        corpus.Add(entry.path().stem().string(), "\x80"s + std::string(std::istreambuf_iterator<char>(file), {}));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus FOLDER\n");
        return 2;
    }
    // The engine is set up before any writer runs, since they use its default factory, its
    // registered classes and its code page conversion.
    Fuzz::InitEngine();
    const fs::path root = argv[1];
    WriteArchiveObjects(root);
    WriteStyleSheets(root);
    WriteCodePages(root);
    WriteDocxPackages(root);
    WritePlainTexts(root);
    WriteStoredTexts(root);
    WriteRtfSources(root);
    WriteRtfDocuments(root);
    return 0;
}
