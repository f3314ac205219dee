// The help document in a window of our own: its contents page and its keyword index beside
// the text.
//
// The document is one HTML file. Its sections are headings that carry an anchor,
//   <h2><a name="open">ファイルを開く</a></h2>
// and the keywords of a section follow its heading in a comment:
//   <!-- index: 読み込み; ファイルを開く -->
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/services.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace kvor::platform {

struct HelpDocument {
    struct Heading {
        int level;  // 1 for h1, 2 for h2 ...
        QString title;
        QString anchor;
    };
    struct Keyword {
        QString keyword;
        QString anchor;
        QString section;  // the title of the heading it belongs to
    };
    QList<Heading> contents;  // in document order
    QList<Keyword> index;     // sorted by keyword
};

HelpDocument parseHelpDocument(const QString& html);

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    // False when the file cannot be read; the viewer then says so in its text.
    bool load(const QString& file);
    const QString& file() const { return file_; }
    void showContentsPage();
    void showIndexPage(const QString& keyword);

    // For tests.
    QListWidget* contentsList() const { return contents_; }
    QListWidget* indexList() const { return index_; }
    QLineEdit* keywordEdit() const { return keyword_; }
    QTextBrowser* browser() const { return browser_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void filterIndex(const QString& text);
    void go(const QString& anchor);

    QString file_;
    HelpDocument doc_;
    QTabWidget* tabs_ = nullptr;
    QListWidget* contents_ = nullptr;
    QLineEdit* keyword_ = nullptr;
    QListWidget* index_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

class QtHelp final : public Help {
public:
    ~QtHelp() override;
    void showContents(const std::string& file) override;
    void showIndex(const std::string& file, const std::string& keyword) override;
    void close(const std::string& file) override;
    HelpViewer* viewer() const { return viewer_; }

private:
    HelpViewer& open(const std::string& file);
    QPointer<HelpViewer> viewer_;
};

}  // namespace kvor::platform
