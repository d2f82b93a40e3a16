#pragma once
// orv-cli's device commands: probe, sync and survey, over a serial port (--port PATH,
// ORV_SERIAL_PORTS or the system's serial ports).

#include <span>

#include "command.h"

namespace orv::cli {

std::span<const Command> DeviceCommands();  // probe, sync, survey

}  // namespace orv::cli
