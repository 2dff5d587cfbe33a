// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/run_parameters.h"

namespace strategy {

// Maps each crystal system to its name, blank-padded to twelve characters so report columns line
// up; a value outside the six enumerators falls out of the switch and gets twelve blanks.
std::string_view CrystalSystemName(CrystalSystem system) {
    switch (system) {
        case CrystalSystem::Cubic:
            return "Cubic       ";
        case CrystalSystem::Tetragonal:
            return "Tetragonal  ";
        case CrystalSystem::Orthorhombic:
            return "Orthorhombic";
        case CrystalSystem::Hexagonal:
            return "Hexagonal   ";
        case CrystalSystem::Monoclinic:
            return "Monoclinic  ";
        case CrystalSystem::Triclinic:
            return "Triclinic   ";
    }
    return "            ";
}

}  // namespace strategy
