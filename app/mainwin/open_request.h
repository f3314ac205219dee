// Opening a file from outside the window: the command line's file (kvor32 FILE), and the
// file a later start of the program hands to the running copy instead of starting a
// second one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kvor::mainwin {

// The file the program was started with.
struct StartFile {
    std::string path;  // absolute; empty when no file was given
    int ignored = 0;   // files after the first, which are not opened
};

// From the arguments after the program's name: the first is the file (a path, relative to
// `cwd`, or a file URL); the others are counted, not opened.
StartFile startFile(const std::vector<std::string>& args, const std::filesystem::path& cwd);

enum class Claim {
    Alone,       // this is the only running copy: start
    HandedOver,  // the running copy took the file and opens it: end quietly
    Refused,     // another copy runs; the user was told: end
};

// The first step of start-up. Another running copy refuses this one with a beep and
// "ヌボラは、すでに起動されています。"; with a file, the file's path goes to that copy
// instead, and only when it cannot be delivered is the start refused as without one (or,
// when that copy ended meanwhile, this one starts with the file).
Claim claimInstance(const std::string& file);

// Why the window cannot open a file now (an active run, the complete search, typed clue
// entry, play by hand or a modal dialog), as the box says it; empty when it can.
class MainWindow;
std::string busyReason(const MainWindow& window);

}  // namespace kvor::mainwin
