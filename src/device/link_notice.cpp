// The one table of what the operator is told about the link. Every text stays exactly
// as the operator has always seen it, spelling included.

#include "orv/device/link_notice.h"

namespace orv::device {

// Maps each notice kind to its text, caption, icon and buttons. Only some kinds read the extra
// fields: block, received and announced, port, or reason.
NoticeMessage NoticeText(const Notice& n)
{
    using enum MessageIcon;
    switch (n.kind) {
    case LinkNotice::Connected: return {"Equipment is connected", "Connection Eastablished", Information};
    case LinkNotice::Cleared: return {"Data cleared!", "Connection Established", Information};
    case LinkNotice::NoPort: return {"No COM port has opened", "Warning！", Warning};
    case LinkNotice::TimedOut: return {"Connection Timeout!", "Warning", Warning};
    case LinkNotice::NoProbeData: return {"No data int the probe", "Warning", Warning};
    case LinkNotice::NoSyncData: return {"No data in the Synchronizer", "Reply Message", Information};
    case LinkNotice::CalibrationIncomplete:
        // The block is the lowest calibration block index not received; paramStreamEnded passes
        // countr_one of the received mask, so blocks 0 to 4 received gives block 5.
        return {"Calibration incomplete: block " + std::to_string(n.block) +
                    " was not received. Please read the probe again.",
                "Warning", Warning};
    case LinkNotice::RecordsMissing:
        return {"Only " + std::to_string(n.received) + " of " + std::to_string(n.announced) +
                    " records were received. Please read the probe again.",
                "Warning", Warning};
    case LinkNotice::StationsMissing:
        return {"Only " + std::to_string(n.received) + " of " + std::to_string(n.announced) +
                    " Synchronizer stations were received. Please read the Synchronizer again.",
                "Warning", Warning};
    case LinkNotice::PortOpened: return {"COM " + std::to_string(n.port) + " is Opened", "", None};
    case LinkNotice::NoPortAvailable: return {"No available COM port", "", Error};
    case LinkNotice::PortSwitched: return {"Port switch to COM " + std::to_string(n.port), "", None};
    case LinkNotice::PortSwitchFailed:
        // Port 0 means the previous port could not be opened again either, so no "stays open" line
        // is added.
        return {n.port != 0 ? "Fail to open COM port\nCOM " + std::to_string(n.port) + " stays open."
                            : std::string("Fail to open COM port"),
                "", None};
    case LinkNotice::LineLost: return {"Connection lost: " + n.reason, "Warning", Warning};
    case LinkNotice::ConfirmSetting:
        // Only these two kinds ask for a choice; every other kind is a plain message.
        return {"Reset delay will clear probe memory, Continue?", "Confirmation", None, MessageButtons::YesNo};
    case LinkNotice::ConfirmClear:
        return {"Will clear data in Synchronizer, Continue?", "Warning", Question, MessageButtons::OkCancel};
    }
    // A kind outside the switch gets a default-constructed message.
    return {};
}

}  // namespace orv::device
