// ZKPanoseMapper: the PANOSE classification of a font description, for choosing a similar
// installed face when a named one is missing.
#pragma once

#include "common/CriticalSection.h"
#include "win/Gdi.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace Platform {

class ZKPanoseMapper {
public:
    static ZKPanoseMapper& Instance();

    // The classification of the installed face that the description names (the face's own, from
    // its outline metrics). Nothing when no installed family has that name (a stand-in's digits
    // would describe another face), when the face has no outline metrics, or when its family
    // kind is "any". Answers are kept per face name, weight and italic; the size is not asked.
    std::optional<PANOSE> GetPanose(const LOGFONTW& lf);
    // Forgets every answer (the installed fonts changed).
    void Forget();

    // How far apart two classifications are: 0 for the same digits, larger for less alike.
    // A digit 0 ("any") matches everything; family kinds that differ put the faces further
    // apart than any two faces of one kind.
    static int Distance(const PANOSE& a, const PANOSE& b);

private:
    ZKPanoseMapper() = default;

    using Key = std::tuple<std::u16string, LONG, bool>;

    ZKCriticalSection m_lock;
    std::map<Key, std::optional<PANOSE>> m_answers;
};

} // namespace Platform
