#pragma once
// Arrival and removal of serial devices, as the system's device manager (udev) reports them
// for the "tty" subsystem. The monitor runs on the event loop through a socket notifier; the
// reading of one report into a notification is a plain function of its properties.

#include <QObject>
#include <functional>
#include <map>
#include <string>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace ty {

struct DeviceNotification {
    enum class Kind { None, Arrival, Removal };
    Kind kind = Kind::None;
    std::string sVendor_ID;  // upper-case hexadecimal, as the system reports it
    std::string sProduct_ID; // likewise
    std::string sSerial_Number;
    std::string sDevice_Node; // "/dev/ttyACM0"
};

// One report's properties ("ACTION", "SUBSYSTEM", "DEVNAME", "ID_VENDOR_ID", ...) read into a
// notification. Reports of other subsystems and actions other than "add" and "remove" give
// Kind::None. Every value is kept to at most kDevice_Property_Limit characters.
inline constexpr size_t kDevice_Property_Limit = 1024;
DeviceNotification gRead_Device_Notification(const std::map<std::string, std::string>& properties);

class DeviceNotifier : public QObject {
    Q_OBJECT
public:
    explicit DeviceNotifier(QObject* parent = nullptr);
    ~DeviceNotifier() override;

    // Starts listening; false, with the system's error number, when the monitor cannot be
    // set up.
    bool gbStart(int& iError);
    void gStop();
    bool gbListening() const { return mMonitor != nullptr; }

    // Called for every arrival and removal.
    std::function<void(const DeviceNotification&)> mOn_Notification;

private:
    void mReceive();

    struct udev* mUdev = nullptr;
    struct udev_monitor* mMonitor = nullptr;
    QSocketNotifier* mNotifier = nullptr;
};

} // namespace ty
