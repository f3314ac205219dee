// Draws the program's icon: a small heart puzzle, its clues as bars, on a dark tile. Writes
// OUT/<n>x<n>/kvor.png for every theme size and OUT/scalable/kvor.svg from one design, on a
// 40-unit square. In the pictures every edge is rounded to a whole pixel of its size, so
// that the small sizes stay sharp instead of blurred.
//
//   kvor_icon OUT
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kUnits = 40;
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The picture, a row a text, and the colours.
const char* const kPicture[] = {".#.#.", "#####", "#####", ".###.", "..#.."};
constexpr int kCells = 5;
constexpr double kBoard = 12;  // where the board starts, across and down
constexpr double kCell = 5;
const QColor kTile(0x2f, 0x3e, 0x5c);
const QColor kPaper(0xfb, 0xfa, 0xf5);
const QColor kGridLine(0xc8, 0xc8, 0xc8);
const QColor kBlack(0xd8, 0x1b, 0x72);
const QColor kClue(0xdf, 0xe6, 0xf0);

struct Box {
    double x0, y0, x1, y1;
};

std::vector<int> runs(int index, bool row) {
    std::vector<int> out;
    int run = 0;
    for (int i = 0; i <= kCells; ++i) {
        const bool black = i < kCells && (row ? kPicture[index][i] : kPicture[i][index]) == '#';
        if (black) {
            ++run;
        } else if (run) {
            out.push_back(run);
            run = 0;
        }
    }
    return out;
}

// Each line's clues as bars beside the board, the last one nearest to it; a bar's length
// grows with its number.
std::vector<Box> clueBars() {
    std::vector<Box> bars;
    for (int line = 0; line < kCells; ++line) {
        for (const bool row : {true, false}) {
            const std::vector<int> clues = runs(line, row);
            double end = kBoard - 1.5;
            const double middle = kBoard + kCell * line + kCell / 2;
            for (auto it = clues.rbegin(); it != clues.rend(); ++it) {
                const double length = 1 + 1.4 * *it;
                if (row)
                    bars.push_back({end - length, middle - 1, end, middle + 1});
                else
                    bars.push_back({middle - 1, end - length, middle + 1, end});
                end -= length + 1;
            }
        }
    }
    return bars;
}

std::vector<Box> blackCells() {
    std::vector<Box> cells;
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x)
            if (kPicture[y][x] == '#')
                cells.push_back({kBoard + kCell * x, kBoard + kCell * y, kBoard + kCell * (x + 1),
                                 kBoard + kCell * (y + 1)});
    return cells;
}

const Box kTileBox{1, 1, 39, 39};
constexpr double kTileRadius = 3.5;
const Box kBoardBox{kBoard - 0.5, kBoard - 0.5, kBoard + kCell* kCells + 0.5,
                    kBoard + kCell* kCells + 0.5};

QImage picture(int size) {
    const double scale = size / kUnits;
    const auto px = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
    // At least one pixel each way, so that no bar vanishes at 16 pixels.
    const auto rect = [&px](const Box& b) {
        const int x0 = px(b.x0), y0 = px(b.y0);
        return QRect(x0, y0, std::max(1, px(b.x1) - x0), std::max(1, px(b.y1) - y0));
    };
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kTile);
    p.drawRoundedRect(QRectF(rect(kTileBox)), kTileRadius * scale, kTileRadius * scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(kPaper);
    p.drawRect(rect(kBoardBox));
    for (const Box& b : blackCells()) p.fillRect(rect(b), kBlack);
    // The grid shows once a cell is wide enough to keep some colour beside its line.
    if (size >= 48) {
        for (int i = 1; i < kCells; ++i) {
            const int at = px(kBoard + kCell * i);
            p.fillRect(QRect(at, px(kBoard), 1, px(kBoard + kCell * kCells) - px(kBoard)),
                       kGridLine);
            p.fillRect(QRect(px(kBoard), at, px(kBoard + kCell * kCells) - px(kBoard), 1),
                       kGridLine);
        }
    }
    for (const Box& b : clueBars()) p.fillRect(rect(b), kClue);
    return image;
}

QString svgRect(const Box& b, const QColor& colour) {
    return QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
        .arg(b.x0)
        .arg(b.y0)
        .arg(b.x1 - b.x0)
        .arg(b.y1 - b.y0)
        .arg(colour.name());
}

QString svg() {
    QString out = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 40 40\">\n");
    out += QStringLiteral(
               "  <rect x=\"1\" y=\"1\" width=\"38\" height=\"38\" rx=\"%1\" fill=\"%2\"/>\n")
               .arg(kTileRadius)
               .arg(kTile.name());
    out += svgRect(kBoardBox, kPaper);
    for (const Box& b : blackCells()) out += svgRect(b, kBlack);
    for (int i = 1; i < kCells; ++i) {
        const double at = kBoard + kCell * i;
        out += svgRect({at - 0.1, kBoard, at + 0.1, kBoard + kCell * kCells}, kGridLine);
        out += svgRect({kBoard, at - 0.1, kBoard + kCell * kCells, at + 0.1}, kGridLine);
    }
    for (const Box& b : clueBars()) out += svgRect(b, kClue);
    out += QStringLiteral("</svg>\n");
    return out;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kvor_icon OUT\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (const int size : kSizes) {
        const QString folder = out + QStringLiteral("/%1x%1").arg(size);
        if (!QDir().mkpath(folder) || !picture(size).save(folder + "/kvor.png", "PNG")) {
            std::fprintf(stderr, "kvor_icon: cannot write %s\n", qUtf8Printable(folder));
            return 1;
        }
    }
    if (!QDir().mkpath(out + "/scalable") || !write(out + "/scalable/kvor.svg", svg().toUtf8())) {
        std::fprintf(stderr, "kvor_icon: cannot write %s/scalable\n", qUtf8Printable(out));
        return 1;
    }
    return 0;
}
