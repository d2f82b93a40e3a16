#pragma once
// Runs the built orv-cli (ORV_CLI_PATH) as a child process and collects its exit status,
// stdout and stderr; the output goes through two files in a scratch folder, which are
// removed again.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orv::cli::testing {

struct CliResult {
    int status = -1;  // -1 when the program did not exit normally
    std::string out, err;
};

struct CliOptions {
    std::filesystem::path workingDir;  // empty: the test's own
    long fileSizeLimit = 0;            // above 0: a write past this many bytes fails (EFBIG)
};

inline std::string SlurpFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline CliResult RunOrvCli(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                           const CliOptions& options = {})
{
    const std::filesystem::path outFile = scratch / "stdout", errFile = scratch / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0) _exit(126);
        if (options.fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(ORV_CLI_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ORV_CLI_PATH, argv.data());
        _exit(127);
    }
    CliResult result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = SlurpFile(outFile);
    result.err = SlurpFile(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return result;
}

}  // namespace orv::cli::testing
