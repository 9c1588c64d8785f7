// The serial port list: the system's own, and the one a test puts in its place.

#include <gtest/gtest.h>

#include "platform/serial_port_list.h"

namespace ty {
namespace {

TEST(SerialPortList, UsbIdsAreFourUpperCaseHexDigits) {
    // Checks that letters come out in upper case; the next value, 0x43, needs two leading zeros to
    // fill four places.
    EXPECT_EQ(gsUSB_ID_Text(0x2a03), "2A03");
    EXPECT_EQ(gsUSB_ID_Text(0x43), "0043");
    EXPECT_EQ(gsUSB_ID_Text(0xFFFF), "FFFF");
}

TEST(SerialPortList, TheSystemsListNamesEveryPortByItsLocation) {
    for (const SerialPortEntry& e : gSerial_Port_List()) {
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(e.sSystem_Location.rfind("/dev/", 0), 0u) << e.sSystem_Location;
        // A port may have no ids, so empty text is accepted. On a machine with no ports the loop
        // checks nothing.
        for (const std::string* id : {&e.sVendor_ID, &e.sProduct_ID})
            EXPECT_TRUE(id->empty() ||
                        (id->size() == 4 && id->find_first_not_of("0123456789ABCDEF") == std::string::npos))
                << *id;
    }
}

TEST(SerialPortList, AProviderStandsInForTheSystem) {
    SerialPortEntry e;
    e.sSystem_Location = "/dev/ttyACM0";
    e.sVendor_ID = "2341";
    SerialPortListProvider previous = gSet_Serial_Port_List_Provider([e] {
        // Two equal entries, so the size of 2 below also shows that duplicates are kept.
        return std::vector<SerialPortEntry>{e, e};
    });
    // An empty previous provider means that the system's own list was in use.
    EXPECT_FALSE(previous);
    std::vector<SerialPortEntry> list = gSerial_Port_List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].sVendor_ID, "2341");
    // Removes the provider, and the value returned shows that it was still the one set above.
    EXPECT_TRUE(gSet_Serial_Port_List_Provider({}));
}

} // namespace
} // namespace ty
