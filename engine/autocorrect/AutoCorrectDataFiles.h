// Where the per-language data files of the abbreviations and the replacement map are: the
// per-user registry names one under each proofing language's key (the value "Abbreviations"
// or "AutoCorrect"); a relative name lies in the user's data folder.
#pragma once

#include "attributes/AttributeValues.h"
#include "base/Types.h"
#include "base/UserFiles.h"

#include <functional>

namespace Vantri {

namespace AutoCorrectDataFiles {

constexpr const WCHAR* c_abbreviationsValue = u"Abbreviations";
constexpr const WCHAR* c_replacementsValue = u"AutoCorrect";

// The file the registry names for the proofing language of that code; false when the code is
// no proofing language or no file is named.
bool GetLanguageFile(LanguageCode::Type code, const WCHAR* valueName, ZKFileName& name);
// Each proofing language once, in the list's order, whose named file exists, with that file.
void ForEachLanguageFile(const WCHAR* valueName, const std::function<void(LanguageCode::Type, const ZKFileName&)>& visit);

} // namespace AutoCorrectDataFiles

} // namespace Vantri
