/*
 * Holds what import formats share: telling whether a file name or a data object suits the format,
 * and turning either kind of source into an open file. SetData and SetFilename both end in the
 * owning SetFile, which stores the file and then calls the derived class's SetFile on the bare
 * pointer. A derived class thus sees one kind of source, wherever the text came from.
 */
#include "formats/ImportFormat.h"

#include "base/Checks.h"
#include "base/DataObjects.h"
#include "formats/FormatList.h"
#include "win/HostServices.h"

#include <array>
#include <utility>

namespace Vantri {
using Platform::AfxMessageBox;

namespace {

constexpr UINT c_errorMessageLength = 2048;

bool HasText(const WCHAR* text) { return text != nullptr && text[0] != 0; }

} // namespace

constinit const CRuntimeClass CImportFormat::s_runtimeClass =
    MakeRuntimeClass<CImportFormat, CObject>("Vantri::CImportFormat", NO_SCHEMA, nullptr);

CImportFormat::CImportFormat(const CImportFormat& other)
    : CObject(other), Kernel::CRefCount(other), m_objectFactory(other.m_objectFactory),
      m_skipSoftLineBreaks(other.m_skipSoftLineBreaks), m_retainFormatting(other.m_retainFormatting) {}

CImportFormat::~CImportFormat() = default;

bool CImportFormat::MatchesFileExtension(const WCHAR* fileName) const {
    const WCHAR* pattern = GetFileExtensions();
    if (!HasText(pattern) || fileName == nullptr)
        return false;
    // HasText has made sure of at least one character, so substr(1) stays in range. A pattern of
    // "*" alone leaves an empty suffix, which every name ends with.
    const std::u16string_view suffix = std::u16string_view(pattern).substr(1);
    return std::u16string_view(fileName).ends_with(suffix);
}

bool CImportFormat::IsFile() const { return HasText(GetFileExtensions()); }

CString CImportFormat::GetFileFilter() const {
    return IsFile() ? MakeFileFilter(GetDescription(), GetFileExtensions()) : CString();
}

bool CImportFormat::CanImport(COleDataObject* dataObject) const {
    const CLIPFORMAT format = GetClipboardFormat();
    if (format == 0 || dataObject == nullptr)
        return false;
    dataObject->BeginEnumFormats();
    FORMATETC offered;
    while (dataObject->GetNextFormat(&offered)) {
        if (offered.cfFormat != format)
            continue;
        FORMATETC request = offered;
        request.tymed = TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE;
        STGMEDIUM medium;
        // An offer counts only when its data can really be fetched; after a failure the next offer
        // of the same id is tried. The medium fetched belongs to the caller and is released at
        // once, as only the answer matters.
        if (dataObject->GetData(format, &medium, &request)) {
            ReleaseStgMedium(&medium);
            return true;
        }
    }
    return false;
}

int CImportFormat::ImportConfidenceFile(const WCHAR* fileName, const char* head, int length) const {
    // The bonus does not depend on the head: a head rated 8 gives 13 with a matching name, and one
    // rated 0 still gives 5.
    return ImportConfidence(head, length) + (MatchesFileExtension(fileName) ? c_extensionBonus : 0);
}

bool CImportFormat::SetData(COleDataObject* dataObject) {
    if (dataObject == nullptr)
        return false;
    std::unique_ptr<CFile> file = dataObject->GetFileData(GetClipboardFormat());
    if (!file)
        return false;
    // A file left standing at its end would read as empty, so it is rewound; any other position is
    // kept as the start of the data.
    if (file->GetPosition() == file->GetLength())
        file->SeekToBegin();
    return SetFile(std::move(file));
}

bool CImportFormat::SetFilename(const WCHAR* fileName) {
    auto file = std::make_unique<CFile>();
    CFileException error;
    if (!file->Open(CString(fileName), CFile::modeRead | CFile::shareDenyNone, &error)) {
        std::array<WCHAR, c_errorMessageLength> message{};
        error.GetErrorMessage(message.data(), c_errorMessageLength);
        AfxMessageBox(message.data());
        return false;
    }
    return SetFile(std::move(file));
}

bool CImportFormat::SetFile(std::unique_ptr<CFile> file) {
    // Without the release, the parameter's destructor would delete the file that m_file still
    // holds. Two null pointers also compare equal and lead to SetFile(nullptr).
    if (file.get() == m_file.get()) {
        // Already ours: the second owner lets go.
        static_cast<void>(file.release());
        return SetFile(m_file.get());
    }
    // The return expression is evaluated before old is destroyed, so the derived SetFile can still
    // close what it has open on the former file.
    const std::unique_ptr<CFile> old = std::exchange(m_file, std::move(file));
    return SetFile(m_file.get());
}

void CImportFormat::AddTo(COlePasteSpecialDialog* dialog) const {
    if (dialog == nullptr)
        return;
    const FORMATETC formatEtc{GetClipboardFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_FILE};
    dialog->AddFormat(formatEtc, GetDescription(), GetDescription(), 0);
}

} // namespace Vantri
