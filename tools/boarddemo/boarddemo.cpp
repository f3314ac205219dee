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
#include "engine/registered_board.h"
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

// The clues come from the picture as the loader derives them.
kvor::files::Puzzle cluesOfPicture() {
    std::vector<std::uint8_t> black;
    for (const char* row : kPicture)
        for (int c = 0; c < kW; ++c) black.push_back(row[c] == '#');
    return kvor::files::puzzleFromPicture(kW, kH, black).puzzle;
}

// The board with the picture's clues, the sun still open and a few ticks.
void fillBoard(kvor::engine::RegisteredBoard& b, const kvor::files::Puzzle& clues) {
    b.setClues(clues.yokoYouso, clues.tateYouso);
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) {
            const bool undecided = r >= 1 && r <= 4 && c >= 12;
            b.at(c, r) = undecided               ? kvor::engine::Undecided
                         : kPicture[r][c] == '#' ? kvor::engine::Black
                                                 : kvor::engine::White;
        }
    // Ticks on the first clue of row 8 and the last of column 2 (display positions).
    const int ys = b.yokoSlots(), ts = b.tateSlots();
    int row8 = 0;
    while (row8 < ys && clues.rowClue(8, row8) != 0) ++row8;
    b.yokoCheck[(ys - row8) + 8 * ys] = 1;
    b.tateCheck[2 + (ts - 1) * kW] = 1;
}

void draw(kvor::engine::RegisteredBoard& b, kvor::Surface& surface, int pitch) {
    b.setCellPitch(pitch);
    const kvor::engine::SurfaceSize size = b.geometry().surfaceSize();
    surface.resize(size.width, size.height);
    b.registerWithEngine();
    Set_hDC(&surface);
    SelObj(kvor::rgb(0, 0, 0), kvor::rgb(192, 192, 192), pitch);
    SetBitmap(pitch);
    surface.clear();
    cPutNumber3(b.yokoCheck.data(), b.tateCheck.data());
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
    const kvor::files::Puzzle clues = cluesOfPicture();
    std::int32_t cross = -1;  // the grid option on: dotted lines
    kvor::engine::RegisteredBoard puzzle({.width = kW,
                                          .height = kH,
                                          .yokoSlots = clues.yokoSlots,
                                          .tateSlots = clues.tateSlots,
                                          .withClueArea = 1,
                                          .checkTables = true});
    puzzle.crossFlag = &cross;
    fillBoard(puzzle, clues);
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
    kvor::engine::BoardGeometry shown = puzzle.geometry();
    shown.cellPitch = pitch;
    board->setSurfaceSize(shown.surfaceSize().width, shown.surfaceSize().height);
    cMainLoad(&board->surface());
    draw(puzzle, board->surface(), pitch);
    window.show();
    const int rc = app.exec();
    cUnloadMain();
    DllRelease();
    return rc;
}
