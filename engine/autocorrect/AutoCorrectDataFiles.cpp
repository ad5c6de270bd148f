/*
 * Finds data files by joining the list of proofing languages with the per-user registry; the walk
 * over all languages uses the single lookup for each code.
 */
#include "autocorrect/AutoCorrectDataFiles.h"

#include "autocorrect/ProofReaderLanguages.h"
#include "base/Registry.h"
#include "base/UserFiles.h"

#include <set>
#include <vector>

namespace Vantri::AutoCorrectDataFiles {

bool GetLanguageFile(LanguageCode::Type code, const WCHAR* valueName, ZKFileName& name) {
    const ProofReaderLanguage* language = ProofReaderLanguages::GetInstance().Get(code);
    // Tested first, so a missing value answers false before any file name is resolved.
    if (language == nullptr || !ZKAppRegistry::GetAppUser().HasValue(language->GetRegKey(), valueName))
        return false;
    return ZKAppUserFile::Instance().GetUserRegFile(language->GetRegKey(), valueName, name, nullptr) != 0;
}

void ForEachLanguageFile(const WCHAR* valueName, const std::function<void(LanguageCode::Type, const ZKFileName&)>& visit) {
    std::vector<LanguageCode::Type> codes;
    ProofReaderLanguages::GetInstance().GetCodes(codes);
    std::set<LanguageCode::Type> done;
    for (const LanguageCode::Type code : codes) {
        ZKFileName name;
        // The insert comes first: a repeated code fails there and costs no second lookup, even if
        // its file was missing.
        if (done.insert(code).second && GetLanguageFile(code, valueName, name) && name.Exists())
            visit(code, name);
    }
}

} // namespace Vantri::AutoCorrectDataFiles
