#include "orv/survey/angles.h"

namespace orv {

double NormalizeAngle(double x)
{
    auto inRange = [](double v) { return v >= 0.0 && v < 360.0; };
    if (x >= 0.0) {
        for (int i = 0; i < 10000 && !inRange(x); ++i) x -= 360.0;
    } else {
        for (int i = 0; i < 10000 && !inRange(x); ++i) x += 360.0;
    }
    return x;
}

float ToStoredAngle(double degrees)
{
    const float f = static_cast<float>(degrees);
    // -0 becomes +0, and a hair below a full turn that rounds up to 360 is the full turn, 0.
    return f == 0.0f || f == 360.0f ? 0.0f : f;
}

}  // namespace orv
