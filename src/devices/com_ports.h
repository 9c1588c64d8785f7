#pragma once
// Serial ports are known to the system by name ("/dev/ttyUSB0"); the device table, the
// in-service flags and the settings file keep a COM number. The mapping, made once here:
//   /dev/ttyS<n>   -> 1 + n    (n 0..99: 1..100, the built-in ports as COM1 onward)
//   /dev/ttyUSB<n> -> 101 + n  (101..200)
//   /dev/ttyACM<n> -> 201 + n  (201..300)
// These hold across runs, so a saved number finds its port again. Every other name (a
// pseudo-terminal, /dev/ttyAMA0, a link) gets the next number from 1001 upward when it is
// first seen, kept for the rest of the run.

#include <cstdint>
#include <string>

namespace ty {

inline constexpr int16_t kFirst_Session_Com_Port = 1001;

// The port's number; 0 for an empty name.
int16_t giCom_Port_Number(const std::string& sPort_Name);
// The name behind a number; empty when the number stands for no port.
std::string gsCom_Port_Name(int16_t iCom_Port);
// Forgets the numbers given out this run (tests).
void gForget_Session_Com_Ports();

} // namespace ty
