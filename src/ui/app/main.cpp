#include "generation/SecretMemory.h"
#include "ui/app/Application.h"
#include "ui/app/ApplicationWindow.h"
#include "ui/app/Startup.h"

using namespace korvel;

int main(int argc, char* argv[]) {
    // Before anything in the process can hold a password.
    disableCoreDumps();
    Application app(argc, argv);
    const auto windows = startApplication();
    return app.exec();
}
