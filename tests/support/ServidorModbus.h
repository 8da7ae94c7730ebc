#pragma once
// The PLC that tests serve Modbus TCP from is the library's simulator; this old name stays until
// the last test that spells it moves to simulators::SimPlc.
#include "simulators/SimPlc.h"

using ServidorModbus = simulators::SimPlc;
