// The creation window "マウスによる作成": a picture drawn cell by cell on the canvas with the
// mouse or the keys, edited with two-click commands (a command, then a click that gives the
// place, then a confirmation over the inverted area), tested for a unique solution, and
// turned into the program's puzzle when the window closes. The reduced picture beside it
// follows every cell.
//
// The window is modeless: the main window hides while it is open and is told by the host's
// `closed` when it is gone, so nothing waits in a loop. canvas.h decides every cell; this
// file draws, asks and keeps the menu in step with the state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPoint>
#include <QWidget>

#include "app/create/canvas.h"
#include "app/files/creation_file.h"
#include "app/program/program.h"
#include "app/solve/search.h"
#include "platform/qt/qt_platform.h"

class QAction;
class QMenu;
class QMenuBar;

namespace kvor::render {
class MiniWindow;
}

namespace kvor::solve {
class UniquenessTest;
}

namespace kvor::truth {
class TruthCheck;
}

namespace kvor::create {

inline constexpr char kTestingCaption[] = "問題チェック中...";
// Our own question after "不成立": the complete solver may say where the picture is open.
inline constexpr char kWhereOpenQuestion[] = "別の解がある場所を調べますか？";
// Our own question before a file replaces a picture that has not been saved.
inline constexpr char kOpenQuestion[] =
    "変更した絵は保存されていません。\r開くと変更は失われます。よろしいですか？";
inline constexpr char kOpenQuestionTitle[] = "開く確認";

// What the creation window takes from the window that opens it.
struct CreationHost {
    // The starting window: its icon becomes the window's; it is hidden while the window is
    // open.
    QWidget* main = nullptr;
    // The surface the engine draws on again once the window is gone.
    kvor::Surface* mainSurface = nullptr;
    // The window is gone (or could not open): `cluesTaken` when the picture's clues became
    // the program's puzzle. The starting window shows itself again here.
    std::function<void(bool cluesTaken)> closed = {};
    // The uniqueness test's counters, kept for the program's life.
    solve::SearchCounters* counters = nullptr;
};

enum class EditState {
    Drawing,
    CutFrom,
    CutTo,
    CopyFrom,
    CopyTo,
    PasteAt,
    InsertRow,
    InsertColumn,
    DeleteRow,
    DeleteColumn,
    Confirming,
};

// The items of the window's menu.
enum class CreateItem {
    New,           // "新規作成(&N)"
    Edit,          // the submenu "編集(&E)"
    Cut,           // "切り取り(&T)"
    Copy,          // "コピー(&C)"
    Paste,         // "貼り付け(&P)"
    InsertRow,     // "行(横)挿入(&I)"
    DeleteRow,     // "行(横)削除(&J)"
    InsertColumn,  // "列(縦)挿入(&K)"
    DeleteColumn,  // "列(縦)削除(&L)"
    Open,          // "開く(&O)..."
    Save,          // "上書き保存(&S)"
    SaveAs,        // "名前をつけて保存(&A)..."
    ImagePaste,    // "画像貼り付け(&P)..."
    Invert,        // "白黒反転(&W)"
    Comment,       // "コメント(&C)..."
    Info,          // "パズル情報(&I)..."
    TestStart,     // "問題テスト開始(&T)"
    TestStop,      // "問題テスト停止(&Q)"
    Back,          // "戻る(&R)"
    Generate,      // "自動作成(&G)...", after a separator below the items above
    Count,
};

class CreationWindow;

// "作成(&M)..." answered No, after the size dialog: hides the starting window and opens the
// creation window on the program's (blank) puzzle's size. When no cell size fits the screen
// the box says so, and the starting window comes back at once (null then). The window
// deletes itself when it closes.
CreationWindow* startCreation(program::Program& program, CreationHost host);

class CreationWindow : public QWidget {
    Q_OBJECT
public:
    // `pitch`: the lease on the cell size the window opened at.
    CreationWindow(program::Program& program, CreationHost host, program::PitchLease pitch);
    ~CreationWindow() override;

    // --- commands ---
    void newPicture();              // "新規作成(&N)"
    void begin(EditState pending);  // the two-click commands of "編集(&E)"
    void invertPicture();           // "白黒反転(&W)"
    void commentCommand();          // "コメント(&C)..."
    void infoCommand();             // "パズル情報(&I)..."
    void startTest();               // "問題テスト開始(&T)": returns when the test has ended
    void stopTest() { testStop_ = true; }  // "問題テスト停止(&Q)"
    // After "不成立", asked: the complete solver's verdict on the clues, the cells where
    // another solution differs from the picture tinted until the next click.
    void whereOpen();
    void back() { close(); }   // "戻る(&R)"
    void openCommand();        // "開く(&O)..."
    void saveCommand();        // "上書き保存(&S)"
    void saveAsCommand();      // "名前をつけて保存(&A)..."
    void imagePasteCommand();  // "画像貼り付け(&P)..."
    // "自動作成(&G)...": a generated picture in place of the canvas (generate_command.h).
    void generateCommand();

    // Pointer and keys, in canvas pixels (as the canvas widget reports them). `buttons` are
    // the ones held during a move.
    void press(Qt::MouseButton button, QPoint at);
    void drag(Qt::MouseButtons buttons, QPoint at);
    void dragCell(Qt::MouseButtons buttons, int column, int row);

    // --- state, for tests ---
    const Canvas& canvas() const { return canvas_; }
    Canvas& canvas() { return canvas_; }
    int gridWidth() const { return width_; }
    int gridHeight() const { return height_; }
    int cellPitch() const { return program_.cellPitch(); }
    EditState editState() const { return state_; }
    bool testView() const { return testView_; }
    const ClipBlock& clip() const { return clip_; }
    platform::SurfaceWidget* surfaceWidget() const { return surface_; }
    render::MiniWindow* miniWindow() const { return mini_; }
    QMenu* menu() const { return menu_; }
    QAction* item(CreateItem i) const { return items_[static_cast<int>(i)]; }
    // The complete solver's check after "不成立", once asked for.
    const truth::TruthCheck* truthCheck() const { return truth_.get(); }
    // The cell the keys act on once an arrow has moved it (the pointer follows it where the
    // desktop lets a program move the pointer).
    std::optional<QPoint> keyPoint() const { return keyPoint_; }
    // Paints the canvas again (the test grid while the test shows it), so that what another
    // window drew over the surface is gone.
    void repaintCanvas();
    // Opens (or opens again, at the grid's size) the reduced picture beside the window.
    void openMini();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class CanvasWidget;
    class KeyCursor;

    void buildUi();
    void setUp();
    void registerCanvas();
    void sizeToGrid();
    platform::Size computedSize() const;
    platform::Size outerSize() const;
    void closeMini();
    bool mayDropPicture();
    void importImage(const std::string& path);
    void takePicture(const files::CreationPicture& picture, const std::string& path);
    void writeFiles(const std::string& path);
    void showFileCaptions(const std::string& path);
    void setCell(int column, int row, bool black);
    void mark();
    void updateItems();
    void click(int column, int row);
    bool confirm(EditState pending, int column, int row);
    void invertHighlight();
    void finishEdit(bool changed);
    void endTest();
    void keyMove(int dx, int dy);
    void showKeyCursor(bool on);
    std::optional<QPoint> pointerInCanvas() const;

    program::Program& program_;
    program::PitchLease pitch_;
    CreationHost host_;
    Canvas canvas_;
    ClipBlock clip_;
    int width_ = 0, height_ = 0;
    EditState state_ = EditState::Drawing;
    EditState pending_ = EditState::Drawing;  // the operation a confirmation belongs to
    int fromColumn_ = 0, fromRow_ = 0;        // the first click of a two-click operation
    CellRect highlight_;
    bool highlighted_ = false;
    int currentColumn_ = 0, currentRow_ = 0;
    bool testView_ = false;
    bool testStop_ = false;
    solve::UniquenessTest* test_ = nullptr;
    std::unique_ptr<truth::TruthCheck> truth_;
    std::uint32_t lastFlush_ = 0;
    std::int32_t crossFlag_ = 0;
    std::optional<QPoint> keyPoint_;
    bool keyCursorShown_ = false;
    bool resizing_ = false;  // the window is being set to the grid's size
    render::MiniWindow* mini_ = nullptr;

    QMenuBar* menuBar_ = nullptr;
    QMenu* menu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    std::array<QAction*, static_cast<int>(CreateItem::Count)> items_{};
    platform::SurfaceWidget* surface_ = nullptr;
    KeyCursor* keyCursor_ = nullptr;
};

}  // namespace kvor::create
