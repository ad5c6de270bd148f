// The edit command's autocorrect: an engine on the replay's selection whose corrections run
// through the replay's command manager, so that one undo takes a correction back, with the
// rules of one registration table and the English defaults the project installs.
//
// The defaults are found as data files are (ZKAppUserFile): a file of that name in the user's
// data folder, else the installed copy under $XDG_DATA_DIRS/vantri or the installation's own
// data folder. The registry is kept in memory for the run, naming those files for English, so a
// replay never changes the user's settings.
#pragma once

#include "autocorrect/AutoCorrectEngine.h"

namespace Vantri {
class CCommandManager;
class CRoot;
} // namespace Vantri

namespace Host {

class CHostAutoCorrect : public Vantri::AutoCorrectEngine {
public:
    CHostAutoCorrect(Vantri::CCommandManager& commands, Vantri::CSelection* selection);

    void DoCmd(Kernel::CPtr<Vantri::CCmd> command, Vantri::CSelection* target) override;
    Vantri::ProofReaderLanguages* GetProofReaderLanguages() override;

    // Loads the English defaults and gives a document without a language English, the
    // defaults' language. False when no default replacements were found.
    static bool InstallDefaults(Vantri::CRoot& root);

private:
    Vantri::CCommandManager& m_commands;
};

} // namespace Host
