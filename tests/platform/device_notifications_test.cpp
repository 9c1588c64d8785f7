// Reading the device manager's reports of serial devices coming and going, and the monitor
// itself.

#include <gtest/gtest.h>

#include "platform/device_notifications.h"

namespace ty {
namespace {

using Kind = DeviceNotification::Kind;

// Only an "add" or "remove" on the "tty" subsystem becomes a notification. A "change", a "usb"
// device or an empty map must give Kind::None with every field empty, even where the report holds
// an id: the "usb" row carries vendor 2341 and still expects "".
TEST(DeviceNotifications, ReportsAreReadIntoNotifications) {
    // A property the report lacks is expected as an empty string, so the second row, which has no
    // DEVNAME, ends in "". That row's serial " 8543 " must also lose its blanks.
    struct Case {
        std::map<std::string, std::string> properties;
        Kind kind;
        std::string sVendor, sProduct, sSerial, sNode;
    } cases[] = {
        {{{"ACTION", "add"},
          {"SUBSYSTEM", "tty"},
          {"DEVNAME", "/dev/ttyACM0"},
          {"ID_VENDOR_ID", "2341"},
          {"ID_MODEL_ID", "0043"},
          {"ID_SERIAL_SHORT", "75833353934351F0A1C1"}},
         Kind::Arrival,
         "2341",
         "0043",
         "75833353934351F0A1C1",
         "/dev/ttyACM0"},
        // Ids in lower case, as the system writes them, come out in upper case; the newer
        // "ID_USB_" names win over the older ones.
        {{{"ACTION", "add"},
          {"SUBSYSTEM", "tty"},
          {"ID_USB_VENDOR_ID", "2a03"},
          {"ID_VENDOR_ID", "ffff"},
          {"ID_USB_MODEL_ID", "0043"},
          {"ID_USB_SERIAL_SHORT", " 8543 "}},
         Kind::Arrival,
         "2A03",
         "0043",
         "8543",
         ""},
        {{{"ACTION", "remove"}, {"SUBSYSTEM", "tty"}, {"DEVNAME", "/dev/ttyUSB0"}},
         Kind::Removal,
         "",
         "",
         "",
         "/dev/ttyUSB0"},
        {{{"ACTION", "change"}, {"SUBSYSTEM", "tty"}}, Kind::None, "", "", "", ""},
        {{{"ACTION", "add"}, {"SUBSYSTEM", "usb"}, {"ID_VENDOR_ID", "2341"}}, Kind::None, "", "", "", ""},
        {{}, Kind::None, "", "", "", ""},
    };
    // EXPECT rather than ASSERT, so that a row that fails does not keep the later ones from being
    // checked.
    for (const Case& c : cases) {
        const DeviceNotification n = gRead_Device_Notification(c.properties);
        EXPECT_EQ(n.kind, c.kind);
        EXPECT_EQ(n.sVendor_ID, c.sVendor);
        EXPECT_EQ(n.sProduct_ID, c.sProduct);
        EXPECT_EQ(n.sSerial_Number, c.sSerial);
        EXPECT_EQ(n.sDevice_Node, c.sNode);
    }
}

TEST(DeviceNotifications, OverlongValuesAreCut) {
    // The 100000 characters must stay more than kDevice_Property_Limit: a shorter value would have
    // nothing to cut, and the size compared below would not match.
    const DeviceNotification n = gRead_Device_Notification(
        {{"ACTION", "add"}, {"SUBSYSTEM", "tty"}, {"ID_SERIAL_SHORT", std::string(100000, 'A')}});
    EXPECT_EQ(n.sSerial_Number.size(), kDevice_Property_Limit);
}

// Runs the real notifier, so gbStart must be able to succeed on the machine that runs the test.
TEST(DeviceNotifications, MonitorStartsAndStops) {
    DeviceNotifier notifier;
    // Starts at -1 so that the 0 expected below can only have been written by gbStart.
    int iError = -1;
    ASSERT_TRUE(notifier.gbStart(iError)) << "error " << iError;
    EXPECT_EQ(iError, 0);
    EXPECT_TRUE(notifier.gbListening());
    notifier.gStop();
    EXPECT_FALSE(notifier.gbListening());
    // A stopped notifier can be started again. No gStop follows, so this one is destroyed while
    // started.
    ASSERT_TRUE(notifier.gbStart(iError));
}

} // namespace
} // namespace ty
