/*
 * Holds the installed resolver in an atomic pointer, null at first, so threads can exchange it
 * without locking.
 */
#include "attributes/StyleResolution.h"

#include <atomic>

namespace Vantri {
namespace {
std::atomic<const IStyleResolution*> s_resolution{nullptr};
} // namespace

void SetStyleResolution(const IStyleResolution* resolution) { s_resolution.store(resolution); }
const IStyleResolution* GetStyleResolution() { return s_resolution.load(); }

} // namespace Vantri
