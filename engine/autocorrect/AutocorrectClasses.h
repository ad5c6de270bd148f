// Makes the persistent classes of autocorrect known by name: the replacement texts, the
// abbreviation dictionary, the replacement map and the options. Run once at module start, like
// the other subsystems' registrations; running it again does nothing.
#pragma once

namespace Vantri {

void RegisterAutocorrectClasses();

} // namespace Vantri
