// RtfImport::CKeyword: what the RTF importer does with one control word. The importer finds the
// keyword by the word's name, in the current destination's table first, and dispatches the word's
// parameter to it: Apply with a written parameter, ApplyDefault without one. A keyword that
// overrides only ApplyDefault ignores the word when it is written with a number. A keyword belongs
// to the table it was entered in and never owns its importer.
#pragma once

#include "base/Strings.h"

#include <string>

namespace Vantri {

class CImportFormatRtf;

namespace RtfImport {

// The name a keyword table keeps: control words are ASCII.
inline std::string KeywordName(const CString& name) {
    std::string ascii;
    ascii.reserve(std::size_t(name.GetLength()));
    for (int i = 0; i < name.GetLength(); ++i)
        ascii += char(name[i]);
    return ascii;
}

class CKeyword {
public:
    explicit CKeyword(int defaultParam = 0) : m_defaultParam(defaultParam) {}
    CKeyword(const CKeyword&) = delete;
    CKeyword& operator=(const CKeyword&) = delete;

    // ---- virtual operations, in slot order ------------------------------------------------------
    virtual ~CKeyword() = default;
    virtual void SetImporter(CImportFormatRtf* importer) { m_importer = importer; }
    virtual void Dispatch(int param, bool hasParam) {
        if (hasParam)
            Apply(param);
        else
            ApplyDefault();
    }
    virtual void Apply(int param) {}
    virtual void ApplyDefault() { Apply(m_defaultParam); }

    CImportFormatRtf* GetImporter() const { return m_importer; }
    int GetDefaultParam() const { return m_defaultParam; }

private:
    CImportFormatRtf* m_importer = nullptr;
    int m_defaultParam;
};

} // namespace RtfImport
} // namespace Vantri
