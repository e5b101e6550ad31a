// The command-line tool's commands, callable in-process for the tests.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ondavia::cli {

// Exit codes.
inline constexpr int kOk = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsage = 2;

// Runs one command; args exclude the program name. Output is UTF-8.
int Run(const std::vector<std::string>& args, std::string& out, std::string& err);

// Writes a run's standard output and error to the streams, then flushes and
// closes the output stream. A write, flush or close error there (a full
// disk, /dev/full, a closed pipe) turns exit code 0 into 1, with the reason
// on the error stream; returns the exit code.
int WriteOutputs(int code, std::string_view out, std::string_view err, std::FILE* outStream,
                 std::FILE* errStream);

}  // namespace ondavia::cli
