/*
 * Hands the static runtime class descriptors of five autocorrect types to RegisterRuntimeClass,
 * one after another; another persistent class of this subsystem needs its own call here to be
 * registered along with them.
 */
#include "autocorrect/AutocorrectClasses.h"

#include "autocorrect/AbbreviationsDictionary.h"
#include "autocorrect/AtCorrectReplacementText.h"
#include "autocorrect/AtFormattedText.h"
#include "autocorrect/AutoCorrectCfgOptions.h"
#include "autocorrect/AutoCorrectReplacementMap.h"

namespace Vantri {

void RegisterAutocorrectClasses() {
    RegisterRuntimeClass(AtFormattedText::s_runtimeClass);
    RegisterRuntimeClass(AtCorrectReplacementText::s_runtimeClass);
    RegisterRuntimeClass(AbbreviationsDictionary::s_runtimeClass);
    RegisterRuntimeClass(AutoCorrectReplacementMap::s_runtimeClass);
    RegisterRuntimeClass(AutoCorrectCfgOptions::s_runtimeClass);
}

} // namespace Vantri
