/*
 * Installs the process guards before copying the arguments, then runs the host.
 */
#include "GameHost.h"
#include "ProcessGuard.h"

#include <iostream>

int main(int argc, char** argv)
{
    GameHost::InstallProcessGuards();
    std::vector<std::string> Arguments(argv + 1, argv + argc);
    return GameHost::RunGameHost(Arguments, std::cout, std::cerr);
}
