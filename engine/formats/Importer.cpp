/*
 * Keeps import formats in the order they were added and answers every question by scanning that
 * order. For a file, a head is read and refused if it begins like a listed signature; otherwise
 * each format states its confidence and the highest wins, the earliest format on a tie. For
 * clipboard data the first match wins. Registration order therefore decides both the indexes and
 * the ties, and since formats are only appended, an index already handed out stays valid.
 */
#include "formats/Importer.h"

#include "base/CodePages.h"
#include "formats/FormatList.h"
#include "formats/ImportFormatNative.h"
#include "formats/ImportFormatPlain.h"
#include "formats/Reports.h"
#include "formats/docx/ImportFormatDocX.h"
#include "formats/rtf/ImportFormatRtf.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Vantri {

namespace {

// The plain-text formats of the default list, in their order.
struct PlainDefault {
    int codePage;
    bool skipSoftLineBreaks;
};

// The order matters beyond the indexes. The two CP_ACP rows differ only in the soft line break
// setting, so if both report the same confidence, the earlier one, which does not skip them, is
// chosen.
constexpr PlainDefault c_plainDefaults[] = {
    {CImportFormatPlain::c_utf16, false},
    {int(CP_UTF8), false},
    {int(CP_UTF7), false},
    {int(CP_ACP), false},
    {int(CP_ACP), true},
};

// File heads that detection refuses: a head is refused when it begins like a signature, so a
// head shorter than the signature is refused when it is the signature's beginning.
struct Signature {
    int length;
    // Only the first `length` bytes are compared; the rest of the array is zero-filled.
    std::array<BYTE, 31> bytes;
};

constexpr Signature c_refusedHeads[] = {
    {4, {0xFF, 0x57, 0x50, 0x43}},                          // WordPerfect document
    {8, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}},  // OLE2 compound document
};

// Compares over the shorter of the two lengths: a two-byte head D0 CF matches the eight-byte
// signature, while D0 00 does not. A length of zero would match everything, so the caller must
// rule it out first.
bool BeginsLike(const Signature& signature, const char* head, int length) {
    const int compared = std::min(signature.length, length);
    for (int i = 0; i < compared; ++i) {
        if (BYTE(head[i]) != signature.bytes[std::size_t(i)])
            return false;
    }
    return true;
}

// Up to `limit` bytes from the start of the named file; none when it cannot be opened or read.
std::vector<char> ReadNamedFile(const WCHAR* fileName, std::size_t limit) {
    std::vector<char> content;
    if (fileName == nullptr)
        return content;
    try {
        CFile file;
        if (!file.Open(CString(fileName), CFile::modeRead | CFile::shareDenyNone))
            return content;
        // The minimum is taken in 64 bits, so a huge file length is cut to the limit before it is
        // narrowed to size_t.
        content.resize(std::size_t(std::min<ULONGLONG>(file.GetLength(), limit)));
        std::size_t read = 0;
        // A read may return fewer bytes than asked, so it is repeated until the buffer is full.
        // Zero bytes means the file ended earlier than its length said, and the buffer is then
        // trimmed to what arrived.
        while (read < content.size()) {
            const UINT got = file.Read(content.data() + read, UINT(content.size() - read));
            if (got == 0)
                break;
            read += got;
        }
        content.resize(read);
    } catch (const CFileException&) {
        // Bytes read before a failure are dropped, so callers see a failed read just like a file
        // that could not be opened: empty content.
        content.clear();
    }
    return content;
}

// Up to `limit` bytes from the file's position, which is kept.
std::vector<char> ReadAndKeepPosition(CFile* file, std::size_t limit) {
    std::vector<char> head(limit);
    const ULONGLONG position = file->GetPosition();
    UINT read = 0;
    try {
        read = file->Read(head.data(), UINT(limit));
    } catch (...) {
        // The position is restored on failure too, since the file belongs to the caller. Unlike
        // ReadNamedFile, this function lets the exception go on.
        file->Seek(LONGLONG(position), CFile::begin);
        throw;
    }
    file->Seek(LONGLONG(position), CFile::begin);
    head.resize(read);
    return head;
}

} // namespace

constinit const CRuntimeClass CImporter::s_runtimeClass =
    MakeRuntimeClass<CImporter, CObject>("Vantri::CImporter", NO_SCHEMA, nullptr);

CImporter::CImporter(CRoot*, ObjectFactory* objectFactory) : m_objectFactory(objectFactory) {}

CImporter::~CImporter() = default;

// ---- registration ---------------------------------------------------------------------------------

void CImporter::AddFormat(Kernel::CPtr<CImportFormat> format) {
    if (!format)
        return;
    format->SetObjectFactory(m_objectFactory);
    m_formats.push_back(std::move(format));
}

int CImporter::AddFileFormat(Kernel::CPtr<CImportFormat> format) {
    // Counted before the format is added, which gives its zero-based index: with three file
    // formats present, the new one gets index 3.
    const int index = CountFormats(m_formats, c_isFileFormat);
    AddFormat(std::move(format));
    return index;
}

int CImporter::AddOleFormat(Kernel::CPtr<CImportFormat> format) {
    const int index = CountFormats(m_formats, c_isOleFormat);
    AddFormat(std::move(format));
    return index;
}

void CImporter::AddDefaultFormats(bool withNative) {
    // Added first, the native format moves every later one up by one. In an empty registry RTF
    // gets file index 0 without it and 1 with it, and the five plain formats and DocX follow.
    if (withNative)
        AddFileFormat(new CImportFormatNative());
    AddFileFormat(new CImportFormatRtf(true));
    for (const PlainDefault& plain : c_plainDefaults)
        AddFileFormat(new CImportFormatPlain(plain.codePage, plain.skipSoftLineBreaks));
    AddFileFormat(new CImportFormatDocX());
}

// ---- lookup -----------------------------------------------------------------------------------------

CString CImporter::GetFileFilters() const { return JoinFileFilters(m_formats); }

Kernel::CPtr<CImportFormat> CImporter::FromFile(int index) const {
    const const_iterator found = FindNthFormat(m_formats, index, c_isFileFormat);
    if (found != m_formats.end())
        return *found;
    // A negative index is a quiet "none"; only an index past the last file format is reported.
    if (index >= 0)
        Verify(false, c_importerNoFileFormat);
    return nullptr;
}

Kernel::CPtr<CImportFormat> CImporter::FromOle(int index) const {
    const const_iterator found = FindNthFormat(m_formats, index, c_isOleFormat);
    return found != m_formats.end() ? *found : nullptr;
}

bool CImporter::CanImport(COleDataObject* dataObject, int index) const {
    // Here all registered formats are asked, up to the first that accepts, not just those that
    // FromOle can reach.
    if (index < 0)
        return std::any_of(m_formats.begin(), m_formats.end(),
                           [&](const auto& format) { return format->CanImport(dataObject); });
    const Kernel::CPtr<CImportFormat> format = FromOle(index);
    return format && format->CanImport(dataObject);
}

void CImporter::AddOleFormatsTo(COlePasteSpecialDialog* dialog) const {
    for (const auto& format : m_formats) {
        if (format->IsOle())
            format->AddTo(dialog);
    }
}

// ---- detection ----------------------------------------------------------------------------------------

bool CImporter::IsExcludedFormat(const char* head, int length) {
    // An empty head is not refused. BeginsLike would compare no bytes and call it a match for
    // every signature, so empty and unreadable files would never reach the confidence test.
    if (head == nullptr || length <= 0)
        return false;
    return std::any_of(std::begin(c_refusedHeads), std::end(c_refusedHeads),
                       [&](const Signature& signature) { return BeginsLike(signature, head, length); });
}

// The threshold rises to each new best, and the strict comparison leaves the earlier format in
// place on a tie. With threshold 0 and confidences 40, 70, 70, the second format is returned; if
// none exceeds the threshold, the result is null.
Kernel::CPtr<CImportFormat> CImporter::MostConfident(const WCHAR* fileName, const char* head, int length,
                                                     long long threshold) const {
    Kernel::CPtr<CImportFormat> best;
    for (const auto& format : m_formats) {
        const int confidence = format->ImportConfidenceFile(fileName, head, length);
        if (confidence > threshold) {
            best = format;
            threshold = confidence;
        }
    }
    return best;
}

// An open file takes precedence over the name for reading the head; the name still goes to the
// formats for their confidence.
Kernel::CPtr<CImportFormat> CImporter::FindFormat(const WCHAR* fileName, int minConfidence, CFile* file) const {
    const std::vector<char> head =
        file != nullptr ? ReadAndKeepPosition(file, c_headLength) : ReadNamedFile(fileName, c_headLength);
    if (IsExcludedFormat(head.data(), int(head.size())))
        return nullptr;
    // MostConfident wants a value above its threshold, so "at least the minimum" becomes "more
    // than the minimum less one". The subtraction is done in 64 bits because the smallest int less
    // one would overflow.
    return MostConfident(fileName, head.data(), int(head.size()), static_cast<long long>(minConfidence) - 1);
}

Kernel::CPtr<CImportFormat> CImporter::FindPlainFormat(const WCHAR* fileName) const {
    const std::vector<char> content = ReadNamedFile(fileName, c_plainContentBound);
    if (IsExcludedFormat(content.data(), int(content.size())))
        return nullptr;
    // Threshold 0 demands a confidence of at least 1, so a format answering 0 is never picked
    // here.
    return MostConfident(fileName, content.data(), int(content.size()), 0);
}

Kernel::CPtr<CImportFormat> CImporter::FindFormat(CLIPFORMAT format) const {
    // The IsOle test keeps out a format that is not for the clipboard even if its id happens to
    // equal the one sought.
    const auto found = std::find_if(m_formats.begin(), m_formats.end(), [&](const auto& registered) {
        return registered->IsOle() && registered->GetClipboardFormat() == format;
    });
    return found != m_formats.end() ? *found : nullptr;
}

Kernel::CPtr<CImportFormat> CImporter::FindFormat(COleDataObject* dataObject) const {
    const auto found = std::find_if(m_formats.begin(), m_formats.end(),
                                    [&](const auto& format) { return format->CanImport(dataObject); });
    return found != m_formats.end() ? *found : nullptr;
}

} // namespace Vantri
