#include "comm/CliSend.h"

#include <cstdio>

int runCliSend(int, char**)
{
    std::fputs("korvane-cli: send is not available yet\n", stderr);
    return 2;
}
