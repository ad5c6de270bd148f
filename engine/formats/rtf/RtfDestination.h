// RtfImport::CDestination: where the RTF importer sends text and glyphs while the destination is
// current, with control words of its own that hide the importer's while it is. The importer
// enters a destination for the rest of a group and the group's end leaves it: Open when entered,
// OnGroupEnd when a group inside it ends, Close when the group it was entered in ends or the
// import does. Held by counted pointers: the group states and the keywords that enter it.
#pragma once

#include "base/Strings.h"
#include "base/Types.h"
#include "kernel/Ptr.h"
#include "kernel/RefCount.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Vantri {

class CGlyph;
class CImportFormatRtf;

namespace RtfImport {

class CKeyword;

class CDestination : public Kernel::CRefCount {
public:
    CDestination();
    CDestination(const CDestination&) = delete;
    CDestination& operator=(const CDestination&) = delete;

    // ---- virtual operations, in slot order ------------------------------------------------------
    ~CDestination() override;
    // A destination that swallows everything, nested destinations included.
    virtual bool IsNull() const { return false; }
    // Binds the destination and every keyword of its table.
    virtual void SetImporter(CImportFormatRtf* importer);
    // A later keyword under the same name replaces the earlier one; the table owns it.
    virtual void AddKeyword(const CString& name, CKeyword* keyword);
    // A keyword that enters the destination (null: the importer's null destination).
    virtual void AddDestination(const CString& name, CDestination* destination);
    virtual void Begin() {}
    // Fails the import for a parameter other than 0, else Begin.
    virtual void Open(int param);
    // The glyph is counted: what a destination does not keep is released with it.
    virtual void Write(const Kernel::CPtr<CGlyph>& glyph) {}
    virtual void Write(WCHAR character) {}
    virtual void Close() {}
    virtual void OnGroupEnd() { Close(); }
    // Raises the import's error; does not return.
    [[noreturn]] virtual void Fail(const CString& message);

    // Control-word names are ASCII.
    CKeyword* FindKeyword(std::string_view name) const;
    CImportFormatRtf* GetImporter() const { return m_importer; }

private:
    CImportFormatRtf* m_importer = nullptr;
    std::map<std::string, std::unique_ptr<CKeyword>, std::less<>> m_keywords;
};

} // namespace RtfImport
} // namespace Vantri
