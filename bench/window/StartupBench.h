#pragma once

// Start-up of the program beside a minimal Qt program, each in a fresh process.
void measureStartup(bool quick);

// The benchmark starts itself again to time one start; these spot and run that child.
bool isStartupChild(int argc, char** argv);
int runStartupChild(int argc, char** argv);
