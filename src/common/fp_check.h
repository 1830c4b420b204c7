// Floating-point error policy: exceptions stay masked; the sticky flags are
// cleared before a group of model calls or a kernel and tested after it. A
// raised division-by-zero, invalid-operation or overflow flag becomes an
// Error with the standard text, so no infinity or NaN is passed on.
#pragma once

namespace bl {

// Clears the sticky division-by-zero, invalid and overflow flags.
void ClearFpFlags();
// True when a watched flag is raised (the flags stay as they are).
bool FpFlagsRaised();
// The error text of a raised flag ("Floating point division by zero", ...,
// in the order CheckFpFlags reports them), clearing the flags; nullptr when
// none is raised.
const char* TakeFpError();
// Throws Error("Floating point division by zero" / "Invalid floating point
// operation" / "Floating point overflow") when one of the flags is raised,
// after clearing them. Division by zero is reported first, then invalid.
void CheckFpFlags();

}  // namespace bl
