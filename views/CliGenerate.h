#pragma once

// `korvane-cli generate ...`: argv[0] is "generate". Needs a QApplication (offscreen).
int runCliGenerate(int argc, char** argv);
