// The notice table: every notice has words, and the words the operator has always seen
// stay exactly as they were.

#include <gtest/gtest.h>

#include "orv/device/link_notice.h"

namespace orv::device {
namespace {

// Every notice from 0 to kLastLinkNotice must produce some text; an empty string would reach the
// operator as a blank message box.
TEST(LinkNoticeTest, EveryNoticeHasAText)
{
    // The loop casts each integer to LinkNotice, so it relies on the enumerators running without
    // gaps from 0 up to kLastLinkNotice inclusive.
    for (int k = 0; k <= static_cast<int>(kLastLinkNotice); ++k) {
        // The notice carries no block, count, port or reason here, so only the plain wording of
        // each notice is checked.
        const NoticeMessage m = NoticeText(Notice(static_cast<LinkNotice>(k)));
        EXPECT_FALSE(m.text.empty()) << "notice " << k;
    }
}

TEST(LinkNoticeTest, TheOperatorSeesTheSameWords)
{
    using enum MessageIcon;
    struct Case {
        Notice notice;
        const char* text;
        const char* caption;
        MessageIcon icon;
        MessageButtons buttons;
    };
    // Each expected string is pinned exactly as it stands, spelling and punctuation included. The
    // filled notices show how extras are spliced in: withBlock(10) gives "block 10", counted(20,
    // 21) gives "Only 20 of 21", withPort(3) appends a second line "COM 3 stays open.", and
    // withReason passes non-ASCII text through unchanged.
    const Case cases[] = {
        {Notice(LinkNotice::Connected), "Equipment is connected", "Connection Eastablished", Information,
         MessageButtons::Ok},
        {Notice(LinkNotice::TimedOut), "Connection Timeout!", "Warning", Warning, MessageButtons::Ok},
        {Notice(LinkNotice::NoPort), "No COM port has opened", "Warning！", Warning, MessageButtons::Ok},
        {Notice(LinkNotice::NoProbeData), "No data int the probe", "Warning", Warning, MessageButtons::Ok},
        {Notice(LinkNotice::NoSyncData), "No data in the Synchronizer", "Reply Message", Information,
         MessageButtons::Ok},
        {Notice(LinkNotice::CalibrationIncomplete).withBlock(10),
         "Calibration incomplete: block 10 was not received. Please read the probe again.", "Warning", Warning,
         MessageButtons::Ok},
        {Notice(LinkNotice::StationsMissing).counted(20, 21),
         "Only 20 of 21 Synchronizer stations were received. Please read the Synchronizer again.", "Warning", Warning,
         MessageButtons::Ok},
        {Notice(LinkNotice::PortSwitchFailed).withPort(3), "Fail to open COM port\nCOM 3 stays open.", "", None,
         MessageButtons::Ok},
        {Notice(LinkNotice::PortSwitchFailed), "Fail to open COM port", "", None, MessageButtons::Ok},
        {Notice(LinkNotice::NoPortAvailable), "No available COM port", "", Error, MessageButtons::Ok},
        {Notice(LinkNotice::LineLost).withReason("端口 closed"), "Connection lost: 端口 closed", "Warning", Warning,
         MessageButtons::Ok},
        {Notice(LinkNotice::ConfirmSetting), "Reset delay will clear probe memory, Continue?", "Confirmation", None,
         MessageButtons::YesNo},
        {Notice(LinkNotice::ConfirmClear), "Will clear data in Synchronizer, Continue?", "Warning", Question,
         MessageButtons::OkCancel},
    };
    // Failures after the text check are labelled with the expected text, so a wrong caption, icon
    // or button set names the notice it belongs to.
    for (const Case& c : cases) {
        const NoticeMessage m = NoticeText(c.notice);
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.caption, c.caption) << c.text;
        EXPECT_EQ(m.icon, c.icon) << c.text;
        EXPECT_EQ(m.buttons, c.buttons) << c.text;
    }
}

}  // namespace
}  // namespace orv::device
