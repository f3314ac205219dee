// "解の検証(&T)...": what a complete search says about a clue set the computer run left
// unsolved. The search runs on a thread of its own while a please-wait window with a stop
// button is up, so the window keeps painting and nothing waits in a loop; its end comes back
// to the UI thread as a queued call. The message says whether the clues have several
// solutions, one the run's rules cannot reach, none, or could not be decided in time; for
// several, an overlay on the board tints the cells where two solutions differ. A window that
// holds the picture the clues come from (the creation window) gives it as the reference:
// the tint then marks where another solution differs from that picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QWidget>

#include "app/common/clue_set.h"
#include "engine/board_geometry.h"
#include "engine/truth/truth.h"
#include "platform/services.h"

namespace kvor::truth {

// The search's time budget: long enough for most puzzles a person types in, short enough to
// wait for.
inline constexpr std::uint32_t kTruthBudgetMs = 30000;

// The message for a search's result (`differs` cells for several solutions).
platform::MessageBoxRequest truthBox(engine::truth::Verdict verdict, int differs);

// Tints board cells over a board widget, mouse events passing through to it.
class DifferenceOverlay : public QWidget {
public:
    DifferenceOverlay(QWidget* board, const engine::BoardGeometry& geometry,
                      std::vector<engine::CellPos> cells);
    const std::vector<engine::CellPos>& cells() const { return cells_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    engine::BoardGeometry geometry_;
    std::vector<engine::CellPos> cells_;
};

class TruthCheck : public QObject {
public:
    // `clues` is copied; `board` is the widget the overlay goes on, `owner` the window the
    // please-wait window and the message belong to.
    TruthCheck(const ClueSet& clues, const engine::BoardGeometry& geometry, QWidget* board,
               QWidget* owner);
    // Stops a search that still runs and waits for its thread.
    ~TruthCheck() override;
    TruthCheck(const TruthCheck&) = delete;
    TruthCheck& operator=(const TruthCheck&) = delete;

    // The picture the clues were made from, as one solution to compare with: board-sized,
    // rows `width` apart, engine::Black for black and anything else white. Without one,
    // the tint marks where the two solutions the search found differ.
    void setReference(std::vector<engine::BlockState> picture) { reference_ = std::move(picture); }

    void start();
    // Takes the tint off the board (the creation window's next click); a later start puts
    // up a new one.
    void clearOverlay();
    // The stop button: the search ends undecided and no message follows.
    void stop() { stop_.store(true); }
    bool running() const { return running_; }
    bool done() const { return done_; }
    const engine::truth::Result& result() const { return result_; }
    QWidget* waitWindow() const { return wait_; }
    DifferenceOverlay* overlay() const { return overlay_; }

private:
    void finish();
    // The cells the overlay tints for several solutions.
    std::vector<engine::CellPos> differingCells() const;

    ClueSet clues_;
    std::vector<engine::BlockState> reference_;
    engine::BoardGeometry geometry_;
    QWidget* board_;
    QWidget* owner_;
    QWidget* wait_ = nullptr;
    DifferenceOverlay* overlay_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    engine::truth::Result result_;
    bool running_ = false, done_ = false;
};

}  // namespace kvor::truth
