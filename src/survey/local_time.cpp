/*
 * Converts a time_t to local calendar fields through the platform's reentrant call, localtime_s or
 * localtime_r.
 */
#include "orv/survey/local_time.h"

namespace orv {

CivilTime LocalCivilTime(std::time_t t)
{
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    // tm_year counts from 1900 and tm_mon from 0, hence the added offsets.
    return CivilTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace orv
