// The three selecters made at module start and kept for the life of the process, one counted
// reference each: the delete command's character-right mover, the backspace command's
// character-left mover and the select-all command's mover. Start-up makes them once, before any
// thread can ask for them (CSelecterCharLeft::GetShared and its siblings), so reading them needs no
// lock; selecters hold no state of their own that a move changes.
#pragma once

namespace Vantri {

// Run by InitModule; a later call keeps what exists.
void CreateSharedSelecters();

} // namespace Vantri
