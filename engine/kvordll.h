// The exported routines of libkvordll.
//
// A flat set of routines over process-wide state (engine/state.h). Arguments are 32-bit
// integers and addresses; a surface is a kvor::Surface*, a colour 0xRRGGBB. Truth values
// are -1 and 0.
#pragma once

#include <cstdint>

#include "platform/raster/surface.h"

#if defined(KVOR_BUILDING_ENGINE)
#define KVOR_EXPORT __attribute__((visibility("default")))
#else
#define KVOR_EXPORT
#endif

namespace kvor::dll {

// The actions of HandMouseMove, named after the buttons that make them.
inline constexpr std::int32_t kHandBlack = 1;  // left button
inline constexpr std::int32_t kHandWhite = 2;  // right button
inline constexpr std::int32_t kHandClear = 3;  // both buttons, or a double click: undecided

// What HandUnDo and HandToTo answer: the state the stepped cell has now, or no step left.
inline constexpr std::int32_t kStepUndecided = 1;
inline constexpr std::int32_t kStepWhite = 2;
inline constexpr std::int32_t kStepBlack = 3;
inline constexpr std::int32_t kStepNone = -1;

// The modes of cFOpen and cFSave: any nonzero mode means puzzle files.
inline constexpr std::int32_t kPuzzleFiles = -1;
inline constexpr std::int32_t kCreationFiles = 0;

}  // namespace kvor::dll

extern "C" {

// --- frame ---
// Creates the drawing objects (dotted pen, digit sheets, highlight tile) and empties the
// dialogs' remembered names.
KVOR_EXPORT void DllInit();
// Deletes what DllInit and SelObj created.
KVOR_EXPORT void DllRelease();
// Answers its argument: the program's check that the library is there.
KVOR_EXPORT std::int32_t TestDll(std::int32_t value);
// Answers 352, the library's version check.
KVOR_EXPORT std::int32_t Test2Dll();

// --- registration ---
// Registers the board's sizes, pitch, grid, clue-area flag and saved (stok) grid.
KVOR_EXPORT void InitTable(std::int32_t width, std::int32_t height, std::int32_t yokoSlots,
                           std::int32_t tateSlots, std::int32_t cellPitch, std::int16_t* blockGrid,
                           std::int32_t withClueArea, std::int16_t* stokGrid);
// Registers the clue tables (youso) and settled flags of rows (yoko) and columns (tate).
KVOR_EXPORT void Set_YT_Pointer(std::int16_t* yokoYouso, std::int16_t* tateYouso,
                                std::int16_t* yokoDone, std::int16_t* tateDone);
// Registers the four flags the engine writes -1 into.
KVOR_EXPORT void SetPointer(std::int32_t* quietFlag, std::int32_t* changedFlag,
                            std::int32_t* contradictionFlag, std::int32_t* crossFlag);
// Registers the tick tables of the rows' and columns' clue numbers.
KVOR_EXPORT void SetCHECHE(std::int16_t* yokoCheck, std::int16_t* tateCheck);
// Registers one flag a row and one a column (non-zero: the line's clues are met, so its
// clues not ticked by hand are drawn on a light shade); null for none. SetCHECHE forgets
// them, so a board registered without them never shows another's.
KVOR_EXPORT void SetAutoTicks(const std::uint8_t* rowsMet, const std::uint8_t* columnsMet);
// Names (an opaque tag) who made the registration now in force, or null for nobody; the
// registration routines above leave it alone. Kept for engine::RegisteredBoard.
KVOR_EXPORT void SetRegistrant(const void* owner);
KVOR_EXPORT const void* GetRegistrant();
// Registers the enlarged clue windows' surfaces and the left edge of the column one.
KVOR_EXPORT void SetYousoPutValue(kvor::Surface* yokoYousoDC, kvor::Surface* tateYousoDC,
                                  std::int32_t tateYousoLeft);
// The surface all board drawing goes to.
KVOR_EXPORT void Set_hDC(kvor::Surface* surface);
// New brushes for black and white cells; sets the pitch.
KVOR_EXPORT void SelObj(kvor::Rgb black, kvor::Rgb white, std::int32_t cellPitch);
// Selects the digit sheet that suits the pitch (above 20, the sheet of that tile size where
// there is one); sets the pitch.
KVOR_EXPORT void SetBitmap(std::int32_t cellPitch);

// --- window surfaces ---
// Remembers the main window's surface and gives it the black brush.
KVOR_EXPORT void cMainLoad(kvor::Surface* surface);
// Gives the main window's surface the black brush again.
KVOR_EXPORT void cMainBrushInit();
// Gives the main window's surface back the brush it had before cMainLoad.
KVOR_EXPORT void cUnloadMain();
// The same as cMainLoad for the hand window.
KVOR_EXPORT void cHandLoad(kvor::Surface* surface);
// Gives the hand window's surface back its brush.
KVOR_EXPORT void cUnloadHand();
// The same two for the creation canvas (Mouse).
KVOR_EXPORT void cMouseLoad(kvor::Surface* surface);
KVOR_EXPORT void cUnloadMouse();

// --- highlight colour ---
// Paints the highlight tile (the XOR cell) in a colour.
KVOR_EXPORT void SetXorColor(kvor::Rgb colour);
// The highlight tile's colour.
KVOR_EXPORT kvor::Rgb GetXorColor();

// --- cell markers ---
// Marks (on) or clears a cell proved by contradiction (hairi) with the highlight tile.
KVOR_EXPORT void cHairi(std::int32_t x, std::int32_t y, std::int32_t withClueArea, std::int32_t on);
// Inverts the interior of surface cell (x, y): the search's trial cell.
KVOR_EXPORT void PutCheck(std::int32_t x, std::int32_t y);

// --- board and clue drawing ---
// Draws the whole board: grid lines, clue numbers, cells.
KVOR_EXPORT void cPutNumber2();
// The same, with the clue numbers ticked as the given tick tables say.
KVOR_EXPORT void cPutNumber3(std::int16_t* yokoCheck, std::int16_t* tateCheck);
// Paints one surface cell's interior as a cell value.
KVOR_EXPORT void PutBlock2(std::int32_t cx, std::int32_t cy, std::int32_t value);
// Redraws the clue numbers of a column and a row without the pointer highlight (mm*).
KVOR_EXPORT void mmPut(std::int32_t column, std::int32_t row);
// Tints the clue cells of a column and a row: the pointer highlight.
KVOR_EXPORT void mmGreen(std::int32_t column, std::int32_t row);
// Tints the clue cells of one row (isRow) or one column.
KVOR_EXPORT void mmGreenOneSide(std::int32_t index, std::int32_t isRow);
// Tints one clue cell.
KVOR_EXPORT void mmGreenOne(std::int32_t cx, std::int32_t cy);
// Draws one clue number in a clue cell, ticked or not.
KVOR_EXPORT void mmPutOne(std::int32_t cx, std::int32_t cy, std::int32_t number,
                          std::int32_t ticked);
// Draws one clue number in a clue cell, unticked.
KVOR_EXPORT void cLoadBitmap(std::int32_t cx, std::int32_t cy, std::int32_t number);
// Draws a column's and a row's clues into the enlarged clue windows.
KVOR_EXPORT void YousoPutPut(std::int32_t column, std::int32_t row);
// Repaints every cell of the board from the grid.
KVOR_EXPORT void NormalReDraw();
// Repaints the creation canvas from its grid (fixed row pitch).
KVOR_EXPORT void MouseReDraw();

// --- creation canvas ---
// Inverts all 104 x 104 cells of a creation canvas: 0 becomes Black, any other value 0.
KVOR_EXPORT void cRev(std::int16_t* canvas);
// --- image import ---
// Sets each target pixel (x, y), x < width and y < height, to pure white when the source
// pixel passes the channel's threshold t, else to black: channel 0 grey (R + G + B >= 3t - 1),
// 1 red (R >= t - 1), 2 green, 3 blue; another channel leaves the target as it was.
KVOR_EXPORT void cPreView(kvor::Surface* target, const kvor::Surface* source, std::int32_t channel,
                          std::int32_t threshold, std::int32_t width, std::int32_t height);
// Copies the threshold's result into the creation canvas (104 x 104 cells, rows
// kCanvasPitch apart): cell (x, y) of the result's width x height becomes Black where its
// pixel is exactly black, else 0 (white); the cells beyond keep theirs.
KVOR_EXPORT void cTransBmp(const kvor::Surface* result, std::int16_t* canvas);

// --- play by hand ---
// Applies a button action (kHandBlack, kHandWhite, kHandClear) to surface
// cell (cx, cy) of the hand grid, records a change in the move history and repaints that
// cell; off the board, nothing.
KVOR_EXPORT void HandMouseMove(std::int32_t action, std::int32_t cx, std::int32_t cy);
// Empties the move history: nothing to undo or redo.
KVOR_EXPORT void HandInit();
// Undoes the last applied change and repaints its cell: its new state (kStep*), or kStepNone.
KVOR_EXPORT std::int32_t HandUnDo();
// Redoes the next undone change and repaints its cell: answers as HandUnDo.
KVOR_EXPORT std::int32_t HandToTo();

// --- reveal effects ---
// Animations on the registered board (always beside its clue areas) that uncover the
// finished picture; each leaves the grid as it found it and the board showing the picture
// in the brushes of SelObj. After every step drawn they call the pace (SetRevealPace) with
// the tick count (the platform clock's) before which the next step may not start: the
// present for a step without a wait.
using RevealPace = void (*)(void* context, std::uint32_t dueTick);
// The pace of the effects; with none (null) each step sleeps out its time.
KVOR_EXPORT void SetRevealPace(RevealPace pace, void* context);
// Reading-order flow: the cells and one carried value move one place a pass, W·H + 1 passes.
KVOR_EXPORT void cMove();
// Rows rotate one cell right, W passes of at least 100 ms.
KVOR_EXPORT void cSlide();
// Columns rotate one cell down, H passes of at least 100 ms.
KVOR_EXPORT void cSlideT();
// Even rows rotate right, odd rows left, W passes of at least 80 ms.
KVOR_EXPORT void cDoubleSlide();
// A random dissolve in five phases (blank, black, white, blank, the picture).
KVOR_EXPORT void cRand();
// Diagonal lines bouncing from the top corners: two blank their path, two redraw it.
KVOR_EXPORT void CrossLine();
// A frame closing ring by ring (100 ms), then the rows falling into place (200 ms each).
KVOR_EXPORT void DownDown();
// An even-wide picture parts to both sides (200 ms a step), then unrolls from the centre
// (400 ms a step); nothing on an odd width.
KVOR_EXPORT void OpenSide();
// Anti-diagonals blanked, then their black cells drawn (100 ms each), then the white ones.
KVOR_EXPORT void cNaname();
// The negative and the picture in turn, `blinks` times, 100 ms each.
KVOR_EXPORT void cRevRev(std::int32_t blinks);
// Cells shrink to white and grow the negative in one-pixel rings, a 500 ms pause, then the
// same towards the picture, in the black-part and white-part colours given.
KVOR_EXPORT void RectMini(kvor::Rgb black, kvor::Rgb white);

// --- standard dialogs ---
// `owner` is a platform window handle (may be null), `printer` a platform printer handle.
//
// The file dialogs: `mode` kPuzzleFiles (any nonzero) or kCreationFiles. `buffer` has
// room for `bufferSize` bytes. On a choice it receives the path (UTF-8), zero-terminated,
// with the rest of the buffer zeroed, and the result is the offset of the path's extension
// (just past the last dot of the file name, or the terminating zero when the name has no
// dot); never 0 for a choice. Cancelled: 0, and the buffer is not touched. A path longer
// than the system allows (PATH_MAX with the zero) or than the buffer can take is refused
// by the dialog itself; a PATH_MAX buffer takes every path.
KVOR_EXPORT std::int32_t cFOpen(void* owner, char* buffer, std::int32_t bufferSize,
                                std::int32_t mode);
// A folder the puzzle open dialog offers beside the user's own places (the puzzles that
// come with the program), UTF-8; null or empty for none.
KVOR_EXPORT void SetDialogPlace(const char* folder);
// The save dialog for puzzle or creation files.
KVOR_EXPORT std::int32_t cFSave(void* owner, char* buffer, std::int32_t bufferSize,
                                std::int32_t mode);
// 1 with the chosen colour written back, 0 when cancelled (colour unchanged).
KVOR_EXPORT std::int32_t SelectColor(void* owner, kvor::Rgb* colour);
// The chosen size in tenths of a point, with the face name (UTF-8, zero-terminated, the
// rest of the buffer zeroed) and the font type bits written back; 0 when cancelled or when
// the face name does not fit `faceNameSize` bytes, and then nothing is written.
KVOR_EXPORT std::int32_t cFontSelect(void* owner, void* printer, char* faceName,
                                     std::int32_t faceNameSize, std::uint16_t* fontType);

}  // extern "C"

// The line solver's exports: cell commit, techniques, hypothesis support.
#include "engine/solver/solver.h"
