#include "HostAutoCorrect.h"

#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/AtCorrect2Caps.h"
#include "autocorrect/AtCorrectCapsLock.h"
#include "autocorrect/AtCorrectListEnd.h"
#include "autocorrect/AtCorrectOrdinals.h"
#include "autocorrect/AtCorrectParaStart.h"
#include "autocorrect/AtCorrectQuote.h"
#include "autocorrect/AtCorrectSentence.h"
#include "autocorrect/AtCorrectTextReplace.h"
#include "autocorrect/AtCorrectWeekday.h"
#include "autocorrect/AutoCorrectDataFiles.h"
#include "autocorrect/AutoCorrectReplacementMap.h"
#include "autocorrect/AutoCorrectRule.h"
#include "autocorrect/ProofReaderLanguages.h"
#include "base/Registry.h"
#include "base/UserFiles.h"
#include "editing/Cmd.h"
#include "editing/CommandManager.h"
#include "model/Root.h"
#include "model/Selection.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

namespace Host {

using namespace Vantri;

namespace {

using CRuleMaker = AutoCorrectRule* (*)(AutoCorrectEngine*);

template <class Rule>
AutoCorrectRule* Make(AutoCorrectEngine* engine) {
    return new Rule(engine);
}

// The rules, in the order the engine asks them: those that take keys before they are typed (list
// ends, paragraph starts) first, then text replacement, before the rules that change case,
// quotes and ordinals look at the corrected text.
constexpr std::array<CRuleMaker, 9> c_rules{
    &Make<AtCorrectListEnd>,
    &Make<AtCorrectParaStart>,
    &Make<AtCorrectTextReplace>,
    &Make<AtCorrect2Caps>,
    &Make<AtCorrectCapsLock>,
    &Make<AtCorrectSentence>,
    &Make<AtCorrectWeekday>,
    &Make<AtCorrectOrdinals>,
    &Make<AtCorrectQuote>,
};

// The languages the defaults serve, as the machine's registry would list them.
struct CLanguage {
    const WCHAR* key;
    int id;
};
constexpr CLanguage c_languages[] = {{u"English (United States)", 1033}, {u"English (United Kingdom)", 2057}};
constexpr LanguageCode::Type c_defaultLanguage = LanguageCode::Type(1033);

// Relative names: found in the user's data folder, else among the installed copies.
constexpr const WCHAR* c_replacementsFile = u"autocorrect\\en-replacements.zip";
constexpr const WCHAR* c_abbreviationsFile = u"autocorrect\\en-abbreviations.zip";

void RegisterLanguages() {
    ZKAppRegistry::UseMemory();
    ZKRegistry& machine = ZKAppRegistry::GetAppMachine();
    ZKRegistry& user = ZKAppRegistry::GetAppUser();
    for (const CLanguage& language : c_languages) {
        const CString key = CString(u"Languages\\") + language.key;
        machine.CreateKey(key);
        machine.Set(key, u"Id", language.id);
        user.Set(key, AutoCorrectDataFiles::c_replacementsValue, c_replacementsFile);
        user.Set(key, AutoCorrectDataFiles::c_abbreviationsValue, c_abbreviationsFile);
    }
}

// The environment's installed folders, and the installation's own where the environment does
// not name it.
void AddInstallationDataFolder() {
    ZKAppUserFile& files = ZKAppUserFile::Instance();
    std::vector<std::filesystem::path> installed = files.GetInstalledDataFolders();
    const std::filesystem::path own(VANTRI_HOST_DATA_DIR);
    if (std::find(installed.begin(), installed.end(), own) == installed.end())
        installed.push_back(own);
    files.SetFolders(files.GetUserDataFolder(), std::move(installed));
}

} // namespace

CHostAutoCorrect::CHostAutoCorrect(CCommandManager& commands, CSelection* selection) : m_commands(commands) {
    SetSelection(selection);
    for (const CRuleMaker make : c_rules)
        AddRule(make(this));
    Init();
}

void CHostAutoCorrect::DoCmd(Kernel::CPtr<CCmd> command, CSelection* target) { m_commands.Run(command.get(), target); }

ProofReaderLanguages* CHostAutoCorrect::GetProofReaderLanguages() { return &ProofReaderLanguages::GetInstance(); }

bool CHostAutoCorrect::InstallDefaults(CRoot& root) {
    RegisterLanguages();
    AddInstallationDataFolder();
    ProofReaderLanguages::GetInstance().Reload();
    AutoCorrectReplacementMap& replacements = AutoCorrectReplacementMap::Instance();
    replacements.LoadDefaultConfiguration();
    AbbreviationsDictionary::Instance().LoadDefaultConfiguration();
    const LanguageCode::Type language = root.GetCurrentLanguage();
    if (language == LanguageCode::None || language == LanguageCode::Unknown)
        root.SetCurrentLanguage(c_defaultLanguage);
    const AutoCorrectReplacementMap::TextReplacementMap* map =
        replacements.GetMainTextReplacementMap(c_defaultLanguage, false);
    return map != nullptr && !map->empty();
}

} // namespace Host
