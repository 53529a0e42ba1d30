#include "generation/SecretMemory.h"

#include <sodium.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

namespace korvel {

namespace {

#ifdef _WIN32

// From werapi.h, whose mingw-w64 copy does not compile (it uses HREPORT before declaring it):
// kernel32's function and the Windows SDK's value of the flag.
extern "C" HRESULT WINAPI WerSetFlags(DWORD flags);
constexpr DWORD kWerNoHeap = 1; // WER_FAULT_REPORTING_FLAG_NOHEAP

// The last filter an unhandled exception meets in this process. Windows Error Reporting (and a
// debugger registered to start on a crash) runs only after it, so ending the process here, with
// the exception's code as its status, leaves no dump and no report.
LONG WINAPI endWithoutDump(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception != nullptr && exception->ExceptionRecord != nullptr
                           ? exception->ExceptionRecord->ExceptionCode
                           : static_cast<DWORD>(EXCEPTION_NONCONTINUABLE_EXCEPTION);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    return EXCEPTION_EXECUTE_HANDLER;
}

#endif

} // namespace

void disableCoreDumps() {
#ifdef _WIN32
    // Not SetErrorMode(SEM_NOGPFAULTERRORBOX): children inherit the error mode, and the help
    // window starts the user's browser and mail program.
    SetUnhandledExceptionFilter(endWithoutDump);
    // A failure Windows reports without asking the process (a fast fail) still makes a report;
    // it goes without the heap, where the passwords are.
    WerSetFlags(kWerNoHeap);
#else
#ifdef __linux__
    // First, so that a limit of 0 seen from outside means both are in place. exec resets the
    // flag, so a program started from here (the browser the help window opens) is not affected.
    (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
    // The second guard, for when the flag comes back: a change of user ids resets it to the
    // system's fs.suid_dumpable. Only the soft limit: a program started from here inherits it
    // but may raise it again.
    rlimit core{};
    if (::getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = 0;
        (void)::setrlimit(RLIMIT_CORE, &core);
    }
#endif
}

void wipeSecret(void* data, std::size_t size) {
    sodium_memzero(data, size);
}

void lockSecret(void* data, std::size_t size) {
    if (size == 0)
        return;
#ifndef _WIN32
    // The limit a process without privileges has. A privileged one could lock more, but the
    // largest batches would then pin hundreds of MB, and locking them costs time.
    rlimit limit{};
    if (::getrlimit(RLIMIT_MEMLOCK, &limit) != 0 ||
        (limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur))
        return;
#endif
    (void)sodium_mlock(data, size);
}

void unlockSecret(void* data, std::size_t size) {
    if (size != 0)
        (void)sodium_munlock(data, size); // wipes first, whether the lock was taken or not
}

} // namespace korvel
