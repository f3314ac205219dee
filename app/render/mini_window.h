// The reduced picture: a small top-most window that shows the black cells of the grid being
// worked on at 1, 3, 5, 7 or 9 pixels per cell, so that the emerging picture is seen at a
// glance. Hand play and the creation canvas open it over their own grid and tell it about
// every cell they change; each change repaints only that cell's square.
//
// The window reads its position and scale from the settings section "Mini" when it opens
// and writes them back when it closes. A scale too narrow for the window (narrower than the
// smallest width the window may have, which its menu sets) is grown when opening and refused
// from the menu.
#pragma once

#include <functional>
#include <iterator>

#include <QWidget>

#include "engine/board_types.h"
#include "platform/qt/qt_platform.h"
#include "platform/services.h"

class QAction;
class QMenu;
class QMenuBar;

namespace kvor::render {

inline constexpr char kMiniCaption[] = "縮小図";
inline constexpr int kMiniScales[] = {1, 3, 5, 7, 9};

// A grid the window shows, owned by the window that changes it and valid while shown: hand
// play's board (rows `width` cells apart) or the creation canvas (rows engine::kCanvasPitch
// apart).
struct GridView {
    int width = 0, height = 0;
    const engine::BlockState* cells = nullptr;
    int pitch = 0;  // cells from the start of one row to the next
    engine::BlockState at(int x, int y) const { return cells[y * pitch + x]; }
};

// The whole window's size at `scale`: the picture inside a dialog frame, below its caption
// and menu.
platform::Size miniWindowSize(const platform::FrameMetrics& m, int boardWidth, int boardHeight,
                              int scale);

// The scale the window opens at: `stored` grown by 2 while the picture would be narrower
// than `minimumWidth`, up to the largest scale.
int openingScale(int stored, int boardWidth, int minimumWidth);

class MiniWindow : public QWidget {
    Q_OBJECT
public:
    explicit MiniWindow(QWidget* parent = nullptr);
    // Stores position and scale as closing does, if it was open.
    ~MiniWindow() override;

    // While it answers true (the creation window's uniqueness test), the picture is not
    // repainted and its scale cannot be changed.
    void setTestRunning(std::function<bool()> testRunning) {
        testRunning_ = std::move(testRunning);
    }

    // Opens (or opens again, storing first, for a grid of another size) on `grid`: top-most,
    // at the stored position, at the stored scale or the smallest larger one the window's
    // width allows, painted and shown.
    void open(const GridView& grid);
    bool isOpen() const { return open_; }

    // Cell (x, y) of the grid changed: its square is painted again, black for a black cell
    // and white otherwise.
    void cellChanged(int x, int y);
    // Every cell may have changed (a new game, a restore, a loaded picture): the picture is
    // cleared and painted again.
    void allChanged();

    // The menu's item of scale k: refused with a box when the picture would be narrower
    // than the window may be, else the window takes the scale, keeps its position and
    // stores the scale when it closes.
    void chooseScale(int k);

    // --- state, for the windows that open it and for tests ---
    int scale() const { return scale_; }
    int chosenScale() const { return chosenScale_; }
    // The smallest width the window may have, measured when it opened.
    int minimumWindowWidth() const { return minimumWidth_; }
    // The window's size with its frame, as the desktop's metrics give it.
    platform::Size windowSize() const;
    QMenu* scaleMenu() const { return menu_; }
    // The item of scale k (1, 3, 5, 7 or 9), or null.
    QAction* scaleAction(int k) const;
    platform::SurfaceWidget* picture() const { return picture_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void menuOpening();
    void applyScale();
    void paintCell(int x, int y);
    void store();
    bool testing() const { return testRunning_ && testRunning_(); }

    QMenuBar* menuBar_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* items_[std::size(kMiniScales)] = {};
    platform::SurfaceWidget* picture_ = nullptr;
    std::function<bool()> testRunning_;
    GridView grid_;
    int scale_ = 3;
    int chosenScale_ = 3;
    int minimumWidth_ = 0;
    bool open_ = false;
};

}  // namespace kvor::render
