/*
 * Supplies the shared table of real problems as plain data: each entry pairs a short test name
 * with a file name. In pairing_modes_test.cpp the file name serves twice, under problems/ for the
 * input and with .expected appended under expected/ for the answer, so a new entry needs both
 * files.
 */
#include "tests/solver/peer_problems.hpp"

namespace vorlith_test {

std::vector<problem_file> peer_problems()
{
    // GoogleTest takes only letters, digits and underscores in a test's name, hence Cyclic10_4 for
    // cdd-cyclic10-4.ext, and names within a suite must differ, hence Mp5H and Mp5V for the two
    // lrs-mp5 files.
    return {
        {"Cube6", "cdd-cube6.ine"},
        {"Cross6", "cdd-cross6.ine"},
        {"Cube10", "cdd-cube10.ine"},
        {"Cross8", "cdd-cross8.ine"},
        {"Nonfull", "cdd-nonfull.ine"},
        {"Sampleh1", "cdd-sampleh1.ine"},
        {"Infeasible", "cdd-infeas.ine"},
        {"IntegralPoints", "cdd-integralpoints.ine"},
        {"AllZero", "cdd-allzero.ine"},
        {"Dodecahedron", "cdd-dodeca.ine"},
        {"Icosidodecahedron", "cdd-icododeca.ine"},
        {"Cross4", "lrs-cross4.ine"},
        {"In0", "lrs-in0.ine"},
        {"In3", "lrs-in3.ine"},
        {"Mp5H", "lrs-mp5.ine"},
        {"Tsp5", "lrs-tsp5.ine"},
        {"Trunc7", "lrs-trunc7.ine"},
        {"Metric40_11", "lrs-metric40_11.ine"},
        {"Ccc4", "cdd-ccc4.ext"},
        {"Ccc5", "cdd-ccc5.ext"},
        {"Ccp4", "cdd-ccp4.ext"},
        {"Ccp5", "cdd-ccp5.ext"},
        {"Ccc6", "cdd-ccc6.ext"},
        {"Ccp6", "cdd-ccp6.ext"},
        {"Cyclic10_4", "cdd-cyclic10-4.ext"},
        {"Irbox20_4", "cdd-irbox20-4.ext"},
        {"Reg24_5", "cdd-reg24-5.ext"},
        {"Cp4", "lrs-cp4.ext"},
        {"Cp5", "lrs-cp5.ext"},
        {"Mp5V", "lrs-mp5.ext"},
        {"CubeV", "lrs-cube.ext"},
    };
}

}  // namespace vorlith_test
