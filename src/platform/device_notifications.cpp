/*
 * Turns udev events into arrival and removal notifications. gbStart opens a monitor and ties its
 * descriptor to a socket notifier; when that becomes readable, mReceive copies each report's
 * properties into a map, has gRead_Device_Notification interpret them and hands results other than
 * Kind::None to mOn_Notification. gStop releases the three handles, and also runs before a start,
 * after a failed one and on destruction.
 */
#include "platform/device_notifications.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <libudev.h>

#include "platform/event_handlers.h"

namespace ty {

namespace {

std::string mValue(const std::map<std::string, std::string>& properties, const char* sKey) {
    auto it = properties.find(sKey);
    if (it == properties.end())
        return {};
    // The cut comes before the trimming, so leading blanks count towards the limit.
    std::string s = it->second.substr(0, kDevice_Property_Limit);
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    // For " 2341 " b is 1 and e is 4, which gives the four characters "2341".
    return s.substr(b, e - b + 1);
}

// Newer device managers name the USB ids of a tty with "ID_USB_"; older ones without.
std::string mUSB_Value(const std::map<std::string, std::string>& properties, const char* sUSB_Key,
                       const char* sKey) {
    std::string s = mValue(properties, sUSB_Key);
    // A value of blanks alone comes back empty from mValue, so it falls through to the older name
    // too.
    return s.empty() ? mValue(properties, sKey) : s;
}

std::string mUpper(std::string s) {
    // The unsigned char parameter matters: std::toupper is undefined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// A device may report a great many events at once; one wake-up reads a bounded number of
// them and leaves the rest for the next.
constexpr int kReports_per_Wakeup = 64;

} // namespace

DeviceNotification gRead_Device_Notification(const std::map<std::string, std::string>& properties) {
    DeviceNotification n;
    const std::string sSubsystem = mValue(properties, "SUBSYSTEM");
    // A report that names no subsystem is still read; only a different one is refused.
    if (!sSubsystem.empty() && sSubsystem != "tty")
        return n;
    const std::string sAction = mValue(properties, "ACTION");
    if (sAction == "add")
        n.kind = DeviceNotification::Kind::Arrival;
    else if (sAction == "remove")
        n.kind = DeviceNotification::Kind::Removal;
    else
        return n;
    n.sVendor_ID = mUpper(mUSB_Value(properties, "ID_USB_VENDOR_ID", "ID_VENDOR_ID"));
    n.sProduct_ID = mUpper(mUSB_Value(properties, "ID_USB_MODEL_ID", "ID_MODEL_ID"));
    n.sSerial_Number = mUSB_Value(properties, "ID_USB_SERIAL_SHORT", "ID_SERIAL_SHORT");
    n.sDevice_Node = mValue(properties, "DEVNAME");
    return n;
}

DeviceNotifier::DeviceNotifier(QObject* parent) : QObject(parent) {}

DeviceNotifier::~DeviceNotifier() {
    gStop();
}

bool DeviceNotifier::gbStart(int& iError) {
    gStop();
    iError = 0;
    mUdev = udev_new();
    if (!mUdev) {
        // ENOMEM stands in when errno is 0, so a failure never reports error 0.
        iError = errno ? errno : ENOMEM;
        return false;
    }
    mMonitor = udev_monitor_new_from_netlink(mUdev, "udev");
    int rc = mMonitor ? udev_monitor_filter_add_match_subsystem_devtype(mMonitor, "tty", nullptr) : -ENOMEM;
    if (rc >= 0)
        rc = udev_monitor_enable_receiving(mMonitor);
    if (rc < 0) {
        // The error is taken before gStop, whose calls may change errno.
        iError = rc == -ENOMEM && errno ? errno : -rc;
        gStop();
        return false;
    }
    mNotifier = new QSocketNotifier(udev_monitor_get_fd(mMonitor), QSocketNotifier::Read, this);
    gOn_Event(mNotifier, &QSocketNotifier::activated, this, [this] { mReceive(); });
    return true;
}

void DeviceNotifier::gStop() {
    // The notifier goes before the monitor, because the descriptor it watches belongs to the
    // monitor.
    delete mNotifier;
    mNotifier = nullptr;
    if (mMonitor)
        udev_monitor_unref(mMonitor);
    mMonitor = nullptr;
    if (mUdev)
        udev_unref(mUdev);
    mUdev = nullptr;
}

void DeviceNotifier::mReceive() {
    // mMonitor is tested again each round because mOn_Notification may call gStop, which clears
    // it.
    for (int i = 0; i < kReports_per_Wakeup && mMonitor; ++i) {
        struct udev_device* device = udev_monitor_receive_device(mMonitor);
        if (!device)
            return;
        std::map<std::string, std::string> properties;
        for (struct udev_list_entry* e = udev_device_get_properties_list_entry(device); e;
             e = udev_list_entry_get_next(e)) {
            const char* sName = udev_list_entry_get_name(e);
            const char* sValue = udev_list_entry_get_value(e);
            if (sName)
                properties[sName] = sValue ? sValue : "";
        }
        if (const char* sAction = udev_device_get_action(device))
            properties["ACTION"] = sAction;
        // The map holds its own copies of the strings, so the device can be released before they
        // are read.
        udev_device_unref(device);
        DeviceNotification n = gRead_Device_Notification(properties);
        if (n.kind != DeviceNotification::Kind::None && mOn_Notification)
            mOn_Notification(n);
    }
}

} // namespace ty
