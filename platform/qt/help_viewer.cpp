/*
 * Shows one HTML help file in a window, with a contents list and a keyword list beside the text.
 * Loading parses the file into headings and keywords, and both lists are filled from that parsed
 * document, each item carrying the anchor the browser scrolls to when it is chosen. Changing the
 * filter text rebuilds the keyword list from the same document without reading the file again.
 * QtHelp creates the one viewer on first use, loads a file when the path differs from the current
 * one, and only then turns to the wanted page.
 */
#include "help_viewer.h"

#include <algorithm>

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/qt_platform.h"

namespace kvor::platform {

namespace {

constexpr int kAnchorRole = Qt::UserRole;

// Qt's own HTML reader drops inner tags and decodes entities, and simplified() folds line breaks
// and runs of spaces: "A &amp;  <b>B</b>" becomes "A & B".
QString plain(const QString& html) {
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText().simplified();
}

}  // namespace

HelpDocument parseHelpDocument(const QString& html) {
    HelpDocument doc;
    // Headings and index comments are matched by one pattern, so a single pass meets them in
    // document order and a comment can be tied to the heading before it. Groups 1 to 3 are level,
    // anchor and title; group 4 is the keyword list.
    static const QRegularExpression piece(
        QStringLiteral("<h([1-6])[^>]*>\\s*<a\\s+name=\"([^\"]+)\"[^>]*>(.*?)</a>|"
                       "<!--\\s*index:(.*?)-->"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    for (auto it = piece.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Group 1 is a digit whenever the heading half matched, so an empty one means an index
        // comment. Comments ahead of the first heading are dropped, having no section to point to.
        if (!m.captured(1).isEmpty()) {
            doc.contents.push_back({m.captured(1).toInt(), plain(m.captured(3)), m.captured(2)});
        } else if (!doc.contents.isEmpty()) {
            // Empty pieces are skipped both before and after trimming, so "a; ;b;" gives just "a"
            // and "b".
            for (const QString& k : m.captured(4).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (const QString kw = k.trimmed(); !kw.isEmpty())
                    doc.index.push_back(
                        {kw, doc.contents.back().anchor, doc.contents.back().title});
        }
    }
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    // Stable, so that equal keywords from several sections stay in document order.
    std::stable_sort(doc.index.begin(), doc.index.end(),
                     [&](const HelpDocument::Keyword& a, const HelpDocument::Keyword& b) {
                         return collator.compare(a.keyword, b.keyword) < 0;
                     });
    return doc;
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("ヌボラ ヘルプ"));
    auto* split = new QSplitter(this);
    tabs_ = new QTabWidget(split);

    contents_ = new QListWidget;
    tabs_->addTab(contents_, QStringLiteral("目次"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* prompt = new QLabel(QStringLiteral("キーワード(&W):"));
    keyword_ = new QLineEdit;
    prompt->setBuddy(keyword_);
    index_ = new QListWidget;
    indexLayout->addWidget(prompt);
    indexLayout->addWidget(keyword_);
    indexLayout->addWidget(index_);
    tabs_->addTab(indexPage, QStringLiteral("キーワード"));

    // Second child of the splitter, hence index 1 in the stretch factor below, which gives the
    // text most of the extra width.
    browser_ = new QTextBrowser(split);
    browser_->setOpenExternalLinks(false);
    split->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    resize(760, 520);

    // The item is null when a list is cleared or when Enter is pressed while no keyword matches.
    auto follow = [this](QListWidgetItem* item) {
        if (item) go(item->data(kAnchorRole).toString());
    };
    connect(contents_, &QListWidget::itemActivated, this, follow);
    // Clicking the item that is already current changes no selection, so the click itself must
    // also bring the reader back to the topic.
    connect(contents_, &QListWidget::itemClicked, this, follow);
    connect(index_, &QListWidget::itemActivated, this, follow);
    connect(index_, &QListWidget::itemClicked, this, follow);
    // The topic shown is always that of the keyword chosen, also as the keyword is typed.
    connect(index_, &QListWidget::currentItemChanged, this, follow);
    connect(keyword_, &QLineEdit::textChanged, this, &HelpViewer::filterIndex);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(keyword_, &QLineEdit::returnPressed, this,
            [this, follow] { follow(index_->currentItem()); });
}

bool HelpViewer::load(const QString& file) {
    file_ = file;
    QFile f(file);
    // Old entries go before the file is opened, so a failed load leaves neither list pointing into
    // the previous document.
    contents_->clear();
    doc_ = {};
    if (!f.open(QIODevice::ReadOnly)) {
        browser_->setPlainText(QStringLiteral("ヘルプファイルが見付かりません: ") + file);
        filterIndex({});
        return false;
    }
    const QString html = QString::fromUtf8(f.readAll());
    doc_ = parseHelpDocument(html);
    // Set ahead of the HTML so that relative names in it resolve against the help file's folder.
    browser_->setSearchPaths({QFileInfo(file).absolutePath()});
    browser_->setHtml(html);
    for (const HelpDocument::Heading& h : doc_.contents) {
        // Two spaces a level below h1: an h3 title gets four.
        auto* item =
            new QListWidgetItem(QString(2 * std::max(h.level - 1, 0), QLatin1Char(' ')) + h.title);
        item->setData(kAnchorRole, h.anchor);
        contents_->addItem(item);
    }
    // Must follow setHtml, because selecting the first keyword scrolls to its anchor. A filter
    // already typed stays in force.
    filterIndex(keyword_->text());
    return true;
}

void HelpViewer::filterIndex(const QString& text) {
    index_->clear();
    const QString want = text.trimmed();
    for (const HelpDocument::Keyword& k : doc_.index) {
        if (!want.isEmpty() && !k.keyword.contains(want, Qt::CaseInsensitive)) continue;
        auto* item = new QListWidgetItem(k.keyword + QStringLiteral("  (") + k.section +
                                         QStringLiteral(")"));
        item->setData(kAnchorRole, k.anchor);
        index_->addItem(item);
    }
    // Selecting a row fires currentItemChanged, which scrolls the text to the first match.
    if (index_->count() > 0) index_->setCurrentRow(0);
}

// Escape that a part of the window let through (the keyword box takes it for itself).
void HelpViewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpViewer::go(const QString& anchor) { browser_->scrollToAnchor(anchor); }

void HelpViewer::showContentsPage() {
    tabs_->setCurrentIndex(0);
    // Undoes the scrolling that filling the keyword list caused during load.
    browser_->moveCursor(QTextCursor::Start);
    browser_->ensureCursorVisible();
    contents_->setFocus();
}

void HelpViewer::showIndexPage(const QString& keyword) {
    tabs_->setCurrentIndex(1);
    keyword_->setText(keyword);
    // setText signals nothing when the text is unchanged, so the list is filtered here as well,
    // which selects and shows the first match again.
    filterIndex(keyword);
    keyword_->setFocus();
}

// The viewer has no parent, so it is deleted here; the QPointer is null if it is already gone.
QtHelp::~QtHelp() { delete viewer_; }

HelpViewer& QtHelp::open(const std::string& file) {
    const QString path = QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
    if (!viewer_) viewer_ = new HelpViewer;
    if (viewer_->file() != path) viewer_->load(path);
    // Only a hidden window is placed, so one the user has moved stays where it is.
    if (!viewer_->isVisible()) viewer_->move(centredPosition(viewer_, nullptr));
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
    return *viewer_;
}

void QtHelp::showContents(const std::string& file) { open(file).showContentsPage(); }

void QtHelp::showIndex(const std::string& file, const std::string& keyword) {
    open(file).showIndexPage(
        QString::fromUtf8(keyword.data(), static_cast<qsizetype>(keyword.size())));
}

// Acts only when the viewer holds this very file; the viewer object is kept for the next open.
void QtHelp::close(const std::string& file) {
    if (viewer_ &&
        viewer_->file() == QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())))
        viewer_->close();
}

}  // namespace kvor::platform
