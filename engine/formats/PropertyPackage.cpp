/*
 * Ties an archive, a property session and a marshaller into one package. Create or Open builds all
 * three, GetFork gives access to the text, and Save writes the forks and closes. The session
 * points to the marshaller and the marshaller to the archive, so Close has to take them apart in
 * that order.
 */
#include "formats/PropertyPackage.h"

#include "base/Xml.h"
#include "common/BinaryMarshall.h"
#include "common/ClassPropertySession.h"
#include "common/CompressionArchive.h"
#include "formats/ExportFormatIClassProperty.h"

namespace Vantri {

namespace {

constexpr int c_beforeForks = 1;
constexpr int c_afterForks = 2;

[[noreturn]] void ThrowFailed(const CFile* file) {
    AfxThrowArchiveException(CArchiveException::genericException, file != nullptr ? file->GetFilePath() : CString());
}

} // namespace

CPropertyPackage::CPropertyPackage() = default;

CPropertyPackage::~CPropertyPackage() { Close(); }

bool CPropertyPackage::IsOpen() const { return m_archive && m_session; }

void CPropertyPackage::Create(CFile* file) {
    Close();
    auto archive = std::make_unique<ZKCompressionArchive>();
    // The archive stays local until it has started, so a failure here leaves the package closed.
    if (file == nullptr || !archive->NewArchive(file))
        ThrowFailed(file);
    m_session.Attach(ZKClassPropertySession::Create(nullptr));
    m_marshall = std::make_unique<ZKBinaryMarshall>(archive.get());
    m_session->SetBinaryMarshall(m_marshall.get());
    m_session->SetPhase(c_beforeForks);
    m_archive = std::move(archive);
}

void CPropertyPackage::Open(CFile* file) {
    Close();
    auto archive = std::make_unique<ZKCompressionArchive>();
    if (file == nullptr || !archive->OpenArchive(file))
        ThrowFailed(file);
    m_session.Attach(ZKClassPropertySession::Create(nullptr));
    m_marshall = std::make_unique<ZKBinaryMarshall>(archive.get());
    m_session->SetBinaryMarshall(m_marshall.get());
    // The archive moves into the member before loading because the load goes through m_archive.
    // The object itself stays where it is, so the marshaller's pointer to it remains good.
    m_archive = std::move(archive);
    m_session->SetPhase(c_beforeForks);
    // A part that is refused makes no fork; the text's fork may still be there.
    XMLLoadAllForksFromArchive(m_session.get(), m_archive.get());
    m_session->SetPhase(c_afterForks);
    m_session->FinishLoad();
}

void CPropertyPackage::Save() {
    if (!IsOpen())
        return;
    m_session->SetPhase(c_afterForks);
    // The archive is finished only if the forks were written; a negative result skips that step.
    const bool saved = XMLSaveAllUsedForksToArchive(m_session.get(), m_archive.get(), true, false) >= 0 &&
                       m_archive->CloseArchive(false);
    // The outcome is already held in `saved`, so the package can be closed before a failure is
    // thrown.
    Close();
    if (!saved)
        ThrowFailed(nullptr);
}

void CPropertyPackage::Close() {
    if (m_archive)
        m_archive->CloseArchive(true);
    if (m_session)
        m_session->SetBinaryMarshall(nullptr);
    m_marshall.reset();
    m_session = nullptr;
    m_archive.reset();
}

IClassProperty* CPropertyPackage::GetFork(bool create) const {
    // Null when no session is open, even if creation is asked for.
    return m_session ? m_session->GetFork(CExportFormatIClassProperty::GetXmlFileName().GetString(), create) : nullptr;
}

} // namespace Vantri
