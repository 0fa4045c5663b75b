// The table generator, run by the build: see table_gen_cli.h.
#include <iostream>

#include "tablegen/table_gen_cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunTableGen(args, std::cout, std::cerr);
}
