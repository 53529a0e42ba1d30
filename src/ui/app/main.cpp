#include "generation/SecretMemory.h"
#include "ui/app/ApplicationWindow.h"
#include "ui/app/KorvelApplication.h"
#include "ui/app/Startup.h"

using namespace korvel;

int main(int argc, char* argv[]) {
    // Before anything in the process can hold a password.
    DisableCoreDumps();
    KorvelApplication app(argc, argv);
    const auto windows = StartKorvel();
    return app.exec();
}
