#include "common/FontMap.h"

#include "common/FF.h"
#include "common/InstalledFonts.h"
#include "common/PanoseMapper.h"
#include "common/RecursiveLock.h"
#include "kernel/ClassProperty.h"
#include "win/Archive.h"
#include "win/FontBackend.h"

#include <algorithm>
#include <climits>

namespace Platform {

namespace {

constexpr int kSchema = 1;
constexpr std::size_t kMaxChoices = 4096;
constexpr const WCHAR* kMappingsKey = u"mappings";
constexpr const WCHAR* kFaceKey = u"face";
constexpr const WCHAR* kInstalledFaceKey = u"installedFace";
constexpr const WCHAR* kPanoseKey = u"panose";

// A template, so that a const PANOSE yields pointers for reading and a plain one yields pointers
// to write through. The order is also that of the archived digits; changing it would misread
// stored mappings.
template <class Panose>
auto DigitsOf(Panose& p) {
    return std::array{&p.bFamilyType, &p.bSerifStyle,      &p.bWeight,   &p.bProportion, &p.bContrast,
                      &p.bStrokeVariation, &p.bArmStyle, &p.bLetterform, &p.bMidline,    &p.bXHeight};
}

std::array<BYTE, 10> DigitValues(const PANOSE& p) {
    std::array<BYTE, 10> values{};
    const auto digits = DigitsOf(p);
    for (std::size_t i = 0; i < digits.size(); ++i)
        values[i] = *digits[i];
    return values;
}

// The lowercase form serves as a map key, so that "Sans" and "SANS" share one entry.
std::u16string Folded(const CString& face) {
    CString folded = face;
    folded.MakeLower();
    return folded.str();
}

bool SameFace(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// Of mappings for one face (ignoring case) the last stays, at the place of the first.
std::vector<ZKMappedFont> WithoutRepeats(const std::vector<ZKMappedFont>& mappings) {
    std::vector<ZKMappedFont> kept;
    std::map<std::u16string, std::size_t> places;
    for (const ZKMappedFont& m : mappings) {
        // emplace leaves an existing entry alone and returns it, so place->second is the index of
        // the first mapping for that face. From A to X, B to Y, a to Z the result is a to Z, B to
        // Y.
        const auto [place, added] = places.emplace(Folded(m.GetFace()), kept.size());
        if (added)
            kept.push_back(m);
        else
            kept[place->second] = m;
    }
    return kept;
}

LOGFONTW DescriptionOf(const InstalledFace& face) {
    LOGFONTW lf{};
    lf.lfWeight = face.weight;
    lf.lfItalic = face.italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    // lf starts zeroed and at most LF_FACESIZE - 1, that is 31, units are copied, so the name
    // stays terminated.
    std::copy_n(face.family.begin(), std::min<std::size_t>(face.family.size(), LF_FACESIZE - 1), lf.lfFaceName);
    return lf;
}

void SetFace(LOGFONTW& lf, const CString& face) {
    // Clearing the whole array removes the tail of a longer old name and leaves a terminator after
    // the copy.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), WCHAR(0));
    std::copy_n(face.GetString(), std::min(face.GetLength(), LF_FACESIZE - 1), lf.lfFaceName);
}

} // namespace

// The installed faces as read at one time, with the classifications of those that have one
// (read on first need: it opens every face).
struct ZKFontMap::Installed {
    struct Candidate {
        CString family;
        PANOSE panose;
    };

    explicit Installed(std::vector<InstalledFace> list) : faces(std::move(list)) {
        std::vector<CString> names;
        for (const InstalledFace& face : faces)
            names.emplace_back(face.family);
        families = ZKFontCollection(names);
    }

    const std::vector<Candidate>& GetCandidates() {
        // The flag is separate from the list so that an empty result is remembered too, and the
        // faces are not opened again.
        if (classified)
            return candidates;
        classified = true;
        const std::shared_ptr<FontBackend> backend = GetFontBackend();
        for (const InstalledFace& face : faces) {
            const std::shared_ptr<const FontFace> opened = backend->Match(DescriptionOf(face));
            // The match may be of another family, whose digits would then be filed under the wrong
            // name. A family type of 0 means no classification, so there is nothing to compare.
            if (opened && opened->Names().family == face.family && opened->Metrics().panose.bFamilyType != 0)
                candidates.push_back(Candidate{CString(face.family), opened->Metrics().panose});
        }
        return candidates;
    }

    std::vector<InstalledFace> faces;
    ZKFontCollection families;
    bool classified = false;
    std::vector<Candidate> candidates;
};

constinit const CRuntimeClass ZKFontMap::s_runtimeClass = MakeRuntimeClass<ZKFontMap, ZKObject>("ZKFontMap", kSchema);

ZKFontMap::ZKFontMap() = default;

ZKFontMap::~ZKFontMap() = default;

// Call it under the lock and do not use the reference beyond it: UpdateInstallation lets go of the
// object.
const ZKFontMap::Installed& ZKFontMap::GetInstalled() const {
    if (!m_installed)
        m_installed = std::make_shared<Installed>(GetFontBackend()->InstalledFaces());
    return *m_installed;
}

bool ZKFontMap::IsInstalled(const LOGFONTW& lf) const { return IsInstalled(ZKMappedFont::FaceOf(lf)); }

bool ZKFontMap::IsInstalled(const CString& face) const {
    ZKRecursiveLock lock(&m_lock, true);
    return GetInstalled().families.HasFont(face);
}

// The pointer leads into m_mappings, so it holds only until the list changes; the caller keeps the
// lock while using it.
const ZKMappedFont* ZKFontMap::FindMapping(const CString& face) const {
    const auto it = std::find_if(m_mappings.begin(), m_mappings.end(),
                                 [&](const ZKMappedFont& m) { return SameFace(m.GetFace(), face); });
    return it != m_mappings.end() ? &*it : nullptr;
}

CString ZKFontMap::ChooseSubstitute(const LOGFONTW& in, const PANOSE& panose) const {
    const std::shared_ptr<const FontFace> matched = GetFontBackend()->Match(in);
    CString preferred = matched ? CString(matched->Names().family) : CString();
    // The backend's answer counts only when its family is in the installed list. This call also
    // makes sure that m_installed is filled, which the loop below uses directly.
    if (!GetInstalled().families.HasFont(preferred))
        preferred.Empty();
    // Without a classification there is no distance to measure, so the backend's choice stands,
    // even if empty.
    if (panose.bFamilyType == 0)
        return preferred;
    const Installed::Candidate* best = nullptr;
    int bestDistance = INT_MAX;
    // Nearest first; among equals fontconfig's choice, then the name, so the answer is stable.
    const auto better = [&](const Installed::Candidate& c, int distance) {
        // With distances 12, 9, 9 the second candidate replaces the first, and the third wins only
        // through the tie rules below.
        if (best == nullptr || distance != bestDistance)
            return best == nullptr || distance < bestDistance;
        const bool isPreferred = SameFace(c.family, preferred);
        const bool bestPreferred = SameFace(best->family, preferred);
        if (isPreferred != bestPreferred)
            return isPreferred;
        return c.family.CompareNoCase(best->family) < 0;
    };
    for (const Installed::Candidate& c : m_installed->GetCandidates()) {
        const int distance = ZKPanoseMapper::Distance(panose, c.panose);
        if (better(c, distance)) {
            best = &c;
            bestDistance = distance;
        }
    }
    return best != nullptr ? best->family : preferred;
}

bool ZKFontMap::GetClosestInstalled(LOGFONTW& out, const LOGFONTW& in, const PANOSE& panose) const {
    // Copied before out is written, since both may be the same object.
    const LOGFONTW request = in;
    out = request;
    const CString face = ZKMappedFont::FaceOf(request);
    CString substitute;
    {
        ZKRecursiveLock lock(&m_lock, true);
        const Installed& installed = GetInstalled();
        if (installed.families.HasFont(face))
            return false;
        const ZKMappedFont* mapping = FindMapping(face);
        // A mapping to a missing face falls through to the automatic choice and takes effect once
        // that face is installed and the list is read again.
        if (mapping != nullptr && installed.families.HasFont(mapping->GetInstalledFace())) {
            substitute = mapping->GetInstalledFace();
        } else {
            // Height and width are not in the key, so requests that differ only there share one
            // answer.
            ChoiceKey key{Folded(face), request.lfWeight, request.lfItalic != 0, request.lfCharSet,
                          request.lfPitchAndFamily, DigitValues(panose)};
            const auto known = m_choices.find(key);
            if (known != m_choices.end()) {
                substitute = known->second;
            } else {
                substitute = ChooseSubstitute(request, panose);
                // At 4096 entries the whole cache is dropped before the next is added, which
                // bounds its size; dropped answers are worked out again on demand.
                if (m_choices.size() >= kMaxChoices)
                    m_choices.clear();
                m_choices.emplace(std::move(key), substitute);
            }
        }
    }
    // An empty answer is cached as well, so a fruitless search is not repeated. out still equals
    // the request here.
    if (substitute.IsEmpty() || SameFace(substitute, face))
        return false;
    // Only the name changes; height, weight and the other fields stay as requested.
    SetFace(out, substitute);
    return true;
}

void ZKFontMap::UpdateInstallation() {
    ZKRecursiveLock lock(&m_lock, true);
    // Cached choices were made from the old faces, so both go together. The next query that needs
    // the faces reads them.
    m_installed.reset();
    m_choices.clear();
}

void ZKFontMap::SetMapping(const ZKMappedFont& mapping) {
    if (mapping.GetFace().IsEmpty())
        return;
    ZKRecursiveLock lock(&m_lock, true);
    std::vector<ZKMappedFont> mappings = m_mappings;
    // Added last so that WithoutRepeats takes it as the latest: it replaces an older mapping for
    // the face in its place, or stays at the end.
    mappings.push_back(mapping);
    m_mappings = WithoutRepeats(mappings);
    m_choices.clear();
}

bool ZKFontMap::RemoveMapping(const CString& face) {
    ZKRecursiveLock lock(&m_lock, true);
    const auto it = std::find_if(m_mappings.begin(), m_mappings.end(),
                                 [&](const ZKMappedFont& m) { return SameFace(m.GetFace(), face); });
    if (it == m_mappings.end())
        return false;
    m_mappings.erase(it);
    m_choices.clear();
    return true;
}

std::vector<ZKMappedFont> ZKFontMap::GetMappings() const {
    ZKRecursiveLock lock(&m_lock, true);
    return m_mappings;
}

void ZKFontMap::Serialize(CArchive& ar) {
    ZKFF::SerializeSchema(ar, kSchema, kSchema);
    CRefCount::Serialize(ar);
    if (ar.IsStoring()) {
        // Working on a copy keeps the map's lock from being held while the archive writes.
        const std::vector<ZKMappedFont> mappings = GetMappings();
        ar << DWORD(mappings.size());
        for (const ZKMappedFont& m : mappings) {
            ar << m.GetFace() << m.GetInstalledFace();
            for (const BYTE digit : DigitValues(m.GetPanose()))
                ar << digit;
        }
        return;
    }
    DWORD count = 0;
    ar >> count;
    // Filled completely before the member is touched, so an exception from the archive part way
    // leaves the current mappings as they were.
    std::vector<ZKMappedFont> mappings;
    for (DWORD i = 0; i < count; ++i) {
        CString face;
        CString installedFace;
        ar >> face >> installedFace;
        PANOSE panose{};
        for (BYTE* digit : DigitsOf(panose))
            ar >> *digit;
        // Tested only after all fields of the record are read, so that skipping it keeps the next
        // record aligned.
        if (!face.IsEmpty())
            mappings.emplace_back(face, installedFace, panose);
    }
    ZKRecursiveLock lock(&m_lock, true);
    m_mappings = WithoutRepeats(mappings);
    m_choices.clear();
}

bool ZKFontMap::GetProperties(IClassProperty* node) const {
    CRefCount::GetProperties(node);
    if (node == nullptr)
        return false;
    const std::vector<ZKMappedFont> mappings = GetMappings();
    if (mappings.empty() && !node->WantsAllValues())
        return true;
    IClassProperty* list = node->AddChild(kMappingsKey);
    for (const ZKMappedFont& m : mappings) {
        IClassProperty* item = list->AddChild(IClassProperty::ITEM_TAG);
        item->WriteValue(kFaceKey, CVariant(m.GetFace()));
        item->WriteValue(kInstalledFaceKey, CVariant(m.GetInstalledFace()));
        item->WriteClass(kPanoseKey, m.GetPanose());
    }
    return true;
}

bool ZKFontMap::SetProperties(IClassProperty* node) {
    CRefCount::SetProperties(node);
    if (node == nullptr)
        return false;
    IClassProperty* list = node->GetChild(kMappingsKey);
    // A missing list leaves the mappings alone, unless the node asks for missing values to be
    // reset; then the empty list below replaces them.
    if (list == nullptr && !node->WantsResetMissing())
        return true;
    std::vector<ZKMappedFont> mappings;
    std::vector<IClassProperty*> items;
    if (list != nullptr)
        list->GetChildren(items, IClassProperty::ITEM_TAG);
    for (IClassProperty* item : items) {
        CVariant value;
        CString face;
        // An item without a usable face name is skipped, and the rest are still read.
        if (!item->ReadValue(kFaceKey, value) || !value.GetString(face) || face.IsEmpty())
            continue;
        CString installedFace;
        if (item->ReadValue(kInstalledFaceKey, value))
            value.GetString(installedFace);
        // Starts as all zeros, the form of an unknown classification.
        PANOSE panose{};
        item->ReadClass(kPanoseKey, panose);
        mappings.emplace_back(face, installedFace, panose);
    }
    ZKRecursiveLock lock(&m_lock, true);
    m_mappings = WithoutRepeats(mappings);
    m_choices.clear();
    return true;
}

void RegisterFontClasses() { RegisterRuntimeClass(ZKFontMap::s_runtimeClass); }

} // namespace Platform
