// A Windows program that makes an empty file korvel-temp-check in its TEMP folder: the wine
// fixture (wine-server.sh) runs it to see that the TEMP it gave the prefix is the one programs get.
#include <windows.h>

#include <string>

int main() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH)
        return 1;
    const std::wstring path = std::wstring(folder, n) + L"korvel-temp-check";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(h);
    return 0;
}
