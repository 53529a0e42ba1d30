// Feeds every file of the given folders (or the given files) to the fuzz entry once, so the seed
// corpus runs as an ordinary test without libFuzzer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

// Comes from the fuzz entry this program is linked with; its return value is ignored below.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        // A folder gives only its regular files, one level deep; any other argument is taken as a
        // file, so a missing path fails later when it is read.
        if (fs::is_directory(arg)) {
            for (const auto& entry : fs::directory_iterator(arg)) {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
        } else {
            inputs.push_back(arg);
        }
    }
    // Sorted so the inputs run in the same order every time, whatever order the folders list them
    // in.
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::cerr << "no corpus files given\n";
        return 1;
    }
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        // One unreadable input stops the whole replay with status 1.
        if (!in) {
            std::cerr << "cannot read " << input << "\n";
            return 1;
        }
        // The whole file as raw bytes; an empty file still runs, with size 0.
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Printed before the call, so if the entry aborts, the last name shown is the input that
        // did it.
        std::cout << input.filename().string() << " (" << bytes.size() << " bytes)\n";
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << inputs.size() << " inputs ran\n";
    return 0;
}
