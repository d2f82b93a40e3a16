#pragma once
// Probe information and a live sample as a probe might report them, for the dialog
// tests and the demo.

#include "orv/device/link_engine.h"
#include "orv/survey/calibration.h"

namespace orv::device::examples {

inline ProbeInfo DuvovProbe()
{
    ProbeInfo info;
    info.probeNoText = "DUVOV0012";
    info.probeType = "DUVOV";
    info.memorySize = "10081";
    info.storedCount = 4000;
    info.batteryVoltage = 7.3f;
    info.sampleDelay = 5;
    info.sampleInterval = 10;
    return info;
}

inline SensorSample LiveSample()
{
    SensorSample s;
    s.inc = 3.14159f;
    s.magAzi = 359.96f;
    s.gtf = 7.0f;
    s.mtf = 123.44f;
    s.gt = 0.99987f;
    s.mt = 0.5f;
    s.dip = -61.25f;
    s.temp = 25.3f;
    return s;
}

}  // namespace orv::device::examples
