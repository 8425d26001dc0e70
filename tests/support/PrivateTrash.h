#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vumo::test {

// Points the desktop's trash (and the home folder it is judged against) into `root` while it lives.
class PrivateTrash {
public:
    explicit PrivateTrash(const QString& root)
        : m_home(qgetenv("HOME")), m_data(qgetenv("XDG_DATA_HOME")),
          m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        QDir().mkpath(root + QStringLiteral("/data"));
        qputenv("HOME", QFile::encodeName(root));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        m_files = root + QStringLiteral("/data/Trash/files");
    }
    ~PrivateTrash() {
        qputenv("HOME", m_home);
        if (m_hadData) {
            qputenv("XDG_DATA_HOME", m_data);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }
    // What the trash holds, sorted.
    QStringList files() const {
        auto names = QDir(m_files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.sort();
        return names;
    }
    QString filesFolder() const { return m_files; }

private:
    QByteArray m_home;
    QByteArray m_data;
    bool m_hadData;
    QString m_files;
};

} // namespace vumo::test
