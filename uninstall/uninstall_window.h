// The uninstaller's one window: what will be removed, the two buttons, and a status line
// whose hint follows the mouse.
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include "uninstall/removal.h"

class QLabel;
class QPushButton;

namespace kvordel {

class UninstallWindow final : public QDialog {
    Q_OBJECT
public:
    // `install` and `messages` must outlive the window; `settings` is the file removed last.
    UninstallWindow(const Install& install, QString settings, Messages& messages);

    QPushButton* runButton() const { return run_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* statusLine() const { return status_; }
    QLabel* fileLabel(int index) const { return files_[index]; }

    // How the removal ended, once it ran.
    std::optional<Outcome> outcome() const { return outcome_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runRemoval();

    const Install& install_;
    QString settings_;
    Messages& messages_;
    QPushButton* run_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* files_[4] = {};
    QHash<QObject*, QString> hints_;
    std::optional<Outcome> outcome_;
};

// Message boxes on the screen, centred, their lines split at each carriage return.
class BoxMessages final : public Messages {
public:
    explicit BoxMessages(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    bool confirm(const QString& text, const QString& title) override;
    void show(Icon icon, const QString& text, const QString& title) override;

private:
    QWidget* owner_;
};

}  // namespace kvordel
