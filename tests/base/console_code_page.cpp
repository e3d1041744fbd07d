// Runs a console program in this console, set to a code page first, and
// tells whether the console has that code page again once the program has
// ended, as a batch file's next line would find it.
//
//   console_code_page PAGE PROGRAM [ARGUMENTS...]
//
// Prints "exit STATUS, code page PAGE" and exits 0 when the code page is
// the one set, 1 when it is not, 2 when the program could not be run.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// An argument as CreateProcess's command line must quote it.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    for (wchar_t c : argument)
        out += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
    return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc < 3)
        return 2;
    const UINT page = UINT(std::wcstoul(argv[1], nullptr, 10));
    std::wstring command;
    for (int i = 2; i < argc; ++i)
        command += (command.empty() ? L"" : L" ") + quoted(argv[i]);

    if (!::SetConsoleOutputCP(page) || ::GetConsoleOutputCP() != page) {
        std::fprintf(stderr, "console_code_page: this console has no code page %u (not a console?)\n", page);
        return 2;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "console_code_page: cannot start the program (%lu)\n", ::GetLastError());
        return 2;
    }
    if (::WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 99);
        std::fprintf(stderr, "console_code_page: the program did not end\n");
        return 2;
    }
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    const UINT after = ::GetConsoleOutputCP();
    std::printf("exit %lu, code page %u\n", status, after);
    return after == page ? 0 : 1;
}
