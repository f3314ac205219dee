// The uninstaller's messages as a test sees them: each box one line, "icon title: text",
// and the confirmation answered from `answer`.
#pragma once

#include <QStringList>

#include "uninstall/removal.h"

namespace kvordel {

class RecordedMessages final : public Messages {
public:
    bool answer = true;

    bool confirm(const QString& text, const QString& title) override {
        lines_.push_back("confirm " + title + ": " + text);
        return answer;
    }
    void show(Icon icon, const QString& text, const QString& title) override {
        const char* name = icon == Icon::Information   ? "information"
                           : icon == Icon::Exclamation ? "exclamation"
                                                       : "critical";
        lines_.push_back(QString::fromLatin1(name) + " " + title + ": " + text);
    }
    const QStringList& lines() const { return lines_; }

private:
    QStringList lines_;
};

}  // namespace kvordel
