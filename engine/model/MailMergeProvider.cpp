/*
 * Acts as a mail merge source that is never open: it has no records or fields, and requests to
 * merge, preview or edit return false. What it does hold is a file name, a current record number
 * and a page position. Of these, the archive and the property node carry the file name alone.
 */
#include "model/MailMergeProvider.h"

#include "attributes/PropertyHelpers.h"

namespace Vantri {

namespace {

constexpr int c_mailMergeProviderSchema = 10;
constexpr const WCHAR* c_filenameKey = u"Filename";

} // namespace

// constinit makes the compiler reject an initialiser that would have to run at start-up, so the
// record is ready before any dynamic initialisation uses it. The schema number shares its value
// with the flag and must stay clear of the flag's bits.
constinit const CRuntimeClass CMailMergeProvider::s_runtimeClass = MakeRuntimeClass<CMailMergeProvider, ZKObject>(
    "Vantri::CMailMergeProvider", c_mailMergeProviderSchema | VERSIONABLE_SCHEMA, &CMailMergeProvider::CreateObject);

CObject* CMailMergeProvider::CreateObject() {
    return new CMailMergeProvider();
}

CMailMergeProvider::~CMailMergeProvider() = default;

bool CMailMergeProvider::Init(bool) { return false; }

// The result is a plain CMailMergeProvider that the caller owns. Its file name is set before Init
// is called. As IsOpen is false for it, the current record is not carried over.
CMailMergeProvider* CMailMergeProvider::BaseClone() const {
    auto* clone = new CMailMergeProvider();
    clone->SetFilename(m_filename);
    clone->Init(false);
    if (clone->IsOpen())
        clone->SetCurrentRecord(GetCurrentRecord());
    return clone;
}

bool CMailMergeProvider::IsOpen() const { return false; }
LONG CMailMergeProvider::GetNumberOfRecords() const { return 0; }
LONG CMailMergeProvider::GetNumberOfFields() { return 0; }
LONG CMailMergeProvider::GetCurrentRecord() const { return m_currentRecord; }
CString CMailMergeProvider::GetField(const WCHAR*) { return {}; }
ULONG CMailMergeProvider::GetFieldSize(const WCHAR*) const { return 0; }
const void* CMailMergeProvider::GetFieldData(const WCHAR*) const { return nullptr; }
USHORT CMailMergeProvider::GetFieldType(const WCHAR*) const { return 1; }
CString CMailMergeProvider::GetFieldName(LONG) { return {}; }
int CMailMergeProvider::GetAllNames(CStringArray&) { return 0; }
bool CMailMergeProvider::BeginMerge() { return false; }
bool CMailMergeProvider::EndMerge() { return false; }
bool CMailMergeProvider::HasEditorMethod() { return false; }
bool CMailMergeProvider::Preview() { return false; }
void CMailMergeProvider::SetFilename(const WCHAR* filename) { m_filename = filename; }
// The number is refused and not stored, so GetCurrentRecord keeps its value.
bool CMailMergeProvider::SetCurrentRecord(LONG) { return false; }
bool CMailMergeProvider::Editor(int) { return false; }

void CMailMergeProvider::SetPageIndex(LONG page, LONG recordOnPage) {
    m_currentPageIndex = page;
    m_currentRecordOnPage = recordOnPage;
}

// The stream holds one string and nothing that tells its layout, so a field added here must be
// added to both branches, and archives already written would lack it.
void CMailMergeProvider::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_filename;
    else
        ar >> m_filename;
}

bool CMailMergeProvider::GetProperties(IClassProperty* node) const {
    // SetProperties reads under the same key; changing it in one place only would lose the file
    // name.
    WriteStringProperty(node, c_filenameKey, m_filename);
    return true;
}

bool CMailMergeProvider::SetProperties(IClassProperty* node) {
    ReadStringPropertyOrDefault(node, c_filenameKey, m_filename);
    return true;
}

} // namespace Vantri
