/*
 * Gives orv-cli its arguments and terminal checks on both platforms. On Windows it sets the
 * console output code page to UTF-8 and reads the wide command line, converting each argument to
 * UTF-8. Elsewhere it passes argv on unchanged. The terminal checks wrap isatty on each platform.
 */
#include "console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

#include <cstdio>

namespace orv::cli {

#ifdef _WIN32

namespace {

std::string Utf8(const wchar_t* text)
{
    // A length of -1 makes the size include the terminating zero, so a size of 1 or less means an
    // empty text or a failed call, and both give an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminating zero
    return out;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the wide command line cannot be split, the narrow argv is used instead; both paths skip
    // the program name.
    if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
}

bool StdinIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}
bool StderrIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

#else

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool StdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}
bool StderrIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

#endif

}  // namespace orv::cli
