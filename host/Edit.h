// The edit command: a document composed into letter pages as the render command lays them, a
// selection on it with the caret at the start, and a script of editing steps replayed as a user at
// the keyboard makes them: each character and key goes through the root's keyboard controller, and
// every command it answers runs through one command manager, which undoes, redoes and repeats.
// The pages are composed again after every step, as a host does when it is idle. Then the
// document is written and the selection printed.
#pragma once

#include <string>

namespace Host {

struct CEditRequest {
    std::string in;
    std::string out;
    std::string from;
    std::string to;
    std::string script;
    // Typing goes through the autocorrect engine with the installed English defaults.
    bool autocorrect = false;
};

// The script's syntax, for --help and the README.
extern const char* const c_editScriptSyntax;

// A step that fails says why on stderr ("SCRIPT:LINE: message") and the replay goes on; answers how
// many failed. Throws CUserError for a file it cannot read or write.
int Edit(const CEditRequest& request);

} // namespace Host
