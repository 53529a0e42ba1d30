#pragma once

// Start-up of the program beside a minimal Qt program, each in a fresh process.
void MeasureStartup(bool quick);

// The benchmark starts itself again to time one start; these spot and run that child.
bool IsStartupChild(int argc, char** argv);
int RunStartupChild(int argc, char** argv);
