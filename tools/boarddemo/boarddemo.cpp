// Draws a sample puzzle with its clues, a few ticks, a highlighted line and the cell under
// test, through the engine's drawing routines: as PNG files, one per cell pitch, or in a
// window.
//
//   boarddemo --png DIR [PITCH...]   writes DIR/board-<pitch>.png (default 20 16 12 10 7)
//   boarddemo [PITCH]                shows the board in a window (default pitch 20)
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/files/import.h"
#include "engine/kvordll.h"
#include "platform/qt/qt_platform.h"

namespace {

// A 20 x 15 picture: a house under a sun, with a few undecided cells left.
const char* const kPicture[] = {
    "....................", "..............###...", ".............#####..", "......##.....#####..",
    ".....####....#####..", "....######....###...", "...########.........", "..##########........",
    ".############.......", "..##########........", "..##.....###....#.#.", "..##.##..###...#####",
    "..##.##..###....###.", "..##.....###.....#..", "####################",
};
constexpr int kW = 20, kH = 15;

struct Puzzle {
    int ys = 0, ts = 0;
    std::vector<std::int16_t> grid, stok, yoko, tate, yokoDone, tateDone, yokoCheck, tateCheck;
    std::int32_t quiet = 0, changed = 0, contradiction = 0, cross = -1;
};

Puzzle makePuzzle() {
    std::vector<std::uint8_t> black;
    for (const char* row : kPicture)
        for (int c = 0; c < kW; ++c) black.push_back(row[c] == '#');
    // The clues come from the picture as the loader derives them.
    const kvor::files::Puzzle clues = kvor::files::puzzleFromPicture(kW, kH, black).puzzle;
    Puzzle p;
    p.ys = clues.yokoSlots;
    p.ts = clues.tateSlots;
    p.yoko = clues.yokoYouso;
    p.tate = clues.tateYouso;
    p.grid.resize(kW * kH);
    p.stok.resize(kW * kH);
    p.yokoDone.resize(kH);
    p.tateDone.resize(kW);
    p.yokoCheck.resize(p.ys * kH);
    p.tateCheck.resize(kW * p.ts);
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) {
            const bool undecided = r >= 1 && r <= 4 && c >= 12;  // the sun is still open
            p.grid[c + r * kW] = undecided ? 0 : kPicture[r][c] == '#' ? -1 : 1;
        }
    // Ticks on the first clue of row 8 and the last of column 2 (display positions).
    int row8 = 0;
    while (row8 < p.ys && clues.rowClue(8, row8) != 0) ++row8;
    p.yokoCheck[(p.ys - row8) + 8 * p.ys] = 1;
    p.tateCheck[2 + (p.ts - 1) * kW] = 1;
    return p;
}

void draw(Puzzle& p, kvor::Surface& surface, int pitch) {
    surface.resize((p.ys + kW) * pitch + 1, (p.ts + kH) * pitch + 1);
    InitTable(kW, kH, p.ys, p.ts, pitch, p.grid.data(), 1, p.stok.data());
    Set_YT_Pointer(p.yoko.data(), p.tate.data(), p.yokoDone.data(), p.tateDone.data());
    SetPointer(&p.quiet, &p.changed, &p.contradiction, &p.cross);
    SetCHECHE(p.yokoCheck.data(), p.tateCheck.data());
    Set_hDC(&surface);
    SelObj(kvor::rgb(0, 0, 0), kvor::rgb(192, 192, 192), pitch);
    SetBitmap(pitch);
    surface.clear();
    cPutNumber3(p.yokoCheck.data(), p.tateCheck.data());
    mmGreen(6, 11);  // the clue lists of the cell under the pointer
    cHairi(15, 3, 1, -1);
}

}  // namespace

int main(int argc, char** argv) {
    // Writing pictures needs no display.
    if (argc > 1 && std::string_view(argv[1]) == "--png" &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvor::platform::QtPlatform platform;
    DllInit();
    SetXorColor(kvor::rgb(0, 255, 0));
    Puzzle puzzle = makePuzzle();
    const QStringList args = app.arguments().mid(1);

    if (!args.isEmpty() && args[0] == QLatin1String("--png")) {
        if (args.size() < 2) {
            std::fprintf(stderr, "usage: boarddemo --png DIR [PITCH...]\n");
            return 2;
        }
        QDir().mkpath(args[1]);
        QList<int> pitches;
        for (int i = 2; i < args.size(); ++i) pitches << args[i].toInt();
        if (pitches.isEmpty()) pitches = {20, 16, 12, 10, 7};
        kvor::Surface surface;
        for (int pitch : pitches) {
            draw(puzzle, surface, pitch);
            const QString path = QStringLiteral("%1/board-%2.png").arg(args[1]).arg(pitch);
            if (!kvor::platform::savePng(surface, path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
        }
        DllRelease();
        return 0;
    }

    const int pitch = args.isEmpty() ? 20 : std::clamp(args[0].toInt(), 3, 20);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ヌボラ"));
    auto* layout = new QVBoxLayout(&window);
    auto* board = new kvor::platform::SurfaceWidget;
    layout->addWidget(board);
    layout->addWidget(new QLabel(QStringLiteral("盤面の描画 (セル %1 ピクセル)").arg(pitch)));
    board->setSurfaceSize((puzzle.ys + kW) * pitch + 1, (puzzle.ts + kH) * pitch + 1);
    cMainLoad(&board->surface());
    draw(puzzle, board->surface(), pitch);
    window.show();
    const int rc = app.exec();
    cUnloadMain();
    DllRelease();
    return rc;
}
