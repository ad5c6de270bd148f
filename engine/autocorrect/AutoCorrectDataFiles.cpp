#include "autocorrect/AutoCorrectDataFiles.h"

#include "autocorrect/ProofReaderLanguages.h"
#include "common/AppRegistry.h"
#include "common/AppUserFile.h"

namespace Vantri::AutoCorrectDataFiles {

bool GetLanguageFile(LanguageCode::Type code, const WCHAR* valueName, ZKFileName& name) {
    const ProofReaderLanguage* language = ProofReaderLanguages::GetInstance().Get(code);
    if (language == nullptr || !ZKAppRegistry::GetAppUser().HasValue(language->GetRegKey(), valueName))
        return false;
    return ZKAppUserFile::Instance().GetUserRegFile(language->GetRegKey(), valueName, name, nullptr) != 0;
}

} // namespace Vantri::AutoCorrectDataFiles
