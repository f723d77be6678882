#include "views/CliGenerate.h"

#include <cstdio>

int runCliGenerate(int, char**)
{
    std::fputs("korvane-cli: generate is not available yet\n", stderr);
    return 2;
}
