#include "app/program/program.h"

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "engine/kvordll.h"

namespace kvor::program {

std::filesystem::path puzzleFolder(const std::filesystem::path& programFolder) {
    for (const char* data : {KVOR_DATA_FROM_PROGRAM, "../share/kvor"}) {
        const std::filesystem::path folder = (programFolder / data / "puzzles").lexically_normal();
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) return folder;
    }
    return {};
}

Program::Program(StartOptions options) : options_(std::move(options)) {
    std::error_code ec;
    std::filesystem::current_path(options_.programFolder, ec);
    DllInit();
    engineStarted_ = true;
    helpFile_ = (options_.programFolder / kHelpFileName).string();
    puzzles_ = puzzleFolder(options_.programFolder);
    SetDialogPlace(puzzles_.string().c_str());

    settings::readStartFolder(settings_, options_.programFolder, options_.homeFolder);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (!settings::readStartOptions(settings_).empty())
        std::filesystem::current_path(options_.programFolder, ec);
    setSettings(settings_);
    cellSize = settings_.cellSize;
    savedCellSize = cellSize;
}

Program::~Program() {
    if (engineStarted_) DllRelease();
}

void Program::setSettings(const settings::Settings& s) {
    settings_ = s;
    SetXorColor(settings_.colours[settings::kCluePart].rgb());
}

void Program::discardPuzzle() {
    hasPuzzle = false;
    puzzle = files::Puzzle{};
}

void Program::requestGiveUp() {
    giveUp_ = true;
    if (onGiveUp_) onGiveUp_();
}

bool Program::takeGiveUp() {
    const bool was = giveUp_;
    giveUp_ = false;
    return was;
}

void Program::end() {
    if (!engineStarted_) return;
    DllRelease();
    engineStarted_ = false;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (!ec) settings::writePath(folder.string());
}

}  // namespace kvor::program
