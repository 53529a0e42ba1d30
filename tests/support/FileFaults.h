#pragma once

// Faults injected into the file calls of the code under test, for the tests that kill a save at
// every step or fill the disk in the middle of one (Linux only).
//
// The test program that links korvel_file_faults defines open, write, pwrite, fsync, ftruncate,
// rename, unlink, fchmod, fchown, chmod and fchmodat itself; a definition in the program takes
// the place of the C library's for every caller in the process. While faults are armed, the
// calls on paths inside one folder (and on descriptors opened there) are logged and counted,
// and one of them can be made to kill the process or to fail; everything else goes straight to
// the system.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvel::test {

// The calls that change something on the disk, counted as the steps of a save.
enum class FileStep { Create, Write, Flush, Truncate, Rename, Remove, Chmod, Chown };

struct FileCallRecord {
    FileStep step;
    std::string what;           // "create", "pwrite", "fsync", "ftruncate", "rename", "fchmod", ...
    std::filesystem::path path; // the file or folder the call is about
    std::filesystem::path to;   // rename: the new name
};

struct FaultPlan {
    std::filesystem::path folder;
    // Kill the process (SIGKILL) just before the n-th step; 0 never.
    int killBeforeStep = 0;
    // Fail the n-th write (pwrite or write) with this errno after writing `failAfterBytes`
    // bytes of it for real (the short write a full disk gives); 0 never.
    int failWrite = 0;
    int failErrno = 0;
    std::size_t failAfterBytes = 0;
};

// Faults and logging hold from Arm to Disarm.
void armFileFaults(const FaultPlan& plan);
void disarmFileFaults();
// The steps seen since the last Arm, in order.
const std::vector<FileCallRecord>& fileCallLog();
// Runs `change` once, right before the next open of `path` (for reading or writing) while faults
// are armed: a test seam between what a save or a load checked of a file and its opening it, for
// another program that swaps the file there.
void beforeNextOpenOf(const std::filesystem::path& path, std::function<void()> change);
// How many times the file `path` was opened (for reading or writing) since the last Arm.
int opensOf(const std::filesystem::path& path);
std::string stepName(const FileCallRecord& record);

} // namespace korvel::test
