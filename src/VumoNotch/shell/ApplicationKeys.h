#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <vector>

namespace vumo::app {

// The application's own keys, which a menu bar would carry elsewhere: Ctrl+Q quits and Ctrl+H hides
// the application's windows. Each window of ours other than the notch takes them with add(); text
// fields keep their own editing keys. Main thread.
class ApplicationKeys final : public QObject {
public:
    explicit ApplicationKeys(std::function<void()> quit, QObject* parent = nullptr);

    // `window` answers the keys while it has the focus; Ctrl+H hides it with every other window added.
    void add(QWindow& window);
    void hideWindows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_quit;
    std::vector<QPointer<QWindow>> m_windows;
};

} // namespace vumo::app
