#include "Korvel.h"
#include "KorvelApplication.h"
#include "Unit1.h"

// Creates the application first, keeps StartKorvel's result alive while the event loop runs.
int main(int argc, char* argv[]) {
    KorvelApplication app(argc, argv);
    const auto windows = StartKorvel();
    return app.exec();
}
