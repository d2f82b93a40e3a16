#pragma once

namespace orv {

// Brings an angle in degrees into [0, 360) by whole turns, at most 10000 of them;
// a value still out of range after that is returned as it then stands. NaN stays NaN.
double NormalizeAngle(double degrees);

// Rounds to float, the way every stored angle is kept; never returns -0, and an angle
// just below 360 that rounds up to 360 is stored as 0, so a stored angle stays in [0, 360).
float ToStoredAngle(double degrees);

}  // namespace orv
