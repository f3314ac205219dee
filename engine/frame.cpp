// Library frame: start-up and shut-down, registration, window surfaces, highlight colour.
#include <algorithm>
#include <new>

#include "engine/kvordll.h"
#include "engine/resources.h"
#include "engine/state.h"

namespace kvor::engine {

// The single state object behind the library. The registration routines below store sizes and the
// caller's pointers in it, and drawing and play by hand read them back from there, so registration
// has to come before either.
EngineState theState;

void resetState() {
    // Rebuilt in place: a copy would leave the flag pointers on the temporary's spares.
    EngineState& s = state();
    // The destructor runs first so that the old surfaces are released before new members are built
    // in the same storage.
    s.~EngineState();
    new (&s) EngineState();
}

namespace {

// Load and unload work as a pair. A second load of the same surface without an unload between
// would save the black brush as the one to restore, and the original would be lost.
void loadWindow(WindowSlot& slot, Surface* surface) {
    slot.surface = surface;
    if (surface) slot.savedBrush = surface->selectBrush(stock::kBlackBrush);
}

// Needs the surface to be still alive, since the slot holds only a pointer to it. A slot loaded
// with null is skipped.
void unloadWindow(WindowSlot& slot) {
    if (slot.surface) slot.surface->selectBrush(slot.savedBrush);
}

}  // namespace

}  // namespace kvor::engine

using namespace kvor;
using namespace kvor::engine;

extern "C" {

void DllInit() {
    EngineState& s = state();
    s.dotPen = dottedPen(kBlack);
    for (int i = 0; i < kSheetCount; ++i) s.sheets[i] = loadResource(kSheetResource[i]);
    s.xorBitmap = loadResource(928);
    // Sheet 16 serves until SetBitmap picks one by pitch.
    s.digitDC = &s.sheets[kSheet16];
    s.puzzleFileName.clear();
    s.creationFileName.clear();
    // A ramp of greys in steps of 16, from 0 for the first entry to 240 for the last.
    for (int i = 0; i < 16; ++i) s.customColours[i] = rgb(16 * i, 16 * i, 16 * i);
    s.initialised = true;
}

void DllRelease() {
    EngineState& s = state();
    for (Surface& sheet : s.sheets) sheet = Surface();
    for (Surface& sheet : s.deviceSheets) sheet = Surface();
    s.xorBitmap = Surface();
    // The pointer aims into one of the sheet arrays just emptied, so it must not outlive them.
    s.digitDC = nullptr;
    s.dotPen = stock::kNullPen;
    s.liveBrushes = 0;
    s.initialised = false;
}

std::int32_t TestDll(std::int32_t value) { return value; }

std::int32_t Test2Dll() { return 352; }

// The grids are kept as pointers, not copied, so the caller's arrays must stay in place while
// registered. Line results cached for the previous board no longer apply, hence the invalidation
// at the end.
void InitTable(std::int32_t width, std::int32_t height, std::int32_t yokoSlots,
               std::int32_t tateSlots, std::int32_t cellPitch, std::int16_t* blockGrid,
               std::int32_t withClueArea, std::int16_t* stokGrid) {
    EngineState& s = state();
    s.boardWidth = width;
    s.boardHeight = height;
    s.yokoSlots = yokoSlots;
    s.tateSlots = tateSlots;
    s.cellPitch = cellPitch;
    s.blockGrid = blockGrid;
    s.withClueArea = withClueArea;
    s.stokGrid = stokGrid;
    invalidateLineCache(s);
}

void Set_YT_Pointer(std::int16_t* yokoYouso, std::int16_t* tateYouso, std::int16_t* yokoDone,
                    std::int16_t* tateDone) {
    EngineState& s = state();
    s.yokoYouso = yokoYouso;
    s.tateYouso = tateYouso;
    s.yokoDone = yokoDone;
    s.tateDone = tateDone;
    invalidateLineCache(s);
}

void SetPointer(std::int32_t* quietFlag, std::int32_t* changedFlag, std::int32_t* contradictionFlag,
                std::int32_t* crossFlag) {
    EngineState& s = state();
    // A null flag is redirected to a spare slot in the state, so code that writes the flag always
    // has somewhere to write.
    s.quietFlag = quietFlag ? quietFlag : &s.spareFlags[0];
    s.changedFlag = changedFlag ? changedFlag : &s.spareFlags[1];
    s.contradictionFlag = contradictionFlag ? contradictionFlag : &s.spareFlags[2];
    s.crossFlag = crossFlag ? crossFlag : &s.spareFlags[3];
}

void SetCHECHE(std::int16_t* yokoCheck, std::int16_t* tateCheck) {
    EngineState& s = state();
    s.yokoCheck = yokoCheck;
    s.tateCheck = tateCheck;
    s.yokoAuto = nullptr;
    s.tateAuto = nullptr;
}

// Call this after SetCHECHE, which sets both pointers back to null.
void SetAutoTicks(const std::uint8_t* rowsMet, const std::uint8_t* columnsMet) {
    EngineState& s = state();
    s.yokoAuto = rowsMet;
    s.tateAuto = columnsMet;
}

void SetRegistrant(const void* owner) { state().registrant = owner; }

const void* GetRegistrant() { return state().registrant; }

void SetYousoPutValue(Surface* yokoYousoDC, Surface* tateYousoDC, std::int32_t tateYousoLeft) {
    EngineState& s = state();
    s.yokoYousoDC = yokoYousoDC;
    s.tateYousoDC = tateYousoDC;
    s.tateYousoLeft = tateYousoLeft;
}

void Set_hDC(Surface* surface) { state().boardDC = surface; }

void SelObj(Rgb black, Rgb white, std::int32_t cellPitch) {
    EngineState& s = state();
    // The two previous brushes are deleted, two new ones made.
    s.blackBrush = solidBrush(black);
    s.whiteBrush = solidBrush(white);
    s.liveBrushes = 2;
    s.cellPitch = cellPitch;
}

void SetBitmap(std::int32_t cellPitch) {
    EngineState& s = state();
    int sheet = -1;
    // The tests run from large to small and the last that holds wins: pitch 13 passes the first
    // three and ends on kSheet12. From 21 up none holds, and the current sheet stays unless a
    // device sheet matches below.
    if (cellPitch < 21) sheet = kSheet20;
    if (cellPitch < 18) sheet = kSheet16;
    if (cellPitch < 14) sheet = kSheet12;
    if (cellPitch < 12) sheet = kSheet10;
    if (sheet >= 0) {
        s.digitDC = &s.sheets[sheet];
        s.digitTileSize = kSheetTileSize[sheet];
    }
    // The large cells take the dense screens' sheet of their own size.
    for (int i = 0; i < kDeviceSheetCount; ++i)
        if (kDeviceTileSizes[i] == cellPitch) {
            // Loaded on first use and kept until DllRelease. If loading yields a null surface, the
            // choice made above stands.
            if (s.deviceSheets[i].isNull()) s.deviceSheets[i] = loadDeviceSheet(cellPitch);
            if (!s.deviceSheets[i].isNull()) {
                s.digitDC = &s.deviceSheets[i];
                s.digitTileSize = cellPitch;
            }
        }
    s.cellPitch = cellPitch;
}

void cMainLoad(Surface* surface) { loadWindow(state().mainWindow, surface); }

// Does not touch savedBrush, so cUnloadMain can still restore the brush from before cMainLoad.
void cMainBrushInit() {
    if (Surface* surface = state().mainWindow.surface) surface->selectBrush(stock::kBlackBrush);
}

void cUnloadMain() { unloadWindow(state().mainWindow); }
void cHandLoad(Surface* surface) { loadWindow(state().handWindow, surface); }
void cUnloadHand() { unloadWindow(state().handWindow); }
void cMouseLoad(Surface* surface) { loadWindow(state().mouseWindow, surface); }
void cUnloadMouse() { unloadWindow(state().mouseWindow); }

void SetXorColor(Rgb colour) {
    Surface& x = state().xorBitmap;
    // A 20 x 20 loop over the 19 x 19 tile; writes outside it fall away.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) x.setPixel(i, j, colour);
}

// One pixel is enough, because SetXorColor fills the whole tile with one colour.
Rgb GetXorColor() { return state().xorBitmap.pixel(0, 0); }

}  // extern "C"
