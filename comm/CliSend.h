#pragma once

// `korvane-cli send FILE [options]`: argv[0] is "send".
int runCliSend(int argc, char** argv);
