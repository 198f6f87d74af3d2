// vimbal: the editor's command line.

#include "cli/cli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = vimbal::cli::runVimbal(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
