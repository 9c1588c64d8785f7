/*
 * Turns a serial port's name into a number and back. Names of fixed families are converted by
 * arithmetic alone; another name is looked up in a list kept for the run and appended when new.
 * The reverse conversion reads the same table and list.
 */
#include "devices/com_ports.h"

#include <vector>

namespace ty {

namespace {

struct PortFamily {
    const char* sPrefix;
    int16_t iFirst;
};

constexpr PortFamily kFamilies[] = {{"/dev/ttyS", 1}, {"/dev/ttyUSB", 101}, {"/dev/ttyACM", 201}};
constexpr int kFamily_Size = 100;

// A name's position is its number less 1001, so names are only appended: taking one out would
// renumber those after it.
std::vector<std::string>& mSession_Names() {
    static std::vector<std::string> names;
    return names;
}

// The index after the family's prefix: plain decimal digits, no leading zero but "0" itself.
int mIndex(const std::string& sName, const std::string& sPrefix) {
    if (sName.size() <= sPrefix.size() || sName.compare(0, sPrefix.size(), sPrefix) != 0)
        return -1;
    const std::string sDigits = sName.substr(sPrefix.size());
    // "/dev/ttyS07" and "/dev/ttyUSB100" are refused here and become session names, so a family
    // number has just one spelling.
    if (sDigits.size() > 2 || (sDigits.size() > 1 && sDigits[0] == '0'))
        return -1;
    int n = 0;
    for (char c : sDigits) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n < kFamily_Size ? n : -1;
}

} // namespace

int16_t giCom_Port_Number(const std::string& sPort_Name) {
    if (sPort_Name.empty())
        return 0;
    for (const PortFamily& f : kFamilies) {
        const int n = mIndex(sPort_Name, f.sPrefix);
        if (n >= 0)
            return static_cast<int16_t>(f.iFirst + n);
    }
    std::vector<std::string>& names = mSession_Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == sPort_Name)
            return static_cast<int16_t>(kFirst_Session_Com_Port + i);
    // The last number given is 32766, which still fits 16 bits; a further new name gets 0, like an
    // empty one.
    if (names.size() >= size_t(INT16_MAX - kFirst_Session_Com_Port))
        return 0;
    names.push_back(sPort_Name);
    return static_cast<int16_t>(kFirst_Session_Com_Port + names.size() - 1);
}

// A family name is built without asking whether the port exists: 205 gives "/dev/ttyACM4".
std::string gsCom_Port_Name(int16_t iCom_Port) {
    for (const PortFamily& f : kFamilies)
        if (iCom_Port >= f.iFirst && iCom_Port < f.iFirst + kFamily_Size)
            return f.sPrefix + std::to_string(iCom_Port - f.iFirst);
    const std::vector<std::string>& names = mSession_Names();
    if (iCom_Port >= kFirst_Session_Com_Port && size_t(iCom_Port - kFirst_Session_Com_Port) < names.size())
        return names[size_t(iCom_Port - kFirst_Session_Com_Port)];
    return {};
}

void gForget_Session_Com_Ports() {
    mSession_Names().clear();
}

} // namespace ty
