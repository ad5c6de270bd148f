// ZKFontCollection: a set of font family names; ZKInstalledFonts: the families of the fonts the
// process font backend offers (win/FontBackend.h), read when it is made or refreshed.
#pragma once

#include "win/String.h"

#include <vector>

namespace Platform {

class ZKFontCollection {
public:
    ZKFontCollection() = default;
    // The names, once each (ignoring case, the first spelling kept).
    explicit ZKFontCollection(const std::vector<CString>& faces);
    virtual ~ZKFontCollection();

    // Whether a family of that name is in the collection, ignoring case, as face names are.
    bool HasFont(const CString& face) const;
    int GetCount() const { return int(m_faces.size()); }
    // The names in ascending order ignoring case.
    const std::vector<CString>& GetFaces() const { return m_faces; }

protected:
    void SetFaces(const std::vector<CString>& faces);

private:
    std::vector<CString> m_faces;
};

class ZKInstalledFonts : public ZKFontCollection {
public:
    ZKInstalledFonts();
    // Reads the backend's families again (after fonts were installed or removed).
    void Refresh();
};

} // namespace Platform
