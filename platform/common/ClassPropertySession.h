// ZKClassPropertySession: the property session that binds forks to a compressed archive. Forks
// are saved as XML parts named after them ("<fork>.xml") and loaded back from them
// (common/XmlForks.h); binary parts go through the session's ZKBinaryMarshall.
//
// Besides its forks, a session keeps the trees of single XML parts read by GetFromXMLInArchive,
// each under the part's entry name; these are input only and never saved.
#pragma once

#include "kernel/PropSession.h"
#include "win/String.h"
#include "win/WinTypes.h"

#include <vector>

namespace Platform {

class ZKClassPropertySession : public Kernel::CPropSession {
public:
    // The value naming an object's class.
    static constexpr const WCHAR* CLASS_TAG = IClassProperty::CLASS_TAG;

    // A new session holding one reference, which the caller owns: Release it, or Attach it to a
    // Kernel::CPtr. Sessions have no names; the name is not used.
    static ZKClassPropertySession* Create(const WCHAR* name);

    ZKClassPropertySession(const ZKClassPropertySession&) = delete;
    ZKClassPropertySession& operator=(const ZKClassPropertySession&) = delete;

    // Marks the end of loading: the forks are read (references among them resolve as they are
    // met, in any order).
    void FinishLoad() override { m_loadFinished = true; }
    bool IsLoadFinished() const { return m_loadFinished; }

    // The tree of an XML part read on its own: the part's fork, or null when it was not read.
    IClassProperty* GetPartTree(const CString& entryName);
    bool IsPartTree(const CString& forkName) const;
    // Makes the fork that holds a part's tree.
    IClassProperty* MakePartTree(const CString& entryName);

    // What went wrong when a part was last refused (empty when none was).
    const CString& GetLastLoadError() const { return m_lastLoadError; }
    void SetLastLoadError(const CString& text) { m_lastLoadError = text; }

protected:
    ZKClassPropertySession() = default;
    ~ZKClassPropertySession() override = default;

private:
    std::vector<CString> m_partTrees;
    CString m_lastLoadError;
    bool m_loadFinished = false;
};

} // namespace Platform
