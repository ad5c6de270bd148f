/*
 * Keeps a list of font names sorted ignoring case and answers lookups by binary search. SetFaces
 * sets that order; Refresh feeds it the backend's families and replaces the earlier list.
 */
#include "common/InstalledFonts.h"

#include "win/FontBackend.h"

#include <algorithm>

namespace Platform {

namespace {

bool LessNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

} // namespace

ZKFontCollection::ZKFontCollection(const std::vector<CString>& faces) { SetFaces(faces); }

ZKFontCollection::~ZKFontCollection() = default;

bool ZKFontCollection::HasFont(const CString& face) const {
    // Needs the order SetFaces made, so both must use LessNoCase.
    return std::binary_search(m_faces.begin(), m_faces.end(), face, LessNoCase);
}

void ZKFontCollection::SetFaces(const std::vector<CString>& faces) {
    m_faces = faces;
    // The stable sort keeps equal names in input order and unique keeps the first: "Arial",
    // "ARIAL" leaves "Arial".
    std::stable_sort(m_faces.begin(), m_faces.end(), LessNoCase);
    const auto same = [](const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; };
    m_faces.erase(std::unique(m_faces.begin(), m_faces.end(), same), m_faces.end());
}

ZKInstalledFonts::ZKInstalledFonts() { Refresh(); }

void ZKInstalledFonts::Refresh() {
    std::vector<CString> families;
    for (const InstalledFace& face : GetFontBackend()->InstalledFaces())
        families.emplace_back(face.family);
    SetFaces(families);
}

} // namespace Platform
