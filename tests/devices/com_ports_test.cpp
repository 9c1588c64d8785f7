// COM numbers for the system's port names, both ways.

#include <gtest/gtest.h>

#include "devices/com_ports.h"

namespace ty {
namespace {

// Checks the fixed numbers and those given out by first sight, forgetting the latter before and
// after each test so that counting starts again at kFirst_Session_Com_Port.
class ComPorts : public ::testing::Test {
protected:
    void SetUp() override { gForget_Session_Com_Ports(); }
    void TearDown() override { gForget_Session_Com_Ports(); }
};

TEST_F(ComPorts, StandardNamesHaveFixedNumbers) {
    // Each family adds its own base to the digits: ttyS15 is 15 + 1 = 16, ttyUSB7 is 7 + 101 =
    // 108, ttyACM99 is 99 + 201 = 300.
    struct Case {
        const char* sName;
        int16_t iNumber;
    } cases[] = {{"/dev/ttyS0", 1},     {"/dev/ttyS15", 16},   {"/dev/ttyS99", 100},  {"/dev/ttyUSB0", 101},
                 {"/dev/ttyUSB7", 108}, {"/dev/ttyACM0", 201}, {"/dev/ttyACM99", 300}};
    for (const Case& c : cases) {
        EXPECT_EQ(giCom_Port_Number(c.sName), c.iNumber) << c.sName;
        EXPECT_EQ(gsCom_Port_Name(c.iNumber), c.sName) << c.iNumber;
    }
}

TEST_F(ComPorts, OtherNamesAreNumberedInOrderOfFirstSight) {
    EXPECT_EQ(giCom_Port_Number("/dev/pts/3"), kFirst_Session_Com_Port);
    EXPECT_EQ(giCom_Port_Number("/dev/ttyAMA0"), kFirst_Session_Com_Port + 1);
    // By the fixed rule ttyUSB100 would get 201, which is ttyACM0's, and ttyS01 would share 2 with
    // ttyS1.
    EXPECT_EQ(giCom_Port_Number("/dev/ttyUSB100"), kFirst_Session_Com_Port + 2);
    EXPECT_EQ(giCom_Port_Number("/dev/ttyS01"), kFirst_Session_Com_Port + 3);
    EXPECT_EQ(giCom_Port_Number("/dev/pts/3"), kFirst_Session_Com_Port);
    EXPECT_EQ(gsCom_Port_Name(kFirst_Session_Com_Port + 1), "/dev/ttyAMA0");
}

TEST_F(ComPorts, NumbersThatStandForNoPort) {
    EXPECT_EQ(giCom_Port_Number(""), 0);
    // The first session number names nothing here: no other name was seen, and the empty one above
    // took no number.
    for (int16_t n : {int16_t(0), int16_t(-1), int16_t(301), int16_t(1000), kFirst_Session_Com_Port})
        EXPECT_EQ(gsCom_Port_Name(n), "") << n;
}

} // namespace
} // namespace ty
