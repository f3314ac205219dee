// A board's arrays, run flags and geometry, owned together and registered with the engine
// as one.
//
// The engine keeps only the addresses of the last registration and works on the owner's
// memory. A board names itself as the registrant when it registers; when it goes while it
// is still the registrant it registers an empty board, so the engine is never left holding
// an address that has been freed. Arrays change size only through reshape. Built on the
// library's exported routines alone, so it serves the library as well as the static engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/board_geometry.h"
#include "engine/board_types.h"
#include "engine/kvordll.h"

namespace kvor::engine {

class RegisteredBoard {
public:
    RegisteredBoard() = default;
    explicit RegisteredBoard(const BoardGeometry& g) { reshape(g); }
    ~RegisteredBoard() { release(); }
    RegisteredBoard(const RegisteredBoard&) = delete;
    RegisteredBoard& operator=(const RegisteredBoard&) = delete;

    // New geometry, every array zeroed and the run flags cleared. A board that is the
    // registrant registers its new arrays at once.
    void reshape(const BoardGeometry& g) {
        g_ = g;
        const std::size_t w = std::max(g.width, 0), h = std::max(g.height, 0);
        blockGrid.assign(w * h, Undecided);
        stokGrid.assign(w * h, Undecided);
        yokoYouso.assign(h * std::max(g.yokoSlots, 0), 0);
        tateYouso.assign(w * std::max(g.tateSlots, 0), 0);
        yokoDone.assign(h, 0);
        tateDone.assign(w, 0);
        yokoCheck.assign(g.checkTables ? yokoYouso.size() : 0, 0);
        tateCheck.assign(g.checkTables ? tateYouso.size() : 0, 0);
        quietFlag = changedFlag = contradictionFlag = 0;
        if (registered()) registerWithEngine();
    }

    // Another pitch, arrays untouched; the registrant registers it at once.
    void setCellPitch(int pitch) {
        g_.cellPitch = pitch;
        if (registered()) registerWithEngine();
    }

    // The clue area drawn or not, arrays untouched; the registrant registers it at once.
    void setClueArea(int withClueArea) {
        g_.withClueArea = withClueArea;
        if (registered()) registerWithEngine();
    }

    // Copies clue tables in the engine's layout into the board's own, as far as both go.
    void setClues(const std::vector<std::int16_t>& yoko, const std::vector<std::int16_t>& tate) {
        std::copy_n(yoko.begin(), std::min(yoko.size(), yokoYouso.size()), yokoYouso.begin());
        std::copy_n(tate.begin(), std::min(tate.size(), tateYouso.size()), tateYouso.begin());
    }

    // Registers the geometry, every array and the four flags (the cross flag is the
    // caller's, or a zero of the board's own), and names this board as the registrant.
    void registerWithEngine() {
        InitTable(g_.width, g_.height, g_.yokoSlots, g_.tateSlots, g_.cellPitch, blockGrid.data(),
                  g_.withClueArea, stokGrid.data());
        Set_YT_Pointer(yokoYouso.data(), tateYouso.data(), yokoDone.data(), tateDone.data());
        SetPointer(&quietFlag, &changedFlag, &contradictionFlag, crossFlag ? crossFlag : &noCross_);
        SetCHECHE(g_.checkTables ? yokoCheck.data() : nullptr,
                  g_.checkTables ? tateCheck.data() : nullptr);
        SetRegistrant(this);
    }

    // This board made the registration now in force.
    bool registered() const { return GetRegistrant() == this; }

    // If this board is the registrant: an empty board (no cells, no arrays, the engine's own
    // flags; slots, pitch and clue-area option stay) and nobody as registrant.
    void release() {
        if (!registered()) return;
        InitTable(0, 0, g_.yokoSlots, g_.tateSlots, g_.cellPitch, nullptr, g_.withClueArea,
                  nullptr);
        Set_YT_Pointer(nullptr, nullptr, nullptr, nullptr);
        SetPointer(nullptr, nullptr, nullptr, nullptr);
        SetCHECHE(nullptr, nullptr);
        SetRegistrant(nullptr);
    }

    const BoardGeometry& geometry() const { return g_; }
    int width() const { return g_.width; }
    int height() const { return g_.height; }
    int yokoSlots() const { return g_.yokoSlots; }
    int tateSlots() const { return g_.tateSlots; }

    BlockState& at(int x, int y) { return blockGrid[x + y * g_.width]; }
    BlockState at(int x, int y) const { return blockGrid[x + y * g_.width]; }

    // Every row and column settled.
    bool complete() const {
        auto settled = [](std::int16_t v) { return v != 0; };
        return std::all_of(yokoDone.begin(), yokoDone.end(), settled) &&
               std::all_of(tateDone.begin(), tateDone.end(), settled);
    }

    std::vector<BlockState> blockGrid;             // column x, row y at x + y * width
    std::vector<BlockState> stokGrid;              // the snapshot the contradiction search restores
    std::vector<std::int16_t> yokoYouso;           // row r, slot s at r + s * height
    std::vector<std::int16_t> tateYouso;           // column c, slot s at c + s * width
    std::vector<std::int16_t> yokoDone, tateDone;  // per row, per column: settled
    // Tick marks by display position: row r position p at p + r * yokoSlots, column c
    // position p at c + p * width. Empty without check tables.
    std::vector<std::int16_t> yokoCheck, tateCheck;
    std::int32_t quietFlag = 0, changedFlag = 0, contradictionFlag = 0;
    std::int32_t* crossFlag = nullptr;  // the caller's "Cross" option, read when registering

private:
    BoardGeometry g_;
    std::int32_t noCross_ = 0;
};

}  // namespace kvor::engine
