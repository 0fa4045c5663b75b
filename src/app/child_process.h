#pragma once
// Runs this program again as a child process (the screen gallery runs one per screen shape):
// `args[0]` is the program, the rest its arguments, passed as they are (no shell); `env` adds or
// replaces environment variables for the child. Returns its exit code, or -1 if it could not run.
#include <string>
#include <utility>
#include <vector>

int RunChild(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env);
