// What a command records its regression script into. No engine command records one.
#pragma once

namespace Platform::MorvekRegression {

struct RecordTarget {};

} // namespace Platform::MorvekRegression
