#pragma once
// The host's local clock as calendar time, on every system.

#include <ctime>

#include "orv/survey/date_time.h"

namespace orv {

// The calendar time of `t` in the host's time zone.
CivilTime LocalCivilTime(std::time_t t);

// The host's local time now.
inline CivilTime LocalCivilNow()
{
    return LocalCivilTime(std::time(nullptr));
}

}  // namespace orv
