#pragma once
// What the link reports to the operator, as typed notices: the link engine and the port
// handling of its driver say what happened (with the numbers a text needs), and one table
// turns a notice into the text, caption, icon and buttons the operator is shown. The two
// questions a host asks before erasing device memory are in the same table.

#include <cstddef>
#include <string>
#include <utility>

namespace orv::device {

enum class MessageIcon { None, Information, Warning, Question, Error };
enum class MessageButtons { Ok, OkCancel, YesNo };

enum class LinkNotice {
    // Replies and failures of the link engine.
    Connected,              // a test command was answered
    Cleared,                // the probe or the Synchronizer confirmed its memory cleared
    NoPort,                 // a command was given while no port is open
    TimedOut,               // no reply within the reply time-out
    NoProbeData,            // the probe announced no history records
    NoSyncData,             // the Synchronizer announced no stations
    CalibrationIncomplete,  // `block` was still missing after the last parameter request
    RecordsMissing,         // `received` of `announced` history records arrived
    StationsMissing,        // `received` of `announced` Synchronizer stations arrived
    // The port, as the driver opens and watches it.
    PortOpened,        // the search at start-up opened COM `port`
    NoPortAvailable,   // the search opened no port
    PortSwitched,      // the PORT command opened COM `port`
    PortSwitchFailed,  // the PORT command failed; COM `port` was opened again (0: none open)
    LineLost,          // the open line failed for `reason`
    // The questions asked before device memory is erased.
    ConfirmSetting,  // before writing the delay setting (which clears the probe)
    ConfirmClear,    // before clearing the Synchronizer
};
inline constexpr LinkNotice kLastLinkNotice = LinkNotice::ConfirmClear;

struct Notice {
    LinkNotice kind = LinkNotice::Connected;
    std::size_t received = 0;   // RecordsMissing, StationsMissing
    std::size_t announced = 0;  // RecordsMissing, StationsMissing
    int block = -1;             // CalibrationIncomplete
    int port = 0;               // PortOpened, PortSwitched, PortSwitchFailed
    std::string reason;         // LineLost (UTF-8)

    Notice() = default;
    explicit Notice(LinkNotice k) : kind(k) {}
    Notice& counted(std::size_t receivedCount, std::size_t announcedCount)
    {
        received = receivedCount;
        announced = announcedCount;
        return *this;
    }
    Notice& withBlock(int index)
    {
        block = index;
        return *this;
    }
    Notice& withPort(int number)
    {
        port = number;
        return *this;
    }
    Notice& withReason(std::string text)
    {
        reason = std::move(text);
        return *this;
    }

    bool operator==(const Notice&) const = default;
};

// What the operator is shown for a notice.
struct NoticeMessage {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8, "" for none
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

NoticeMessage NoticeText(const Notice& notice);

}  // namespace orv::device
