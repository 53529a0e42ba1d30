#include "cli/CliApp.h"
#include "cli/FileSink.h"
#include "cli/ProcessIo.h"
#include "cli/WindowSettingsFile.h"
#include "generation/SecretMemory.h"
#include "generation/SecureRandom.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    // Before anything in the process can hold a password.
    korvel::disableCoreDumps();
    korvel::prepareStandardStreams();
    try {
        korvel::SecureRandom source;
        korvel::FileSink out(1);
        korvel::CliApp app(source, out, std::cerr, korvel::windowSettingsFile);
        const int status = app.run(korvel::programArguments(argc, argv));
        return status == korvel::CliApp::kPipeClosed ? korvel::endOnClosedPipe() : status;
    } catch (const std::exception& e) {
        std::cerr << "korvel-cli: " << e.what() << "\n";
        return korvel::CliApp::kOutputFailed;
    }
}
