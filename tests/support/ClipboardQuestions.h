#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vumo::test {

// Put on the process's own clipboard, counts every time anything asks what the clipboard holds: on a
// desktop each question is a round trip to the owner, made on the asking thread, and an owner that
// never answers holds that thread for seconds. The clipboard owns it once set.
class ClipboardQuestions final : public QMimeData {
public:
    // Sets a fresh counter on the clipboard; the count starts once it is there.
    static ClipboardQuestions* install() {
        auto* counter = new ClipboardQuestions;
        counter->setText(QStringLiteral("copied words"));
        QGuiApplication::clipboard()->setMimeData(counter);
        counter->m_asked = 0;
        return counter;
    }

    int asked() const { return m_asked; }

    bool hasFormat(const QString& type) const override {
        ++m_asked;
        return QMimeData::hasFormat(type);
    }
    QStringList formats() const override {
        ++m_asked;
        return QMimeData::formats();
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override {
        ++m_asked;
        return QMimeData::retrieveData(type, metaType);
    }

private:
    mutable int m_asked = 0;
};

} // namespace vumo::test
